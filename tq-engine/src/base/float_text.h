// Shortest round-trip decimal digits of a double, the common ground of the system's float texts
// (Python's repr and the JSON convention) and of the plain decimals that commands and options carry.
#pragma once

#include <string>

namespace tq {

struct ShortestDecimal {
  bool negative = false;
  std::string digits;  // significant digits, no leading or trailing zeros ("0" for zero)
  int exponent = 0;    // decimal exponent of the first digit: value = d.ddd × 10^exponent
};

// Only for finite values. The float form gives the shortest digits that read back as that float.
ShortestDecimal shortest_decimal(double d);
ShortestDecimal shortest_decimal(float f);

// digits placed in plain notation, always with at least one fractional digit ("3.0", "0.001").
std::string plain_notation(const ShortestDecimal& s);

// digits placed in plain notation with no fraction when there is none ("1", "1500000", "0.667").
std::string plain_decimal(const ShortestDecimal& s);

// The shortest digits of a value written out in plain decimal: fixed notation would print every
// digit of a large value's exact binary value. Infinities and NaN read "inf", "-inf", "nan".
std::string plain_decimal(double d);
std::string plain_decimal(float f);

// d[.ddd]e<sign><exp>, the exponent padded to min_exp_digits ("1e+16", "1.5e-07").
std::string exponent_notation(const ShortestDecimal& s, int min_exp_digits);

}  // namespace tq
