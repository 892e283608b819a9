// Unicode text helpers on ICU: UTF-8 validation and decoding, code-point counts, the White_Space
// and alphanumeric properties, and full lower-casing in the root locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tq::text {

bool is_valid_utf8(std::string_view s);

// Most text the engine reads is ASCII: the helpers below answer it inline and ask ICU only about
// the rest, with the same answers ICU gives for ASCII.
char32_t next_non_ascii_code_point(std::string_view s, std::size_t& i);
void append_non_ascii_utf8(std::string& out, char32_t cp);
bool is_non_ascii_white_space(char32_t cp);
bool is_non_ascii_alphabetic(char32_t cp);
bool is_non_ascii_numeric(char32_t cp);

// Decodes the code point at s[i] and advances i; an invalid sequence yields U+FFFD and skips one byte.
inline char32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  return next_non_ascii_code_point(s, i);
}

inline void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  append_non_ascii_utf8(out, cp);
}

std::size_t count_code_points(std::string_view s);

// Unicode White_Space (not Python's isspace: U+001C..U+001F are not white space here).
inline bool is_white_space(char32_t cp) {
  if (cp < 0x80) return cp == U' ' || (cp >= U'\t' && cp <= U'\r');
  return is_non_ascii_white_space(cp);
}
inline bool is_alphabetic(char32_t cp) {
  if (cp < 0x80) return (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z');
  return is_non_ascii_alphabetic(cp);
}
// A number of category Nd, Nl or No.
inline bool is_numeric(char32_t cp) {
  if (cp < 0x80) return cp >= U'0' && cp <= U'9';
  return is_non_ascii_numeric(cp);
}
// Alphabetic, or numeric.
inline bool is_alphanumeric(char32_t cp) { return is_alphabetic(cp) || is_numeric(cp); }

// ASCII letters only, whatever the locale.
inline bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Full lower-casing (one code point may become several), independent of the user's locale.
std::string to_lower(std::string_view s);

// s without leading and trailing White_Space.
std::string_view trim(std::string_view s);

// The items with the separator between them.
std::string join(const std::vector<std::string>& items, std::string_view separator);

}  // namespace tq::text
