// Unicode text helpers: validation, counts, properties and full lower-casing.
#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <cstdlib>

#include "text.h"

using namespace tq::text;

// Checks the UTF-8 and Unicode helpers against fixed byte strings and, for ASCII, against ICU
// itself. Non-ASCII text is mostly written as byte escapes, so the expected results do not depend
// on how the source is encoded.
TEST(TextUtf8, Validation) {
  struct Case { std::string_view s; bool valid; };
  // The rejected cases are a lead byte with nothing after it, an overlong form of the slash, the
  // surrogate U+D800, a value above U+10FFFF, a byte that UTF-8 does not use, and a continuation
  // byte without a lead.
  const Case cases[] = {
      {"", true}, {"plain", true}, {"\xC3\xA9", true}, {"\xF0\x9F\x98\x80", true},
      {"\xC3", false}, {"\xC0\xAF", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
      {"\xFF", false}, {"a\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.s), c.valid) << c.s;
}

TEST(TextUtf8, CountsCodePointsNotBytes) {
  EXPECT_EQ(count_code_points(""), 0u);
  EXPECT_EQ(count_code_points("abc"), 3u);
  // The text has 15 bytes, but ν and ² take two bytes apiece, which leaves 13 code points.
  EXPECT_EQ(count_code_points("\xCE\xBD = 1e-6 m\xC2\xB2/s"), 13u);  // ν = 1e-6 m²/s
  EXPECT_EQ(count_code_points("\xF0\x9F\x98\x80"), 1u);
}

TEST(TextProperties, WhiteSpaceIsUnicodeWhiteSpace) {
  for (char32_t cp : {U' ', U'\t', U'\n', U'\r', U'\v', U'\f', U'\u0085', U'\u00A0', U'\u2003', U'\u3000'})
    EXPECT_TRUE(is_white_space(cp)) << static_cast<unsigned>(cp);
  // Python's isspace says yes to the information separators; White_Space does not.
  for (char32_t cp : {U'\u001C', U'\u001F', U'a', U'_', U'\u200B'})
    EXPECT_FALSE(is_white_space(cp)) << static_cast<unsigned>(cp);
}

TEST(TextProperties, Alphanumerics) {
  // Besides letters and decimal digits this takes in a superscript two, a Roman numeral and an
  // Arabic-Indic digit.
  for (char32_t cp : {U'a', U'Z', U'7', U'\u00E9', U'\u03BD', U'\u00B2', U'\u2165', U'\u0663'})
    EXPECT_TRUE(is_alphanumeric(cp)) << static_cast<unsigned>(cp);
  // The underscore is not alphanumeric here, unlike in the word class of regular expressions.
  for (char32_t cp : {U' ', U'-', U'_', U'.', U'\u00B0', U'\u00B7'})
    EXPECT_FALSE(is_alphanumeric(cp)) << static_cast<unsigned>(cp);
}

// The properties answer ASCII themselves: every ASCII code point must get ICU's own answer.
TEST(TextProperties, AsciiAnswersAreIcus) {
  for (char32_t cp = 0; cp < 0x80; ++cp) {
    const auto c = static_cast<UChar32>(cp);
    const int8_t type = u_charType(c);
    // ICU answers with a small integer type, so it is turned into a bool before comparing.
    EXPECT_EQ(is_white_space(cp), static_cast<bool>(u_isUWhiteSpace(c))) << static_cast<unsigned>(cp);
    EXPECT_EQ(is_alphabetic(cp), static_cast<bool>(u_hasBinaryProperty(c, UCHAR_ALPHABETIC))) << static_cast<unsigned>(cp);
    EXPECT_EQ(is_numeric(cp), type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER)
        << static_cast<unsigned>(cp);
    // Built with an explicit length so that code point 0 is tested as a one-byte string, not an
    // empty one.
    std::string one(1, static_cast<char>(cp));
    std::size_t i = 0;
    EXPECT_EQ(next_code_point(one, i), cp);
    std::string out;
    append_utf8(out, cp);
    EXPECT_EQ(out, one);
  }
}

TEST(TextCase, FullLowerCasingIgnoresTheUserLocale) {
  // The variable stays set for later tests in the same process.
  setenv("LANG", "tr_TR.UTF-8", 1);
  struct Case { std::string_view in, out; };
  const Case cases[] = {
      {"Reynolds NUMBER", "reynolds number"},
      {"I", "i"},                                    // not the Turkish dotless i
      {"\xC4\xB0", "i\xCC\x87"},                      // İ becomes i + combining dot (full mapping)
      {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},       // ΣΑ
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},     // ÉTÉ
      {"m\xC2\xB2", "m\xC2\xB2"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_lower(c.in), c.out) << c.in;
}

TEST(TextTrim, RemovesWhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim("  a b \t"), "a b");
  // A no-break space and an ideographic space are removed as whole multi-byte characters.
  EXPECT_EQ(trim("\xC2\xA0x\xE3\x80\x80"), "x");
  EXPECT_EQ(trim("   "), "");
  // U+001C is not White_Space, so trim keeps it.
  EXPECT_EQ(trim("\x1Cx"), "\x1Cx");
}
