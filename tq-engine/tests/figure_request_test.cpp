// The figure request entry: how each member of a request is read, and a reply that is a JSON
// array of figure objects whatever the request holds.
#include <gtest/gtest.h>

#include <string>

#include "figure_fixture.h"
#include "figures_pipeline.h"

namespace {

using namespace tq;

// Text that doesn't parse fails the test here and is read as a default value, so the empty result
// is not dereferenced.
FigureRequest read(std::string_view text) {
  json::ParseResult parsed = json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return read_figure_request(parsed.ok() ? *parsed.value : json::Value());
}

// Puts the stored type before the value, so that an integer 2 and a float 2 compare as different.
// The last line relies on double being the one alternative left after the three checks.
std::string value_text(const InputValue& v) {
  if (const auto* j = std::get_if<json::Value>(&v.v)) return "json " + json::write(*j);
  if (const auto* s = std::get_if<std::string>(&v.v)) return "text " + *s;
  if (const auto* i = std::get_if<std::int64_t>(&v.v)) return "int " + std::to_string(*i);
  return "float " + std::to_string(std::get<double>(v.v));
}

// Inputs past the 64th are cut from the request but stay in the key text, so two requests that
// differ only there still have different texts.
TEST(FigureRequest, InputsAsObjectKeepTheFirst64InOrderWhileTheKeyTextHoldsAll) {
  std::string members;
  // Builds "i0":0,"i1":1 and so on up to i64, which is 65 members, one more than are kept.
  for (int i = 0; i < 65; ++i) members += (i ? "," : "") + ("\"i" + std::to_string(i) + "\":" + std::to_string(i));
  const std::string text = R"({"key":"churn","inputs":{)" + members + "}}";
  const FigureRequest r = read(text);
  ASSERT_EQ(r.inputs.size(), 64u);
  EXPECT_EQ(r.inputs.front().first, "i0");
  EXPECT_EQ(r.inputs.back().first, "i63");
  EXPECT_EQ(value_text(r.inputs.back().second), "int 63");
  const std::string key_text = figure_cache_key(*json::parse(text).value);
  EXPECT_NE(key_text.find("\"i64\":64"), std::string::npos) << key_text;
}

TEST(FigureRequest, InputsAsArrayOfPairs) {
  // Malformed pairs keep their place instead of being dropped: 5 becomes an empty name with null,
  // [7,1] loses its name but keeps the value 1, and ["x"] gets null as its value.
  const FigureRequest r = read(R"({"inputs":[["d",2],5,[7,1],["x"]]})");
  ASSERT_EQ(r.inputs.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"d", "int 2"}, {"", "json null"}, {"", "int 1"}, {"x", "json null"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(r.inputs[i].first, expected[i].first) << i;
    EXPECT_EQ(value_text(r.inputs[i].second), expected[i].second) << i;
  }
}

TEST(FigureRequest, BudgetMsClockKeyAndTargetTakeDefaultsWhenUnreadable) {
  struct BudgetCase {
    const char* json;
    std::optional<std::uint64_t> budget;
  };
  // Only a plain whole number that fits 64 unsigned bits is taken. 1e2 is refused though it equals
  // 100, the largest such value passes, and one more is refused rather than wrapped. 0 is a real
  // budget and differs from an absent one.
  for (const BudgetCase& c : {BudgetCase{"12.5", std::nullopt}, BudgetCase{"-3", std::nullopt},
                              BudgetCase{"1e2", std::nullopt}, BudgetCase{"18446744073709551616", std::nullopt},
                              BudgetCase{"18446744073709551615", 18446744073709551615u}, BudgetCase{"0", 0},
                              BudgetCase{"\"5\"", std::nullopt}, BudgetCase{"250", 250}})
    EXPECT_EQ(read(std::string(R"({"budget":)") + c.json + "}").budget, c.budget) << c.json;

  struct MsCase {
    const char* json;
    std::optional<double> ms;
  };
  // A time must be finite and above zero. 1e999 is past the double range and is ignored, while the
  // tiny 4e-320 is still positive and is kept.
  for (const MsCase& c : {MsCase{"0", std::nullopt}, MsCase{"-5", std::nullopt}, MsCase{"1e999", std::nullopt},
                          MsCase{"0.25", 0.25}, MsCase{"4e-320", 4e-320}, MsCase{"true", std::nullopt}})
    EXPECT_EQ(read(std::string(R"({"ms":)") + c.json + "}").ms, c.ms) << c.json;

  // Only the JSON value false turns the clock off; 0 and the text "false" leave it on.
  EXPECT_TRUE(read(R"({"clock":0})").clock);
  EXPECT_TRUE(read(R"({"clock":"false"})").clock);
  EXPECT_FALSE(read(R"({"clock":false})").clock);

  const FigureRequest typed = read(R"({"key":"gauge","target":"h"})");
  EXPECT_EQ(typed.key, "gauge");
  EXPECT_EQ(typed.target, "h");
  // Each member of the wrong type falls back to its default by itself, and reading goes on with
  // the others.
  const FigureRequest wrong = read(R"({"key":5,"target":["h"],"inputs":"rho"})");
  EXPECT_EQ(wrong.key, "");
  EXPECT_FALSE(wrong.target);
  EXPECT_TRUE(wrong.inputs.empty());
  // A request that is valid JSON but no object reads the same as an empty one.
  for (const char* not_object : {"[1,2]", "7", "\"churn\"", "null"}) {
    const FigureRequest r = read(not_object);
    EXPECT_TRUE(r.inputs.empty() && r.key.empty() && r.clock && !r.budget && !r.ms && !r.target) << not_object;
  }
}

TEST(FigureRequest, RepliesAnEmptyArrayWhenThereIsNothingToDraw) {
  const SubjectModel& model = figure_fixture::model();
  // The texts fail at successive stages: not JSON, JSON but no object, no key, a key the model
  // doesn't have, and an input that can't be solved. The caller gets the same empty array for
  // each.
  for (const char* text : {"{key: \"churn\"}", "", "[1]", "3", R"({"inputs":{"work":1}})",
                           R"({"key":"nothing","inputs":{"work":1}})", R"({"key":"churn","inputs":{"work":"many"}})"})
    EXPECT_EQ(figures_for_request(model, text), "[]") << text;
}

// The quotes in the title would end the JSON string early if they were written unescaped.
std::vector<Figure> quoted_figure(FigureContext&) {
  return {figure_fixture::figure("churn-sketch", "<svg>ok</svg>", "The \"rise\" of P")};
}

TEST(FigureRequest, ReplyListsFiveEscapedStringMembersPerFigure) {
  const SubjectModel model = figure_fixture::make_model(&quoted_figure);
  const std::string reply = figures_for_request(model, R"({"key":"churn","inputs":{"work":1},"clock":false})");
  // Only the start is compared, because generic figures may follow the hook's. In the raw literal
  // the backslashes are real characters of the reply.
  EXPECT_TRUE(reply.starts_with(R"([{"slug":"churn-sketch","kind":"sketch","title":"The \"rise\" of P",)"
                                R"("svg":"<svg>ok</svg>","caption":"A caption."})"))
      << reply;
  const json::ParseResult parsed = json::parse(reply);
  ASSERT_TRUE(parsed.ok());
  ASSERT_TRUE(parsed.value->is_array());
  // Parsing the reply again checks the generic figures as well, whose drawings are full of quoted
  // attributes. Members are gathered in reply order, so the comparison fixes their sequence and
  // not just their names.
  for (const json::Value& f : *parsed.value->as_array()) {
    std::vector<std::string> keys;
    for (const json::Member& m : f.as_object()->members) {
      keys.push_back(m.key);
      EXPECT_TRUE(m.value.is_string());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"slug", "kind", "title", "svg", "caption"}));
  }
}

}  // namespace
