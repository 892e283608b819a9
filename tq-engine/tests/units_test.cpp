// Unit texts: the grammar (superscripts, middle dots, parentheses, powers), the name table and
// its prefixes, offset temperatures, the messages, and exact exponent arithmetic that refuses
// what does not fit rather than wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "units.h"

using namespace tq;

namespace {

// The eight exponents as "1 -1 -2 0 0 0 0 0".
std::string dims_text(const Unit& u) {
  // The order of the exponents can be read from the cases below: kg first, then m, s, A and K,
  // with cd seventh and plane angle eighth. Whole exponents print without a denominator and others
  // as a fraction such as 1/2.
  std::string out;
  for (const Ratio& r : u.dims) {
    if (!out.empty()) out += ' ';
    out += format_ratio(r);
  }
  return out;
}

// Used to build texts of an exact length: "kg" followed by 29 copies of "*m" has 2 + 58 = 60
// characters.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

TEST(UnitParse, ReadsTheGrammarAndTheTable) {
  struct Case {
    std::string text;
    // The factor scales a value to base units and the offset is what must then be added, so degC
    // has factor 1 and offset 273.15.
    double factor;
    double offset;
    const char* dims;
  };
  // This is pi/180 as a double. Factors are compared exactly, so the literal needs all its digits.
  const double deg = 0.017453292519943295;
  // Angle has an exponent of its own, which keeps rpm and deg/s distinct from 1/s although all
  // three have time to the power -1. For rpm the factor is 2*pi/60, about 0.10472.
  const Case cases[] = {
      {"kPa", 1000, 0, "1 -1 -2 0 0 0 0 0"},
      {"km/h", 1000.0 / 3600.0, 0, "0 1 -1 0 0 0 0 0"},
      {"kg\u00B7m\u00B2/s\u00B2", 1, 0, "1 2 -2 0 0 0 0 0"},
      {"kg\u22C5m**2/s^2", 1, 0, "1 2 -2 0 0 0 0 0"},
      {"J/(kg*K)", 1, 0, "0 2 -2 0 -1 0 0 0"},
      {"W/(m^2*K^4)", 1, 0, "1 0 -3 0 -4 0 0 0"},
      {"m^(1/2)", 1, 0, "0 1/2 0 0 0 0 0 0"},
      {"m^0.5", 1, 0, "0 1/2 0 0 0 0 0 0"},
      {"m^( 1 / 2 )", 1, 0, "0 1/2 0 0 0 0 0 0"},
      {"m^(-1/2)", 1, 0, "0 -1/2 0 0 0 0 0 0"},
      {"m^(2/4)", 1, 0, "0 1/2 0 0 0 0 0 0"},
      {"m^1.5", 1, 0, "0 3/2 0 0 0 0 0 0"},
      {"m^\u22121", 1, 0, "0 -1 0 0 0 0 0 0"},
      {"m\u00B3", 1, 0, "0 3 0 0 0 0 0 0"},
      {"\u00B5m", 1e-6, 0, "0 1 0 0 0 0 0 0"},
      {"um", 1e-6, 0, "0 1 0 0 0 0 0 0"},
      {"\u03BCm", 1e-6, 0, "0 1 0 0 0 0 0 0"},
      {"\u00B5s", 1e-6, 0, "0 0 1 0 0 0 0 0"},
      {"kWh", 3600000, 0, "1 2 -2 0 0 0 0 0"},
      {"\u00B0C", 1, 273.15, "0 0 0 0 1 0 0 0"},
      {"degC", 1, 273.15, "0 0 0 0 1 0 0 0"},
      {"(degC)", 1, 273.15, "0 0 0 0 1 0 0 0"},
      {"  \u00B0C ", 1, 273.15, "0 0 0 0 1 0 0 0"},
      {"rpm", 0.10471975511965977, 0, "0 0 -1 0 0 0 0 1"},
      {"deg/s", deg, 0, "0 0 -1 0 0 0 0 1"},
      {"\u00B0", deg, 0, "0 0 0 0 0 0 0 1"},
      {"rev", 6.283185307179586, 0, "0 0 0 0 0 0 0 1"},
      {"1/K", 1, 0, "0 0 0 0 -1 0 0 0"},
      {"1/s", 1, 0, "0 0 -1 0 0 0 0 0"},
      {"1", 1, 0, "0 0 0 0 0 0 0 0"},
      {"%", 0.01, 0, "0 0 0 0 0 0 0 0"},
      // The power applies to the combined factor: pow(0.01, 3), not 1e-6.
      {"cm^3", 1.0000000000000002e-06, 0, "0 3 0 0 0 0 0 0"},
      {"(m/s)^2", 1, 0, "0 2 -2 0 0 0 0 0"},
      {"((m))", 1, 0, "0 1 0 0 0 0 0 0"},
      // Equal precedence, grouped from the left.
      {"J/kg/K", 1, 0, "0 2 -2 0 -1 0 0 0"},
      {"m/s*s", 1, 0, "0 1 0 0 0 0 0 0"},
      // Table names win over prefix readings.
      {"kg", 1, 0, "1 0 0 0 0 0 0 0"},
      {"mg", 1e-6, 0, "1 0 0 0 0 0 0 0"},
      {"kL", 1, 0, "0 3 0 0 0 0 0 0"},
      {"cd", 1, 0, "0 0 0 0 0 0 1 0"},
      {"min", 60, 0, "0 0 1 0 0 0 0 0"},
      {"mi", 1609.344, 0, "0 1 0 0 0 0 0 0"},
      {"mph", 0.44704, 0, "0 1 -1 0 0 0 0 0"},
      {"mmHg", 133.322387415, 0, "1 -1 -2 0 0 0 0 0"},
      {"Nm", 1, 0, "1 2 -2 0 0 0 0 0"},
      {"nm", 1e-9, 0, "0 1 0 0 0 0 0 0"},
      {"Cal", 4184, 0, "1 2 -2 0 0 0 0 0"},
      {"kcal", 4184, 0, "1 2 -2 0 0 0 0 0"},
      {"k\u03A9", 1000, 0, "1 2 -3 -2 0 0 0 0"},
      {"kohm", 1000, 0, "1 2 -3 -2 0 0 0 0"},
      {"GeV", 1e9 * 1.602176634e-19, 0, "1 2 -2 0 0 0 0 0"},
      {"fs", 1e-15, 0, "0 0 1 0 0 0 0 0"},
      {"mbar", 100, 0, "1 -1 -2 0 0 0 0 0"},
      // Exactly 60 characters is accepted.
      {"kg" + repeat("*m", 29), 1, 0, "1 29 0 0 0 0 0 0"},
      // Exponents that only fit once reduced are still exact.
      {"m^(9223372036854775807/2)*m^(9223372036854775807/2)", 1, 0,
       "0 9223372036854775807 0 0 0 0 0 0"},
  };
  for (const Case& c : cases) {
    UnitResult r = parse_unit_expr(c.text);
    // This check stops the test before an empty unit is read below.
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error;
    // Equality is exact, with no tolerance, so a change in the order of the multiplications can
    // fail a case through its last bit, as the value given for cm^3 shows.
    EXPECT_EQ(r.unit->factor, c.factor) << c.text;
    EXPECT_EQ(r.unit->offset, c.offset) << c.text;
    EXPECT_EQ(dims_text(*r.unit), c.dims) << c.text;
  }
}

TEST(UnitParse, RefusesWithTheRightMessage) {
  struct Case {
    std::string text;
    std::string message;
  };
  // "not a unit" quotes the whole text, while "unknown unit" quotes just the word that failed, as
  // in degC/foo. The text with the superscript is 59 plain characters plus 3, so 62 against the
  // limit of 60; counted as one character it would have fitted.
  const Case cases[] = {
      {"", "empty or oversized unit"},
      {" \t ", "empty or oversized unit"},
      {"kg " + repeat("*m", 29), "empty or oversized unit"},
      // A superscript counts three characters toward the limit.
      {"g" + repeat("*m", 29) + "\u00B2", "empty or oversized unit"},
      {"10/s", "not a unit: 10/s"},
      {"1s", "not a unit: 1s"},
      {"1.5", "not a unit: 1.5"},
      {"2", "not a unit: 2"},
      {"m2", "not a unit: m2"},
      {"N m", "not a unit: N m"},
      {"m)", "not a unit: m)"},
      {"m/", "not a unit: m/"},
      {"*m", "not a unit: *m"},
      {"m^(1.5)", "not a unit: m^(1.5)"},
      {"m^(+2)", "not a unit: m^(+2)"},
      {"m^(1/)", "not a unit: m^(1/)"},
      {"m^(2", "not a unit: m^(2"},
      {"m^ 2", "not a unit: m^ 2"},
      {"m^+2", "not a unit: m^+2"},
      {"m^", "not a unit: m^"},
      {"m^1/2", "not a unit: m^1/2"},
      {"m^2^3", "not a unit: m^2^3"},
      {"m^(1/0)", "not a unit: m^(1/0)"},
      {"m^99999999999999999999", "not a unit: m^99999999999999999999"},
      {"m_s", "not a unit: m_s"},
      // The tokeniser runs first: a bad character is reported ahead of an unknown word.
      {"foo $", "not a unit: foo $"},
      {"mkg", "unknown unit: mkg"},
      {"kh", "unknown unit: kh"},
      {"kt", "unknown unit: kt"},
      {"kCal", "unknown unit: kCal"},
      {"\u00B0F", "unknown unit: \u00B0F"},
      {"degF", "unknown unit: degF"},
      {"dm", "unknown unit: dm"},
      {"J/(kg K)", "unbalanced parenthesis"},
      {"(m", "unbalanced parenthesis"},
      {"degC^2", "an offset unit cannot be raised to a power"},
      {"(\u00B0C)^2", "an offset unit cannot be raised to a power"},
      {"degC/s", "an offset unit cannot be combined with another unit"},
      {"K*degC", "an offset unit cannot be combined with another unit"},
      // An error inside the right-hand term comes before the offset check.
      {"degC/foo", "unknown unit: foo"},
  };
  for (const Case& c : cases) {
    UnitResult r = parse_unit_expr(c.text);
    // Refusal and wording are checked separately, and both checks let the loop go on, so one run
    // lists every case that differs.
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error, c.message) << c.text;
  }
}

