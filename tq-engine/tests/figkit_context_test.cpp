// The subject figure kit's sampling and finishing: values read from the answer, replacements and
// the shared evaluation limit, the caption's SI sentence and inputs summary, and the arrangement a
// heat-exchanger figure is told.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "figkit_context.h"
#include "pack.h"

namespace tq {
namespace {

// A minimal pack with a single native procedure, so solving it goes through run_kit. The
// arrangement choices are in lower case, while the fixture supplies "Parallel", which exercises
// matching without regard to case.
constexpr std::string_view kPack = R"J({
  "model": "kit", "distribution": "kit-test", "version": "1.0",
  "kinds": {"length": {"dim": ["0", "1", "0", "0", "0", "0", "0", "0"], "unit": "m"}},
  "relations": [],
  "procedures": [
    {"key": "kit_double", "name": "Doubling", "method": "m", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "length", "meaning": "length"},
                {"symbol": "arrangement", "kind": "number", "meaning": "flow", "type": "choice",
                 "choices": ["counterflow", "parallel"]}],
     "outputs": [{"symbol": "y", "kind": "length", "meaning": "double length"}]}
  ]})J";

// Ignores the procedure key, since the pack declares just one, and reaches each kind of outcome on
// demand: an x that isn't a number is not handled, a negative one is refused, and any other is
// doubled, so 3 m gives y = 6.
NativeOutcome run_kit(std::string_view, const CoercedInputs& in) {
  const auto* x = std::get_if<CoercedInput::Number>(&in.at("x").value);
  if (x == nullptr) return {NativeOutcome::NotHandled{}};
  if (x->value < 0) return {NativeOutcome::Refused{"x must not be negative."}};
  return {NativeOutcome::Outputs{{{"y", json::Value::from_f64(2 * x->value)}}, 0.0}};
}

// A function-local static is built on first use and keeps one address until the program ends. That
// matters because the figure contexts store a pointer to it.
const SubjectModel& kit_model() {
  static const SubjectModel model = [] {
    PackResult loaded = load_pack_text(kPack);
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    SubjectModel m;
    if (loaded.pack) m.pack = std::move(*loaded.pack);
    m.procedures = &run_kit;
    return m;
  }();
  return model;
}

// The context points at this fixture's own inputs and answer, so a test that edits either one
// changes what the figure functions see next without rebuilding the context.
struct KitFixture : testing::Test {
  SolveInputs inputs{{"x", InputValue{std::string("3 m")}}, {"arrangement", InputValue{std::string("Parallel")}}};
  Answer answer;
  FigureContext context;
  void SetUp() override {
    answer = solve_capability(kit_model(), "kit_double", inputs, std::nullopt);
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on an unset
    // context.
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    // The count starts at 0 out of 400, so the solve above is not charged against the sampling
    // limit.
    context = FigureContext{&kit_model(), "kit_double", &inputs, &answer, std::nullopt, 0, 400};
  }
};

TEST(FigureValue, PrefersFiniteSiValuesThenTheValuesList) {
  Answer a;
  // x is NaN here but 7 in the values list below, so the two lookups show the order: h comes from
  // the SI list, and x falls through to the second list.
  a.si = {{"x", std::numeric_limits<double>::quiet_NaN()}, {"h", 2.5}};
  a.values = {{"x", json::Value(json::Number{"7"}), "m"}, {"t", json::Value("text"), ""},
              {"big", json::Value(json::Number{"1e999"}), ""}};
  a.value = 9;
  a.solved_for = "y";
  EXPECT_EQ(figure_value(a, "h"), 2.5);
  EXPECT_EQ(figure_value(a, "x"), 7.0);  // NaN in the SI list falls back to the values
  EXPECT_EQ(figure_input_value(a, "t"), std::nullopt);
  EXPECT_EQ(figure_input_value(a, "big"), std::nullopt);
  // With a values list, the solved symbol is not taken from the answer's value.
  EXPECT_EQ(figure_input_value(a, "y"), std::nullopt);
  // Emptying the values list opens the last fallback: y is the solved symbol, so the answer's own
  // value 9 is used, but only while it is finite.
  a.values.clear();
  EXPECT_EQ(figure_input_value(a, "y"), 9.0);
  a.value = std::numeric_limits<double>::infinity();
  EXPECT_EQ(figure_input_value(a, "y"), std::nullopt);
}

TEST_F(KitFixture, ReplacementsOverwriteOrAppendAndTheLastOneWins) {
  // x is given twice, as a double and as an integer. The later 5 must win, giving y = 10; the
  // first would give 2, and the request's own 3 would give 6. Both replacements belong to one
  // solve and count once.
  const auto sampled = sample_capability(context, {{"x", InputValue{1.0}}, {"x", InputValue{std::int64_t{5}}}});
  ASSERT_TRUE(sampled.has_value());
  EXPECT_EQ(figure_value(*sampled, "y"), 10.0);
  EXPECT_EQ(context.evaluation_count, 1u);
  EXPECT_EQ(inputs.size(), 2u);  // the request's own inputs are untouched
  // A refusal is no sample but still counts.
  EXPECT_FALSE(sample_capability(context, {{"x", InputValue{-1.0}}}).has_value());
  EXPECT_EQ(context.evaluation_count, 2u);
}

