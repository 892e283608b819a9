// Explanation templates: placeholders filled from an answer's inputs and outputs, templates that
// must fail whole, and the short text of each kind of value.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "explain.h"

namespace {

tq::json::Value parse(std::string_view text) {
  tq::json::ParseResult r = tq::json::parse(text);
  EXPECT_TRUE(r.ok()) << r.error.message;
  return r.value.value_or(tq::json::Value());
}

const char* kContext = R"({
  "inputs": {"m": {"value": 3, "unit": "kg"}, "v": {"value": 4.0, "unit": "m/s"},
             "Re": {"value": 25000, "unit": "1"}, "kind": {"value": "counterflow"},
             "F": {"value": 1}, "bare": 5},
  "outputs": {"F": {"value": 12.5, "unit": "N"}, "n": {"value": 2.5, "unit": 1},
              "none": {"value": null, "unit": "W"}}
})";

std::optional<std::string> fill(std::string_view t) { return tq::explain_answer(t, parse(kContext)); }

TEST(ExplainAnswer, FillsPlaceholdersFromInputsAndOutputs) {
  EXPECT_EQ(fill("A {in:m} mass at {in:v} carries {out:F}."), "A 3 kg mass at 4 m/s carries 12.5 N.");
  // "val" and "unit" look in the outputs first; a unit "1" is no unit, also as a JSON number.
  EXPECT_EQ(fill("{val:F} in {unit:F}; Re = {val:Re}; n = {out:n}"), "12.5 N in N; Re = 25000; n = 2.5");
  EXPECT_EQ(fill("{in:F}/{val:kind}"), "1/counterflow");
  EXPECT_EQ(fill(""), "");
}

TEST(ExplainAnswer, TextThatIsNotAPlaceholderIsCopied) {
  EXPECT_EQ(fill("{x:F} {1in:m} {in:} {in:m {out:F} }{ {in:m-} {}"),
            "{x:F} {1in:m} {in:} {in:m 12.5 N }{ {in:m-} {}");
}

TEST(ExplainAnswer, AnyUnfillablePlaceholderFailsTheWholeTemplate) {
  for (const char* t : {"{in:missing}", "{out:m}", "{unit:kind}", "{unit:Re}", "{val:bare}", "{out:none}",
                        "ok {in:m} then {in:nope}"})
    EXPECT_EQ(fill(t), std::nullopt) << t;
  // A context without the maps, or with maps of the wrong kind, has no entries.
  EXPECT_EQ(tq::explain_answer("{in:m}", parse(R"({"inputs": [1]})")), std::nullopt);
  EXPECT_EQ(tq::explain_answer("plain", parse("null")), "plain");
}

TEST(FormatExplainValue, EveryKindOfValue) {
  const struct {
    const char* json;
    std::optional<std::string> text;
  } cases[] = {
      {"true", "yes"},
      {"false", "no"},
      {"null", std::nullopt},
      {"42", "42"},
      {"-0", "0"},
      {"123456789012345678901", "123456789012345678901"},
      {"1e3", "1000"},
      {"2.5", "2.5"},
      {"3.14159265", "3.14159"},
      {"1E400", "inf"},
      {"\"text\"", "text"},
      {"[1, 2.5, \"a\", false]", "[1, 2.5, a, no]"},
      {"[]", "[]"},
      {"[1, null]", std::nullopt},
      {R"({"re": 3, "im": -4})", "3 - 4i"},
      {R"({"im": 2.0, "re": 1})", "1 + 2i"},
      {R"({"re": 0, "im": -0.0})", "0 - 0i"},
      {R"({"re": 0, "im": "x"})", std::nullopt},
      {R"({"re": 1, "im": 2, "x": 3})", "{re: 1, im: 2, x: 3}"},
      {R"({"a": [true, 1e-7]})", "{a: [yes, 1e-07]}"},
      {R"({"a": null})", std::nullopt},
      {"{}", "{}"},
  };
  for (const auto& c : cases) EXPECT_EQ(tq::format_explain_value(parse(c.json)), c.text) << c.json;
}

}  // namespace