TEST(UnitParse, ExponentOverflowIsRefusedNotWrapped) {
  // In order: a sum of 2^64 - 2, a difference one below the smallest 64-bit integer, the negation
  // of that integer (2^63, one too large), a doubled maximum, and a difference of two fractions
  // whose denominators share no factor, so that the common one is near 2^126.
  const char* cases[] = {
      "m^9223372036854775807*m^9223372036854775807",
      "m^-9223372036854775808/m",
      "(m^-9223372036854775808)^-1",
      "(m^9223372036854775807)^2",
      "m^(1/9223372036854775807)/m^(1/9223372036854775806)",
  };
  for (const char* text : cases) {
    UnitResult r = parse_unit_expr(text);
    // The exponents are formatted only when a unit exists, because the failure message would
    // otherwise read an empty result.
    EXPECT_FALSE(r.ok()) << text << " gave " << (r.ok() ? dims_text(*r.unit) : "");
    EXPECT_EQ(r.error, std::string("not a unit: ") + text);
  }
  // The extremes themselves are representable.
  UnitResult r = parse_unit_expr("m^-9223372036854775808");
  ASSERT_TRUE(r.ok()) << r.error;
  // Index 1 is the metre. The smallest integer has no positive counterpart in 64 bits, so code
  // that reads the digits first and negates afterwards would lose this case.
  EXPECT_EQ(r.unit->dims[1], (Ratio{INT64_MIN, 1}));
}