TEST_F(KitFixture, TheLimitStopsSamplingWithoutSolving) {
  // Leaves room for exactly one more evaluation. An empty replacement list still costs one, after
  // which both sampling functions refuse because they share the count, and the refused calls do
  // not raise it.
  context.evaluation_count = context.evaluation_limit - 1;
  EXPECT_TRUE(sample_capability(context, {}).has_value());
  EXPECT_EQ(context.evaluation_count, context.evaluation_limit);
  EXPECT_FALSE(sample_capability(context, {}).has_value());
  EXPECT_FALSE(sample_capability_with(context, "kit_double", inputs).has_value());
  EXPECT_EQ(context.evaluation_count, context.evaluation_limit);
}

TEST_F(KitFixture, SamplingAnotherCapabilityUsesOnlyTheGivenInputs) {
  // The arrangement is left out although the context's inputs have it. The sample fails, which
  // shows that nothing is borrowed from the request, and the final count of 2 shows the failed
  // attempt was charged.
  EXPECT_FALSE(sample_capability_with(context, "kit_double", {{"x", InputValue{1.0}}}).has_value());
  const auto other = sample_capability_with(context, "kit_double",
                                            {{"x", InputValue{1.5}}, {"arrangement", InputValue{std::string("counterflow")}}});
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(figure_value(*other, "y"), 3.0);
  EXPECT_EQ(context.evaluation_count, 2u);
}

TEST_F(KitFixture, FiguresCarryTheSlugTheSiValueAndTheInputs) {
  const Figure fig = make_figure(context, "sweep", "Doubling", "A line.", "<g/>", 200);
  EXPECT_EQ(fig.slug, "kit-double-sweep");
  EXPECT_EQ(fig.kind, "sweep");
  EXPECT_NE(fig.svg.find("\"tqm-kit-double-sweep-t\""), std::string::npos) << fig.svg.substr(0, 300);
  // The value is the solved one, 2·3 m = 6 m, and the inputs appear as the user typed them, so
  // "Parallel" keeps its capital.
  EXPECT_EQ(fig.caption, "A line. In SI units: y = 6 m. Your inputs: x = 3 m, arrangement = Parallel.");
  // A caption that shows the value already gets no sentence; unit "1" is not written.
  answer.value = 25.3;
  answer.unit = "1";
  EXPECT_EQ(make_figure(context, "k", "t", "Peak at 25.3.", "", 100).caption,
            "Peak at 25.3. Your inputs: x = 3 m, arrangement = Parallel.");
  // An empty caption line leaves the leading space of the appended sentence in place.
  EXPECT_EQ(make_figure(context, "k", "t", "", "", 100).caption,
            " In SI units: y = 25.3. Your inputs: x = 3 m, arrangement = Parallel.");
}

TEST(InputsSummary, ShowsEightInputsShortenedAndListsAsPlaceholders) {
  SolveInputs many;
  for (int i = 0; i < 10; ++i) many.emplace_back("v" + std::to_string(i), InputValue{std::int64_t{i}});
  // Forty characters once joined: the cut falls within the run of spaces, and the expected text
  // has the dots directly after the last "a", so trailing blanks are dropped before they are
  // added. Of the ten inputs, v8 and v9 are left out without a mark.
  many[1].second = InputValue{std::string(20, 'a') + "     " + std::string(15, 'b')};
  many[2].second = json_to_input(*json::parse("[1, 2]").value);
  many[3].second = InputValue{0.1};
  many[4].second = json_to_input(*json::parse("true").value);
  EXPECT_EQ(inputs_summary(many), " Your inputs: v0 = 0, v1 = aaaaaaaaaaaaaaaaaaaa..., v2 = (list), v3 = 0.1, "
                                  "v4 = true, v5 = 5, v6 = 6, v7 = 7.");
  EXPECT_EQ(inputs_summary({}), "");
  EXPECT_EQ(json_value_text(json_to_input(*json::parse("null").value)), std::nullopt);
}

TEST_F(KitFixture, ArrangementIsTheDeclaredChoice) {
  // The result is the pack's spelling, not the user's. A text that is not among the declared
  // choices, or an input that is absent, gives no arrangement.
  EXPECT_EQ(arrangement_choices(context), "parallel");
  inputs[1].second = InputValue{std::string("crossflow")};
  EXPECT_EQ(arrangement_choices(context), std::nullopt);
  inputs.pop_back();
  EXPECT_EQ(arrangement_choices(context), std::nullopt);
  context.key = "not_a_procedure";
  EXPECT_EQ(arrangement_choices(context), std::nullopt);
}

}  // namespace
}  // namespace tq
