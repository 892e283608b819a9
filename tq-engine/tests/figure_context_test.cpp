// The generic figure context read from a base answer: followed results, category, the note at
// the stated point, the declared inputs, the phrase of one result, and the input override.
#include <gtest/gtest.h>

#include "figure_fixture.h"
#include "figures_context.h"
#include "figures_labels.h"
#include "generic_fixture.h"

namespace {

using namespace tq;
using generic_fixture::out;

// Sets just the outcome and the target, which is enough for these tests; the remaining members
// keep their defaults.
Answer answer_with_target(std::optional<std::string> target) {
  Answer a;
  a.outcome = "SOLVED";
  a.target = std::move(target);
  return a;
}

GenericFigureContext context_of(std::vector<OutputEntry> outputs, std::string primary, const SolveInputs& inputs = {}) {
  // A key that names nothing: the primary name is the answer's target.
  return build_generic_figure_context(figure_fixture::model(), "unknown", answer_with_target(std::move(primary)),
                                      std::move(outputs), inputs);
}

// Writes a plain number as its name and a list element as "name#index", so "v#0" and a scalar "v"
// can't be mistaken for each other in the expected lists.
std::vector<std::string> followed_texts(const GenericFigureContext& c) {
  std::vector<std::string> out;
  for (const FollowedKey& k : c.followed) out.push_back(k.name + (k.index ? "#" + std::to_string(*k.index) : ""));
  return out;
}

using Texts = std::vector<std::string>;

// The lead comes first in the result, then the outputs that may share an axis with it, in output
// order. Each case changes one condition, and its first member is printed when the case fails.
TEST(GenericFigureContext, FollowedResultsShareTheLeadsUnitAndScale) {
  struct Case {
    const char* what;
    std::vector<OutputEntry> outputs;
    std::string primary;
    Texts followed;
  };
  // The two ratio cases bracket the scale limit: 5000 / 200 = 25 is followed, 7000 / 200 = 35 is
  // not, and Q drops out in both because its unit differs. A lead of unit "1" or of value 0 is
  // followed alone. With c as lead, a and b fill the remaining places and d is left over, so
  // scalars stop at three. Lists follow their own elements instead: five numbers give the first
  // four indices, while seven numbers, or a text among them, give nothing.
  const std::vector<Case> cases = {
      {"ratio 25", {out("P", "200", "Pa"), out("F", "5000", "Pa"), out("Q", "3", "m^3/s")}, "P", {"P", "F"}},
      {"ratio 35", {out("P", "200", "Pa"), out("F", "7000", "Pa"), out("Q", "3", "m^3/s")}, "P", {"P"}},
      {"plain unit lead", {out("n", "2", "1"), out("m", "3", "1")}, "n", {"n"}},
      {"lead is the primary", {out("a", "1", "m"), out("b", "2", "m"), out("c", "3", "m"), out("d", "4", "m")},
       "c", {"c", "a", "b"}},
      {"zero value", {out("a", "0", "m"), out("b", "2", "m")}, "a", {"a"}},
      {"first numeric when no primary", {out("t", "\"x\""), out("b", "2", "m")}, "zz", {"b"}},
      {"list primary", {out("v", "[1,2,3,4,5]")}, "v", {"v#0", "v#1", "v#2", "v#3"}},
      {"short list primary", {out("v", "[1,2]")}, "v", {"v#0", "v#1"}},
      {"list of seven", {out("v", "[1,2,3,4,5,6,7]")}, "v", {}},
      {"list with a text", {out("v", "[1,\"a\"]")}, "v", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(followed_texts(context_of(c.outputs, c.primary)), c.followed) << c.what;
}

// x_exact and formula are texts passed over because of their names, and n is a number, so the
// choice falls on regime. Its value is the boolean true, which shows that a yes/no result counts
// as a category too. Without regime nothing qualifies and the member stays empty.
TEST(GenericFigureContext, CategoryOutputIsTheFirstShortTextThatIsNotAFormOrExact) {
  EXPECT_EQ(context_of({out("x_exact", "\"yes\""), out("formula", "\"a+b\""), out("n", "3"), out("regime", "true")}, "n")
                .category_output,
            "regime");
  EXPECT_FALSE(context_of({out("x_exact", "\"yes\""), out("formula", "\"a\""), out("n", "3")}, "n").category_output);
}

// The note begins with the lead's phrase and adds a second one only when the pair is short enough.
// The allowed length depends on the kinds of the two results, so each pair below is sized to fall
// on a chosen side of its limit.
TEST(GenericFigureContext, MarkerNoteJoinsShortPhrases) {
  EXPECT_EQ(context_of({out("P", "200", "Pa"), out("regime", "\"laminar\"")}, "P").marker_note,
            "P = 200 Pa;  regime = laminar");
  // 30 + 30 characters: above 55, so the number's phrase stays alone.
  const std::string a26(26, 'a');
  // "P = " is 4 characters, so with 26 letters each phrase is exactly 30 long.
  const std::string b26(26, 'b');
  EXPECT_EQ(context_of({out("P", "\"" + a26 + "\""), out("Q", "\"" + b26 + "\"")}, "P").marker_note, "P = " + a26);
  // A list lead and a number: 30 + 30 characters are joined (below 61).
  const std::string u19(19, 'u');
  // "P = [1, 2] " is 11 characters and "Q = 5 " is 6, so units of 19 and 24 letters bring both
  // phrases to 30.
  const std::string u24(24, 'v');
  EXPECT_EQ(context_of({out("P", "[1,2]", u19), out("Q", "5", u24)}, "P").marker_note,
            "P = [1, 2] " + u19 + ";  Q = 5 " + u24);
  // Two numbers of 8 + 24 = 32 characters each make 64 together, which is too long to join, so the
  // lead's phrase is left alone.
  const std::string long_unit(24, 'u');
  EXPECT_EQ(context_of({out("P", "1.5", long_unit), out("Q", "2.5", long_unit)}, "P").marker_note,
            "P = 1.5 " + long_unit);
  // A text lead and a number: the pair is joined when short, reversed when long.
  EXPECT_EQ(context_of({out("kind", "\"laminar\""), out("Re", "1234.5678")}, "kind").marker_note,
            "kind = laminar;  Re = 1235");
  // "kind = " and 48 letters make 55 characters, and the number's phrase adds 20. The number then
  // goes first, so that the cut at 64 falls on the long text and not on the value.
  const std::string long_text(48, 'x');
  EXPECT_EQ(context_of({out("kind", "\"" + long_text + "\""), out("Re", "1234.5678", std::string(10, 'r'))}, "kind")
                .marker_note,
            shorten_text("Re = 1235 " + std::string(10, 'r') + ";  kind = " + long_text, 64));
  // An object without re and im has no phrase, which leaves the note empty.
  EXPECT_EQ(context_of({out("n", "{\"a\":1}")}, "n").marker_note, "");
}

TEST(GenericFigureContext, OutputPhrases) {
  struct Case {
    OutputEntry entry;
    std::optional<std::string> phrase;
  };
  // Numbers are rounded to four significant digits, and the unit "1" is not printed. A complex
  // value needs both parts as numbers and is written without its unit. Lists show four elements
  // and then "...", but an empty list has no phrase. Texts stop at 48 characters: the 49 here give
  // nothing, while the marker note test still prints one of 48.
  const std::vector<Case> cases = {
      {out("v", "3.14159", "m/s"), "v = 3.142 m/s"},
      {out("n", "1000000", "1"), "n = 1e+06"},
      {out("z", "{\"re\":1,\"im\":-2}", "m"), "z = 1 - 2i"},
      {out("z", "{\"re\":0,\"im\":3}"), "z = 0 + 3i"},
      {out("z", "{\"re\":1}"), std::nullopt},
      {out("z", "{\"re\":\"1\",\"im\":2}"), std::nullopt},
      {out("u", "[1,2,3,4,5]", "m"), "u = [1, 2, 3, 4, ...] m"},
      {out("u", "[1.23456,2]"), "u = [1.235, 2]"},
      {out("u", "[]"), std::nullopt},
      {out("ok", "false"), "ok = no"},
      {out("name", "\"" + std::string(49, 'x') + "\""), std::nullopt},
      {out("n", "null"), std::nullopt},
  };
  // The message prints the entry's JSON value because several cases share a name.
  for (const Case& c : cases) EXPECT_EQ(output_phrase(c.entry), c.phrase) << json::write(c.entry.value);
}

// A procedure takes its specs from its declared inputs, a relation from its variables. The members
// a relation can't supply, such as the declaration, stay empty.
TEST(GenericFigureContext, InputSpecsOfProceduresAndRelations) {
  const Answer solved = answer_with_target("P");
  const GenericFigureContext churn =
      build_generic_figure_context(figure_fixture::model(), "churn", solved, {out("P", "1", "Pa")}, {});
  EXPECT_EQ(churn.primary_name, "P");
  ASSERT_EQ(churn.input_specs.size(), 2u);
  const InputSpec& work = churn.input_specs[0];
  EXPECT_EQ(work.name, "work");
  EXPECT_EQ(work.label, "operations to count");
  // The fixture declares this input with kind "ratio"; the spec reports the form of the value
  // instead, and the ratio shows up as unit "1".
  EXPECT_EQ(work.kind, "number");
  EXPECT_EQ(work.unit, "1");
  EXPECT_EQ(work.lower, 0.0);
  EXPECT_EQ(work.upper, 1e6);
  EXPECT_TRUE(work.declaration);
  EXPECT_EQ(churn.input_specs[1].kind, "choice");
  EXPECT_EQ(churn.input_specs[1].choices, (Texts{"fast", "slow"}));

  const GenericFigureContext gauge =
      build_generic_figure_context(figure_fixture::model(), "gauge", solved, {out("P", "1", "Pa")}, {});
  // The relation's variables include P, although P is also the target here. The size is asserted
  // first because index 3 is read below.
  ASSERT_EQ(gauge.input_specs.size(), 4u);
  EXPECT_EQ(gauge.input_specs[0].name, "P");
  EXPECT_EQ(gauge.input_specs[0].lower, 0.0);
  EXPECT_EQ(gauge.input_specs[0].unit, "Pa");
  EXPECT_EQ(gauge.input_specs[3].label, "depth below the surface");
  EXPECT_FALSE(gauge.input_specs[3].declaration);
  EXPECT_FALSE(gauge.input_specs[3].upper);
  EXPECT_EQ(gauge.primary_name, "P");  // the answer's target

  // With a key the model doesn't know and no target, the build still succeeds and the specs are
  // empty.
  EXPECT_TRUE(build_generic_figure_context(figure_fixture::model(), "unknown", answer_with_target(std::nullopt), {}, {})
                  .input_specs.empty());
}

TEST(GenericFigureContext, OverrideInputChangesEveryEntryOfTheNameOnly) {
  // The name a appears twice with different types, so that replacing just the first match, or
  // keeping the old type, would be noticed.
  const SolveInputs inputs = {{"a", InputValue{std::int64_t{1}}}, {"b", InputValue{2.5}}, {"a", InputValue{std::string("x")}}};
  const SolveInputs changed = override_input(inputs, "a", "3 m");
  ASSERT_EQ(changed.size(), 3u);
  EXPECT_EQ(std::get<std::string>(changed[0].second.v), "3 m");
  EXPECT_EQ(std::get<double>(changed[1].second.v), 2.5);
  EXPECT_EQ(std::get<std::string>(changed[2].second.v), "3 m");
  // A name that isn't among the inputs is not appended: the size stays 3.
  EXPECT_EQ(override_input(inputs, "c", "1").size(), 3u);
}

// The steps depend on each other: the base solve runs before the undeclared input is added, and
// the three sampled solves use up a budget of three.
TEST(GenericFigureContext, BuildersSeeDeclaredInputsAndSampleThroughTheBudget) {
  SolveInputs inputs = {{"work", InputValue{std::int64_t{5}}}, {"mode", InputValue{std::string("slow")}}};
  const Answer base = solve_capability(figure_fixture::model(), "churn", inputs, std::nullopt);
  // No input of churn has this name. It joins after the base solve, so the base answer is solved
  // while the context sees three inputs.
  inputs.emplace_back("extra", InputValue{json::Value(true)});
  ASSERT_EQ(base.outcome, "SOLVED") << base.message;
  GenericFigureContext c = build_generic_figure_context(figure_fixture::model(), "churn", base,
                                                        answer_outputs(figure_fixture::model(), "churn", base), inputs);
  const GenericFigureData data = generic_figure_data(c);
  ASSERT_EQ(data.inputs.size(), 3u);
  EXPECT_EQ(data.inputs[0].text, "5");
  EXPECT_TRUE(data.inputs[1].declared);
  ASSERT_TRUE(data.inputs[1].coerced);
  EXPECT_EQ(std::get<CoercedInput::Text>(data.inputs[1].coerced->value).value, "slow");
  // An undeclared input is still listed, but without a kind; its text is the JSON form of its
  // value.
  EXPECT_FALSE(data.inputs[2].kind);
  EXPECT_EQ(data.inputs[2].text, "true");

  // Without a budget the sampler refuses from the start and a solve returns nothing.
  FigureSampler without_budget = figure_sampler(c);
  EXPECT_TRUE(without_budget.refuses());
  EXPECT_FALSE(without_budget.solve({}));

  // The 3 is the number of evaluations allowed, and the last argument turns the clock off, so
  // elapsed time can't change the outcome.
  FigureBudget budget = make_figure_budget(figure_fixture::model(), "churn", std::nullopt, 3, std::nullopt, false);
  set_base_cost(budget, 2000);
  // The context keeps a pointer, so the budget must outlive it. The sampler is made again after
  // this, since the earlier one was taken without a budget.
  c.budget = &budget;
  FigureSampler sampler = figure_sampler(c);
  EXPECT_EQ(sampler.evaluations_left(), 3u);
  // The undeclared extra input makes this solve fail, yet the evaluation is counted.
  EXPECT_FALSE(sampler.solve({{"work", "40"}}));
  EXPECT_EQ(budget.evaluation_count, 1u);
  // Removing extra from the caller's own vector is enough to make the next solve succeed: the
  // context refers to these inputs and holds no copy, so they must stay alive while the sampler is
  // used.
  inputs.pop_back();
  const auto sampled = sampler.solve({{"work", "40"}});
  ASSERT_TRUE(sampled);
  // run_churn returns 200 + work for P, hence 240 with the override and not the 205 of the base
  // inputs.
  EXPECT_EQ(json::write((*sampled)[0].value), "240.0");
  EXPECT_FALSE(sampler.solve({{"work", "many"}}));
  // The solves with extra, with 40 and with the unreadable "many" took one evaluation each: 3 - 3
  // = 0.
  EXPECT_EQ(sampler.evaluations_left(), 0u);
}

}  // namespace
