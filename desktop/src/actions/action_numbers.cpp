// Number words of the action language. The text is checked against the grammar here, and only
// then converted, so that the converter's own leniencies (hex digits, "nan(...)") never leak in.
#include "action_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace velkor {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower_ascii_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lower_ascii_char(text[i]) != word[i]) return false;
  return true;
}

// The decimal order of the first significant digit, for telling overflow from underflow when the
// converter reports a value out of range. The text is grammatical and has a non-zero digit.
long long leading_order(std::string_view body) {
  long long digits_before_point = 0;
  long long first_significant = -1;
  long long position = 0;
  bool in_fraction = false;
  std::size_t i = 0;
  for (; i < body.size() && body[i] != 'e' && body[i] != 'E'; ++i) {
    if (body[i] == '.') {
      in_fraction = true;
      continue;
    }
    if (!in_fraction) ++digits_before_point;
    if (first_significant < 0 && body[i] != '0') first_significant = position;
    ++position;
  }
  long long exponent = 0;
  if (i < body.size()) {
    ++i;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    for (; i < body.size(); ++i) exponent = std::min(exponent * 10 + (body[i] - '0'), 1'000'000'000LL);
    if (negative) exponent = -exponent;
  }
  return digits_before_point - first_significant - 1 + exponent;
}

// The unsigned body after the sign: digits, point and exponent in the grammar's order.
bool is_decimal_body(std::string_view body) {
  std::size_t i = 0;
  std::size_t integer_digits = 0;
  while (i < body.size() && is_digit(body[i])) ++i, ++integer_digits;
  std::size_t fraction_digits = 0;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && is_digit(body[i])) ++i, ++fraction_digits;
  }
  if (integer_digits + fraction_digits == 0) return false;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < body.size() && is_digit(body[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == body.size();
}

template <class T>
std::optional<T> read_decimal(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  const T sign = negative ? T(-1) : T(1);
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity"))
    return sign * std::numeric_limits<T>::infinity();
  if (equals_ignoring_case(body, "nan")) return std::numeric_limits<T>::quiet_NaN();
  if (!is_decimal_body(body)) return std::nullopt;
  T value{};
  const auto result = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range)
    return sign * (leading_order(body) >= 0 ? std::numeric_limits<T>::infinity() : T(0));
  if (result.ec != std::errc() || result.ptr != body.data() + body.size()) return std::nullopt;
  return sign * value;
}

}  // namespace

std::optional<double> read_decimal_f64(std::string_view text) { return read_decimal<double>(text); }

std::optional<float> read_decimal_f32(std::string_view text) { return read_decimal<float>(text); }

std::optional<std::uint64_t> read_whole_number(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (!is_digit(c)) return std::nullopt;
  std::uint64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc()) return std::nullopt;
  return value;
}

}  // namespace velkor
