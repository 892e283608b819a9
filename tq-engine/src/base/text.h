// Unicode text helpers on ICU: UTF-8 validation and decoding, code-point counts, the White_Space
// and alphanumeric properties, and full lower-casing in the root locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tq::text {

bool is_valid_utf8(std::string_view s);

// Decodes the code point at s[i] and advances i; an invalid sequence yields U+FFFD and skips one byte.
char32_t next_code_point(std::string_view s, std::size_t& i);
void append_utf8(std::string& out, char32_t cp);

std::size_t count_code_points(std::string_view s);

// Unicode White_Space (not Python's isspace: U+001C..U+001F are not white space here).
bool is_white_space(char32_t cp);
// Alphabetic, or a number of category Nd, Nl or No.
bool is_alphanumeric(char32_t cp);
bool is_alphabetic(char32_t cp);
bool is_numeric(char32_t cp);

// Full lower-casing (one code point may become several), independent of the user's locale.
std::string to_lower(std::string_view s);

// s without leading and trailing White_Space.
std::string_view trim(std::string_view s);

// The items with the separator between them.
std::string join(const std::vector<std::string>& items, std::string_view separator);

}  // namespace tq::text
