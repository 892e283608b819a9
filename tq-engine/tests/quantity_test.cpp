// Quantity reading: the unit written after a number (read whole, glued tokens only), list values
// in strict and loose syntax with their limits, and the comparisons documented questions use.
#include <gtest/gtest.h>

#include <string>

#include "ask_quantity.h"

using namespace tq;

namespace {

// The unit after the first Number token of the text, as "text/count", or "-" for none.
std::string unit_after_number(std::string_view text, std::size_t count_limit = 10000) {
  const std::vector<Token> tokens = tokenize_question(text);
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::Number) continue;
    const auto r = read_unit_text(tokens, std::min(count_limit, tokens.size()), k);
    return r ? r->text + "/" + std::to_string(r->token_count) : "-";
  }
  return "no number";
}

std::string list_text(std::string_view text) {
  const std::optional<json::Value> v = parse_list_value(text);
  return v ? json::write(*v) : "-";
}

json::Value num(const char* text) { return json::Value(json::Number{text}); }

}  // namespace

TEST(UnitAfterNumber, ReadsTheLongestGluedUnit) {
  const std::pair<const char*, const char*> cases[] = {
      {"3 m", "m/1"},
      {"a 3", "-"},
      {"2 m^2", "m^2/3"},
      {"2 m ^2", "m/1"},
      {"9.81 m/s^2 down", "m/s^2/5"},
      {"5 kg/", "kg/1"},
      {"1000 kg/m^3 of water", "kg/m^3/5"},
      {"25 \u00B0C", "\u00B0C/2"},
      {"60%", "%/1"},
      {"40 %", "%/1"},
      {"5 kg m/s", "kg/1"},
      {"5 (m)", "-"},
      {"5 /s", "-"},
      {"5 [m]", "-"},
      {"3 4 m", "-"},
      {"150 kPa.", "kPa/1"},
      // As people type them: a full stop or a blank between factors, a bare C, words for units.
      {"1.41 Pa s", "Pa*s/2"},
      {"0.846 kJ/kg K and", "kJ/(kg*K)/4"},
      {"50 W/m.K", "W/(m*K)/5"},
      {"5 m s", "m/1"},
      {"20C", "\u00B0C/1"},
      {"3 litres", "litres/1"},
      {"14.7 psi", "psi/1"},
      // Read whole: a heat transfer coefficient, not watts.
      {"0.5 W/(m^2*K)", "W/(m^2*K)/9"},
      {"0.5 W/(m^2\u00B7K) and", "W/(m^2*K)/9"},
      // Sixteen tokens at most: the longest parsing prefix within them.
      {"1 m*m*m*m*m*m*m*m*m", "m*m*m*m*m*m*m*m/15"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(unit_after_number(text), expected) << text;
  // The caller's count bounds the tokens looked at.
  EXPECT_EQ(unit_after_number("3 m/s", 2), "m/1");
}

// A ratio of two amounts whose units carry a tag of what they are amounts of reads as the ratio
// of the untagged units; a tag on a unit of another kind, or on neither side, reads nothing more.
TEST(UnitAfterNumber, AmountsTaggedWithWhatTheyAreOfReadAsTheirRatio) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.012 kg_v/kg_a,", "kg/kg/3"},
      {"0.012 kgv/kga", "kg/kg/3"},
      {"9 g_w/kg_dry", "g/kg/3"},
      {"9 g/kgda moist air", "g/kg/3"},
      {"0.5 mol_f/mol_a", "mol/mol/3"},
      // Not amounts of the same kind, or a tag too long to be a subscript.
      {"0.01 kg_w/m_da", "-"},
      {"3 m_x/s", "-"},
      {"0.01 kg_water/kg_air", "-"},
      {"0.01 kg/kg", "kg/kg/3"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(unit_after_number(text), expected) << text;
}

TEST(UnitAfterNumber, CarriesTheParsedUnit) {
  const std::vector<Token> tokens = tokenize_question("h = 0.5 W/(m^2*K)");
  const auto r = read_unit_text(tokens, tokens.size(), 2);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->unit.factor, 1.0);
  EXPECT_EQ(r->unit.dims[0], (Ratio{1, 1}));
  EXPECT_EQ(r->unit.dims[2], (Ratio{-3, 1}));
  EXPECT_EQ(r->unit.dims[4], (Ratio{-1, 1}));
  EXPECT_FALSE(is_dimensionless(r->unit));

  const std::vector<Token> c = tokenize_question("25 \u00B0C, 60%");
  const auto celsius = read_unit_text(c, c.size(), 0);
  ASSERT_TRUE(celsius);
  EXPECT_EQ(celsius->unit.offset, 273.15);
  const auto percent = read_unit_text(c, c.size(), 4);
  ASSERT_TRUE(percent);
  EXPECT_EQ(percent->unit.factor, 0.01);
  EXPECT_TRUE(is_dimensionless(percent->unit));
  EXPECT_TRUE(same_dimensions(celsius->unit.dims, parse_unit_expr("K").unit->dims));
  EXPECT_FALSE(same_dimensions(celsius->unit.dims, percent->unit.dims));
}

TEST(ListValue, StrictAndLooseSyntax) {
  const std::pair<const char*, const char*> cases[] = {
      {"(1, 2, 3)", "[1,2,3]"},
      {"[1, 2, 3]", "[1,2,3]"},
      {" [1e3, -2.50] ", "[1e3,-2.50]"},
      {"(1)", "[1]"},
      {"( )", "[]"},
      {"[]", "[]"},
      {"[+1, .5]", "[1.0,0.5]"},
      {"[1, 2,]", "[1.0,2.0]"},
      {"[ 1 ,2 ]", "[1,2]"},
      {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]"},
      {"[[1, 2,], [3, 4]]", "[[1.0,2.0],[3.0,4.0]]"},
      {"[[[1]]]", "[[[1]]]"},
      {"[1,,2]", "-"},
      {"[1 2]", "-"},
      {"[1, x]", "-"},
      {"[1e999]", "-"},
      {"[1e999, +1]", "-"},
      {"[1] extra", "-"},
      {"[\"a\"]", "-"},
      {"[1, null]", "-"},
      {"5", "-"},
      {"{}", "-"},
      {"[[[[1]]]]", "-"},
      {"[[[[1]]],]", "-"},
      {"[1, 2", "-"},
      {"", "-"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(list_text(text), expected) << text;
}

TEST(ListValue, ItemLimit) {
  for (const char* sep : {", ", ",+"}) {  // strict JSON, then the loose reader
    std::string items = "[0";
    for (int i = 1; i < 2000; ++i) items += sep + std::to_string(i);
    EXPECT_TRUE(parse_list_value(items + "]")) << sep;
    EXPECT_FALSE(parse_list_value(items + sep + "2000]")) << sep;
  }
}

TEST(ValuesEqual, NumbersWithinTolerance) {
  EXPECT_TRUE(values_equal(num("1.0"), num("1.0000000001")));
  EXPECT_FALSE(values_equal(num("1.0"), num("1.00001")));
  EXPECT_TRUE(values_equal(num("0"), num("-0.0")));
  EXPECT_FALSE(values_equal(num("1e999"), num("1e999")));
  EXPECT_FALSE(values_equal(json::Value("1"), num("1")));
  EXPECT_FALSE(values_equal(json::Value(true), json::Value(true)));
  EXPECT_TRUE(values_equal(*parse_list_value("[[1, 2], [3]]"), *parse_list_value("[[1.0, 2], [3e0]]")));
  EXPECT_FALSE(values_equal(*parse_list_value("[1, 2]"), *parse_list_value("[1, 2, 3]")));
  EXPECT_FALSE(values_equal(*parse_list_value("[[1]]"), *parse_list_value("[1]")));
}
