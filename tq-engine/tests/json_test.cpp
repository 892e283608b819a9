// The JSON reader and writer: numbers kept as text, member order, errors with positions, and the
// float convention of the writer, and the plain decimals written from shortest digits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "float_text.h"
#include "json.h"

using namespace tq::json;

static Value parse_ok(std::string_view text) {
  ParseResult r = parse(text);
  EXPECT_TRUE(r.ok()) << text << ": " << r.error.message;
  return r.ok() ? *r.value : Value();
}

TEST(JsonNumbers, KeepTheirTextThroughReadAndWrite) {
  const char* cases[] = {
      R"({"n":1e999})",
      "18446744073709551616",
      "[2.0,2,-0,0.1,1E+2,-1.5e-300,123456789012345678901234567890]",
  };
  for (const char* text : cases) EXPECT_EQ(write(parse_ok(text)), text);

  Value v = parse_ok(R"({"n":1e999})");
  EXPECT_EQ(v.get("n")->as_number()->text, "1e999");
  EXPECT_EQ(*v.get("n")->to_f64(), std::numeric_limits<double>::infinity());
  EXPECT_FALSE(parse_ok("18446744073709551616").to_i64().has_value());
  EXPECT_FALSE(parse_ok("18446744073709551616").to_u64().has_value());
  EXPECT_EQ(*parse_ok("18446744073709551615").to_u64(), 18446744073709551615ull);
  EXPECT_EQ(*parse_ok("-9223372036854775808").to_i64(), std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(parse_ok("2.0").to_i64().has_value());
}

TEST(JsonNumbers, OutOfRangeReadsAsInfinityOrZero) {
  struct Case { const char* text; double expected; };
  const Case cases[] = {
      {"1e999", HUGE_VAL},     {"-1e999", -HUGE_VAL},   {"1e-999", 0.0},
      {"-1e-999", -0.0},       {"0.000e999", 0.0},      {"123e99999999999999999999", HUGE_VAL},
      {"1e-99999999999999999999", 0.0}, {"0.0001e-400", 0.0}, {"1000e306", HUGE_VAL},
  };
  for (const Case& c : cases) {
    auto d = number_to_f64(c.text);
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(*d, c.expected) << c.text;
    EXPECT_EQ(std::signbit(*d), std::signbit(c.expected)) << c.text;
  }
  EXPECT_EQ(*number_to_f64("4.9e-324"), 4.9e-324);
  EXPECT_EQ(*number_to_f64("1.7976931348623157e308"), 1.7976931348623157e308);
}

TEST(JsonObjects, KeepInsertionOrderAndExistingKeysKeepTheirPlace) {
  Value v = parse_ok(R"({"z":1,"a":2,"m":3})");
  EXPECT_EQ(write(v), R"({"z":1,"a":2,"m":3})");
  // A repeated key in a document replaces the value and keeps the first place.
  EXPECT_EQ(write(parse_ok(R"({"z":1,"a":2,"z":3})")), R"({"z":3,"a":2})");
  // Readers that refuse a repeated key ask for every member as written.
  ParseResult kept = parse(R"({"z":1,"a":{"z":2,"z":3},"z":4})", ParseOptions{.keep_repeated_keys = true});
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(write(*kept.value), R"({"z":1,"a":{"z":2,"z":3},"z":4})");

  Object o;
  o.insert("b", Value::from_i64(1));
  o.insert("a", Value::from_i64(2));
  o.insert("b", Value("x"));
  EXPECT_EQ(write(Value(o)), R"({"b":"x","a":2})");
  EXPECT_EQ(o.find("missing"), nullptr);
}

TEST(JsonNesting, ThirtyLevelsReadAndWriteBack) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += i % 2 ? "{\"k\":" : "[";
  text += "null";
  for (int i = 29; i >= 0; --i) text += i % 2 ? "}" : "]";
  EXPECT_EQ(write(parse_ok(text)), text);
}

TEST(JsonNesting, ExtremeDepthIsRefusedNotACrash) {
  const std::string text(100000, '[');
  ParseResult r = parse(text);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.description, "recursion limit exceeded");
}

TEST(JsonErrors, ReportDescriptionLineAndColumn) {
  struct Case { const char* text; const char* message; };
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"[1,\n 2,\n x]", "expected value at line 3 column 2"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1} x", "trailing characters at line 1 column 9"},
      {"01", "trailing characters at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"+1", "expected value at line 1 column 1"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\\q\"", "invalid escape at line 1 column 3"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
  };
  for (const Case& c : cases) {
    ParseResult r = parse(c.text);
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error.message, c.message) << c.text;
  }
}

