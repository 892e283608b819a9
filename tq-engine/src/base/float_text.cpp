// Shortest round-trip decimal digits of a double or a float, on std::to_chars, and the texts
// written from them.
#include "float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tq {

namespace {

// Splits std::to_chars' shortest scientific text ("-1.25e+03") into its digits and exponent.
ShortestDecimal from_scientific(std::string_view text) {
  ShortestDecimal out;
  if (!text.empty() && text[0] == '-') {
    out.negative = true;
    text.remove_prefix(1);
  }
  auto e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  // Dropping the point turns "1.25e+03" into the digits 125 with exponent 3. Trailing zeros then
  // go, but one digit stays, so zero remains "0" and the digits are not empty.
  for (char c : mantissa)
    if (c != '.') out.digits.push_back(c);
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  // The copy gives atoi the terminated string it needs, which a view into the buffer is not; atoi
  // also accepts the plus sign of "+03".
  out.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  if (out.digits == "0") out.exponent = 0;
  return out;
}

template <typename Float>
ShortestDecimal shortest_of(Float value) {
  // The longest shortest form of a double has 24 characters (sign, 17 digits, point, "e-308"), so
  // 64 is ample and the result's error code needs no check.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  return from_scientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

template <typename Float>
std::string plain_of(Float value) {
  // These must be caught first: the texts "nan" and "inf" hold no exponent, and their letters
  // would pass through as digits.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  return plain_decimal(shortest_decimal(value));
}

}  // namespace

ShortestDecimal shortest_decimal(double d) { return shortest_of(d); }
ShortestDecimal shortest_decimal(float f) { return shortest_of(f); }

std::string plain_decimal(const ShortestDecimal& s) {
  std::string out = s.negative ? "-" : "";
  const int n = static_cast<int>(s.digits.size());
  // How many digits stand before the point. With digits 125, exponent 3 gives 4 and "1250",
  // exponent 1 gives 2 and "12.5", and exponent -3 gives -2, so two zeros follow "0." in
  // "0.00125".
  const int int_digits = s.exponent + 1;
  if (int_digits <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-int_digits), '0');
    out += s.digits;
  } else if (n <= int_digits) {
    out += s.digits;
    out.append(static_cast<std::size_t>(int_digits - n), '0');
  } else {
    out.append(s.digits, 0, static_cast<std::size_t>(int_digits));
    out += '.';
    out.append(s.digits, static_cast<std::size_t>(int_digits));
  }
  return out;
}

std::string plain_decimal(double d) { return plain_of(d); }
std::string plain_decimal(float f) { return plain_of(f); }

std::string plain_notation(const ShortestDecimal& s) {
  std::string out = s.negative ? "-" : "";
  const int n = static_cast<int>(s.digits.size());
  if (s.exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-s.exponent - 1), '0');
    out += s.digits;
    return out;
  }
  const int int_digits = s.exponent + 1;
  if (n <= int_digits) {
    out += s.digits;
    out.append(static_cast<std::size_t>(int_digits - n), '0');
    // The added fraction is the one difference from plain_decimal: digits 15 with exponent 2 give
    // "150.0" here and "150" there.
    out += ".0";
    return out;
  }
  out.append(s.digits, 0, static_cast<std::size_t>(int_digits));
  out += '.';
  out.append(s.digits, static_cast<std::size_t>(int_digits));
  return out;
}

std::string exponent_notation(const ShortestDecimal& s, int min_exp_digits) {
  std::string out = s.negative ? "-" : "";
  // Needs at least one digit, which shortest_decimal provides for finite values.
  out += s.digits[0];
  if (s.digits.size() > 1) {
    out += '.';
    out.append(s.digits, 1);
  }
  out += 'e';
  out += s.exponent < 0 ? '-' : '+';
  std::string exp = std::to_string(std::abs(s.exponent));
  if (static_cast<int>(exp.size()) < min_exp_digits)
    exp.insert(0, static_cast<std::size_t>(min_exp_digits) - exp.size(), '0');
  out += exp;
  return out;
}

}  // namespace tq
