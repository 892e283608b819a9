// The unit reader and the exponent reader on arbitrary texts, as users type them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "units.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tq::UnitResult unit = tq::parse_unit_expr(text);
  // A refusal always says why.
  if (!unit.ok() && unit.error.empty()) std::abort();
  if (auto ratio = tq::parse_ratio_text(text)) {
    if (ratio->denominator <= 0) std::abort();
    tq::format_ratio(*ratio);
  }
  return 0;
}