TEST(JsonStrings, EscapesReadAndWrite) {
  Value v = parse_ok(R"(["a\"b\\c\/d\n\t\u00e9\ud83d\ude00", "é\u0001"])");
  const Array& a = *v.as_array();
  EXPECT_EQ(*a[0].as_string(), "a\"b\\c/d\n\t\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(write(v), "[\"a\\\"b\\\\c/d\\n\\t\xC3\xA9\xF0\x9F\x98\x80\",\"\xC3\xA9\\u0001\"]");
  EXPECT_EQ(write(parse_ok("  \n{ \"k\" : [ true , false , null ] }\r\n ")), R"({"k":[true,false,null]})");
}

// A text made outside the reader (a program argument, a file name) may hold bytes that are not
// UTF-8: each is written as U+FFFD, a truncated sequence byte by byte, and the result reads back.
TEST(JsonStrings, InvalidBytesAreWrittenAsReplacementCharacters) {
  const std::string written = write(Value(std::string("a\xff\xC3\xA9\xE2\x82\xED\xA0\x80z")));
  EXPECT_EQ(written, "\"a\uFFFD\xC3\xA9\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDz\"");
  EXPECT_TRUE(parse(written).ok());
  Object o;
  o.insert("\x80", Value(std::string("\xF4\x90\x80\x80")));
  EXPECT_EQ(write(Value(std::move(o))), "{\"\uFFFD\":\"\uFFFD\uFFFD\uFFFD\uFFFD\"}");
}

TEST(JsonWriter, FloatsFollowTheSystemConvention) {
  struct Case { double value; const char* text; };
  const Case cases[] = {
      {3.0, "3.0"},         {0.00001, "0.00001"},  {1e16, "1e+16"},     {1.5e-7, "1.5e-7"},
      {1e-6, "1e-6"},       {-2.5, "-2.5"},        {0.0, "0.0"},        {-0.0, "-0.0"},
      {0.1, "0.1"},         {1e15, "1000000000000000.0"}, {123456.789, "123456.789"},
      {1.7976931348623157e308, "1.7976931348623157e+308"}, {5e-324, "5e-324"},
      {117679.8, "117679.8"}, {0.3333333333333333, "0.3333333333333333"}, {2.5e16, "2.5e+16"},
  };
  for (const Case& c : cases) EXPECT_EQ(write(Value::from_f64(c.value)), c.text) << c.value;
  EXPECT_EQ(write(Value::from_f64(std::nan(""))), "null");
  EXPECT_EQ(write(Value::from_f64(HUGE_VAL)), "null");
  EXPECT_EQ(write(Value::from_f64(-HUGE_VAL)), "null");
  EXPECT_EQ(write(Value::from_i64(-42)), "-42");
}

// Plain decimals carry a float's own shortest digits (not those of its double widening), never
// an exponent, and no ".0" on a whole number.
TEST(FloatText, PlainDecimal) {
  const std::pair<double, const char*> doubles[] = {
      {1.0, "1"}, {0.667, "0.667"}, {1e20, "100000000000000000000"}, {1e-7, "0.0000001"},
      {-300.0, "-300"}, {-0.0, "-0"}, {123.456, "123.456"}};
  for (const auto& [value, text] : doubles) EXPECT_EQ(tq::plain_decimal(value), text) << value;
  const std::pair<float, const char*> floats[] = {
      {0.1f, "0.1"}, {16777216.0f, "16777216"}, {-23.5f, "-23.5"}, {1e20f, "100000000000000000000"}};
  for (const auto& [value, text] : floats) EXPECT_EQ(tq::plain_decimal(value), text) << value;
  EXPECT_EQ(tq::plain_decimal(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(tq::plain_decimal(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(tq::plain_decimal(std::nan("")), "nan");
}

// A list handed on item by item: the top-level list, or the list under the key in a top-level
// object (a key given twice starts again, as the later member wins); nested lists of that name
// and errors are as in a plain read.
TEST(JsonListItems, HandedOnAsTheyAreRead) {
  struct Case {
    std::string text;
    std::string left;  // the document as the result holds it
    std::string taken;  // the items handed on, each list begun with "|"
  };
  const std::vector<Case> cases{
      {R"([1, "a", {"steps": [2]}])", "[]", "|1\"a\"{\"steps\":[2]}"},
      {R"({"x": {"steps": [1]}, "steps": [true, null]})", R"({"x":{"steps":[1]},"steps":[]})", "|truenull"},
      {R"({"steps": [1], "steps": [], "steps": [3]})", R"({"steps":[]})", "|1||3"},
      {R"({"steps": "none"})", R"({"steps":"none"})", ""},
  };
  for (const Case& c : cases) {
    std::string taken;
    const ListItems items{"steps", [&] { taken += "|"; }, [&](Value&& item) { taken += write(item); }};
    const ParseResult r = parse(c.text, items);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error.message;
    EXPECT_EQ(write(*r.value), c.left) << c.text;
    EXPECT_EQ(taken, c.taken) << c.text;
  }
  const ListItems ignore{"steps", {}, [](Value&&) {}};
  EXPECT_EQ(parse("[1, 2,]", ignore).error.message, parse("[1, 2,]").error.message);
}
