// Significant-digit formatting on std::to_chars, which rounds correctly from the exact binary
// value and ignores the locale, so the decimal separator is always ".".
#include "sigfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace tq {

namespace {

// The exact decimal expansion of a double has at most 767 significant digits, so rounding to
// more digits only appends zeros and never moves the exponent.
constexpr unsigned kMaxExactDigits = 800;

void strip_trailing_zeros(std::string& digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

}  // namespace

std::string format_significant(double x, unsigned n) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  std::string out = std::signbit(x) ? "-" : "";
  if (x == 0) return out + "0";
  n = std::max(n, 1u);

  // d1.d2...dn e E, rounded half to even from the exact value.
  const unsigned digit_count = std::min(n, kMaxExactDigits);
  std::string buffer(digit_count + 16, '\0');
  const auto res = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(x),
                                 std::chars_format::scientific, static_cast<int>(digit_count - 1));
  const std::string_view text(buffer.data(), static_cast<std::size_t>(res.ptr - buffer.data()));
  const std::size_t e_at = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e_at))
    if (c != '.') digits += c;
  const int exponent = std::atoi(std::string(text.substr(e_at + 1)).c_str());

  const long long count = n;
  if (exponent >= count || exponent < -4) {
    out += digits[0];
    std::string rest = digits.substr(1);
    strip_trailing_zeros(rest);
    if (!rest.empty()) out += "." + rest;
    out += exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
  }
  if (exponent < 0) {
    std::string fraction(static_cast<std::size_t>(-exponent - 1), '0');
    fraction += digits;
    strip_trailing_zeros(fraction);
    return out + "0." + fraction;
  }
  const std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
  out += digits.substr(0, integer_digits);
  std::string fraction = digits.substr(integer_digits);
  strip_trailing_zeros(fraction);
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

}  // namespace tq
