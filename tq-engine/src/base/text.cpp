// Unicode text helpers on ICU. Case mapping always passes the root locale, so results never
// depend on LANG.
#include "text.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <vector>

namespace tq::text {

// U8_NEXT moves k past at least one byte each time and sets c negative for an ill-formed sequence,
// such as an overlong form, an encoded surrogate or a character cut off at the end. Empty text
// counts as valid.
bool is_valid_utf8(std::string_view s) {
  const auto n = static_cast<int32_t>(s.size());
  int32_t k = 0;
  while (k < n) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), k, n, c);
    if (c < 0) return false;
  }
  return true;
}

// i must be below s.size(), since U8_NEXT reads its first byte before it checks the length. ICU
// counts in int32_t, hence the copy k, which is written back to i afterwards.
char32_t next_non_ascii_code_point(std::string_view s, std::size_t& i) {
  auto k = static_cast<int32_t>(i);
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), k, static_cast<int32_t>(s.size()), c);
  i = static_cast<std::size_t>(k);
  return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

void append_non_ascii_utf8(std::string& out, char32_t cp) {
  uint8_t buf[4];
  int32_t n = 0;
  UBool error = false;
  U8_APPEND(buf, n, 4, static_cast<UChar32>(cp), error);
  // U8_APPEND refuses surrogates and values above 0x10FFFF. U+FFFD itself always encodes, so this
  // call back through append_utf8 goes only one level deep.
  if (error) {
    append_utf8(out, U'\uFFFD');
    return;
  }
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

std::size_t count_code_points(std::string_view s) {
  std::size_t count = 0;
  // The decoder moves i forward even on broken bytes, so the loop ends, and each replacement sign
  // counts as one.
  for (std::size_t i = 0; i < s.size();) {
    next_code_point(s, i);
    ++count;
  }
  return count;
}

bool is_non_ascii_white_space(char32_t cp) { return u_isUWhiteSpace(static_cast<UChar32>(cp)); }

bool is_non_ascii_alphabetic(char32_t cp) {
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ALPHABETIC);
}

bool is_non_ascii_numeric(char32_t cp) {
  const int8_t t = u_charType(static_cast<UChar32>(cp));
  return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

std::string to_lower(std::string_view s) {
  // ASCII needs no trip through UTF-16.
  bool ascii = true;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  if (ascii) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  std::u16string wide;
  for (std::size_t i = 0; i < s.size();) {
    const char32_t cp = next_code_point(s, i);
    // ICU maps case on UTF-16, so a code point past 0xFFFF becomes a surrogate pair: U+1F600
    // leaves 0xF600, which gives 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      wide.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(cp));
    }
  }
  std::vector<UChar> lowered(wide.size() * 3 + 4);
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()),
                           reinterpret_cast<const UChar*>(wide.data()), static_cast<int32_t>(wide.size()),
                           "", &status);
  // On overflow n holds the full length needed, so the second call fits. The status must be reset
  // first, because ICU functions do nothing when handed a failed status.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    lowered.resize(static_cast<std::size_t>(n));
    status = U_ZERO_ERROR;
    n = u_strToLower(lowered.data(), n, reinterpret_cast<const UChar*>(wide.data()),
                     static_cast<int32_t>(wide.size()), "", &status);
  }
  std::string out;
  for (int32_t k = 0; k < n;) {
    UChar32 c;
    U16_NEXT(lowered.data(), k, n, c);
    append_utf8(out, static_cast<char32_t>(c));
  }
  return out;
}

std::string_view trim(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t next = begin;
    if (!is_white_space(next_code_point(s, next))) break;
    begin = next;
  }
  std::size_t end = s.size();
  while (end > begin) {
    // Steps back over continuation bytes (10xxxxxx) to the start of the last character. For "a"
    // followed by U+00A0 (61 C2 A0), start goes from 2 to 1, the pair decodes as white space and
    // end becomes 1.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    std::size_t probe = start;
    if (!is_white_space(next_code_point(s, probe))) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::string join(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += separator;
    out += item;
  }
  return out;
}

}  // namespace tq::text