// A factor past what a double holds (infinite, or zero by underflow) converts no value.
TEST(UnitParse, AFactorThatIsNotFiniteAndNonZeroIsRefused) {
  // km^200 and mm^-200 are both 10^600, far above the largest double near 1.8e308, and fm^30 is
  // 10^-450, which underflows to zero. The last text would be 1 on paper, but its two halves are
  // infinite, so it is refused as well.
  for (const char* text : {"km^200", "mm^-200", "fm^30", "(km^200)/(km^200)"}) {
    UnitResult r = parse_unit_expr(text);
    EXPECT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error, std::string("not a unit: ") + text);
  }
  // Near the ends the factor is still a number.
  ASSERT_TRUE(parse_unit_expr("km^100").ok());
  // 10^-300 is still above the smallest normal double, about 2.2e-308.
  EXPECT_GT(parse_unit_expr("fm^20").unit->factor, 0.0);
}

TEST(UnitParse, TheNameTableIsExactAndCaseSensitive) {
  auto nm = lookup_unit_name("Nm");
  ASSERT_TRUE(nm.has_value());
  EXPECT_FALSE(nm->prefixable);
  EXPECT_EQ(nm->exponents, (std::array<std::int64_t, 8>{1, 2, -2, 0, 0, 0, 0, 0}));
  // The table knows nothing of prefixes: "nm" parses as a unit only because the parser splits it
  // into n and m. A table entry spelled "nm" would take precedence over that reading.
  EXPECT_FALSE(lookup_unit_name("nm").has_value());
  EXPECT_FALSE(lookup_unit_name("degC").has_value());  // read by the term reader, not the table
  EXPECT_EQ(lookup_unit_name("cal")->factor, 4.184);
  EXPECT_EQ(lookup_unit_name("hp")->factor, 745.6998715822702);
}

