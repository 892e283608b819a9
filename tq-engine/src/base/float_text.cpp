// Shortest round-trip decimal digits of a double, on std::to_chars.
#include "float_text.h"

#include <charconv>
#include <cstdlib>

namespace tq {

ShortestDecimal shortest_decimal(double d) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  ShortestDecimal out;
  if (!text.empty() && text[0] == '-') {
    out.negative = true;
    text.remove_prefix(1);
  }
  auto e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  for (char c : mantissa)
    if (c != '.') out.digits.push_back(c);
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  out.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  if (out.digits == "0") out.exponent = 0;
  return out;
}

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
