// Number texts of the value runtime.
#include "num.h"

#include <cmath>

#include "float_text.h"

namespace tq {

std::string format_py_float(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  ShortestDecimal s = shortest_decimal(d);
  // 0.0001 has exponent -4 and is still written plainly; 0.00009 falls below the limit and becomes
  // "9e-05". Non-finite values have left above.
  if (s.exponent >= -4 && s.exponent < 16) return plain_notation(s);
  return exponent_notation(s, 2);
}

std::string format_py_int(std::int64_t i) { return std::to_string(i); }

}  // namespace tq