// Results are in lowest terms with the sign on the numerator, so 2/4 gives 1/2 and 1/-2 gives
// -1/2. Blanks around the text are ignored, but "- 1" is refused. A leading plus is accepted here,
// although a unit exponent such as m^+2 is not.
TEST(RatioText, ReadsIntegersFractionsAndDecimals) {
  struct Case {
    const char* text;
    std::optional<Ratio> expected;
  };
  // Eighteen decimals need the denominator 10^18, which fits in 64 bits. Nineteen would need
  // 10^19, more than 2^63 - 1, about 9.22 x 10^18.
  const Case cases[] = {
      {"-1/2", Ratio{-1, 2}},   {"1/-2", Ratio{-1, 2}},  {"2/4", Ratio{1, 2}},
      {" 7 ", Ratio{7, 1}},     {"0.25", Ratio{1, 4}},   {"1.5", Ratio{3, 2}},
      {"-1.5", Ratio{-3, 2}},   {".5", Ratio{1, 2}},     {"2.", Ratio{2, 1}},
      {"0/5", Ratio{0, 1}},     {"-0.0", Ratio{0, 1}},   {"+3", Ratio{3, 1}},
      {"0.000000000000000001", Ratio{1, 1000000000000000000}},
      {"3/0", std::nullopt},    {"+", std::nullopt},     {"1.2.3", std::nullopt},
      {"", std::nullopt},       {"   ", std::nullopt},   {"1/", std::nullopt},
      {"/2", std::nullopt},     {"1/2/3", std::nullopt}, {"x", std::nullopt},
      {".", std::nullopt},      {"1e3", std::nullopt},   {"- 1", std::nullopt},
      {"0.0000000000000000001", std::nullopt},  // 19 decimals
      {"9223372036854775808", std::nullopt},
      {"1/-9223372036854775808", std::nullopt},  // -1/2^63 has no 64-bit denominator
  };
  for (const Case& c : cases) {
    auto r = parse_ratio_text(c.text);
    EXPECT_EQ(r.has_value(), c.expected.has_value()) << c.text;
    // A mismatch in presence is already reported above; this guard keeps the comparison from
    // reading an empty optional.
    if (r && c.expected) {
      EXPECT_EQ(*r, *c.expected) << c.text;
    }
  }
}
