// Raw inputs: the conversion of JSON request values and their Python-style display in messages.
#include <gtest/gtest.h>

#include "input_value.h"
#include "num.h"

using namespace tq;

TEST(RawInputs, ConvertAndDisplayJson) {
  // Names the alternative the value holds next to its text, so that an integer 2 and a float 2.0
  // can't pass for each other.
  const auto kind_of = [](std::string_view json_text) {
    const InputValue v = json_to_input(*json::parse(json_text).value);
    if (auto* i = std::get_if<std::int64_t>(&v.v)) return "int " + format_py_int(*i);
    if (auto* d = std::get_if<double>(&v.v)) return "float " + format_py_float(*d);
    if (auto* s = std::get_if<std::string>(&v.v)) return "text " + *s;
    return "json " + json::write(std::get<json::Value>(v.v));
  };
  EXPECT_EQ(kind_of("2"), "int 2");
  EXPECT_EQ(kind_of("-0"), "int 0");
  // A point or an exponent makes a float even when the value is whole.
  EXPECT_EQ(kind_of("2.0"), "float 2.0");
  EXPECT_EQ(kind_of("2e0"), "float 2.0");
  EXPECT_EQ(kind_of("-9223372036854775808"), "int -9223372036854775808");
  // One above the largest 64-bit integer, so it becomes a float and loses digits.
  EXPECT_EQ(kind_of("9223372036854775808"), "float 9.223372036854776e+18");
  // A number too large for a double is turned into nan here, not infinity.
  EXPECT_EQ(kind_of("1e400"), "float nan");
  EXPECT_EQ(kind_of(R"("3 kg")"), "text 3 kg");
  EXPECT_EQ(kind_of("[1, 2]"), "json [1,2]");
  EXPECT_EQ(kind_of(R"({"re": 1, "im": 2})"), R"(json {"re":1,"im":2})");

  const auto shown = [](std::string_view json_text) { return display_value(*json::parse(json_text).value); };
  EXPECT_EQ(shown("[]"), "[]");
  EXPECT_EQ(shown("{}"), "{}");
  EXPECT_EQ(shown("3"), "3");
  EXPECT_EQ(shown("3.0"), "3.0");
  EXPECT_EQ(shown("1e400"), "nan");
  EXPECT_EQ(shown("1e-7"), "1e-07");
  // Single quotes are the rule; text that contains one is put in double quotes instead, keys
  // included.
  EXPECT_EQ(shown(R"(["it's", "a\"b"])"), R"(["it's", 'a"b'])");
  EXPECT_EQ(shown(R"({"a": [true, null], "b'": false})"), R"({'a': [True, None], "b'": False})");
}
