// Shortest round-trip decimal digits of a double, the common ground of the system's float texts
// (Python's repr and the JSON convention).
#pragma once

#include <string>

namespace tq {

struct ShortestDecimal {
  bool negative = false;
  std::string digits;  // significant digits, no leading or trailing zeros ("0" for zero)
  int exponent = 0;    // decimal exponent of the first digit: value = d.ddd × 10^exponent
};

// Only for finite values.
ShortestDecimal shortest_decimal(double d);

// digits placed in plain notation, always with at least one fractional digit ("3.0", "0.001").
std::string plain_notation(const ShortestDecimal& s);

// d[.ddd]e<sign><exp>, the exponent padded to min_exp_digits ("1e+16", "1.5e-07").
std::string exponent_notation(const ShortestDecimal& s, int min_exp_digits);

}  // namespace tq
