// Which quantity of a request the curve figures sweep: numbers read out of what was typed, swept
// values written back in the same form, the candidates collected from each kind of input, and
// their probing and ranking through the figure budget and the solve core.
#include <gtest/gtest.h>

#include "figures_candidates.h"
#include "sweep_fixture.h"

using namespace tq;
using sweep_fixture::calls;
using sweep_fixture::flag;
using sweep_fixture::request;
using sweep_fixture::text;

namespace {

// Checks the sweep choice in three stages: writing a swept value back into the inputs, collecting
// candidates, and ranking them. The first two stages work on hand-made candidates and specs and
// solve nothing. The ranking tests build a Request, pass its context and data to
// rank_sweep_candidates, and then look at the order, the outputs followed and, in some cases, the
// values logged by calls(). That log belongs to the latest Request, so it has to be read before
// another one is made.
std::string text_at(const SolveInputs& inputs, std::string_view name) {
  // std::get throws for an input that is not text, so this helper suits only names whose value was
  // made with text().
  for (const auto& [n, v] : inputs)
    if (n == name) return std::get<std::string>(v.v);
  return "<absent>";
}

// Returns the phrases, not the name fields, because entries of one list share a name and differ
// only in the phrase, as in "w, entry 1" and "w, entry 2".
std::vector<std::string> names_of(const std::vector<SweepCandidate>& cs) {
  std::vector<std::string> out;
  for (const SweepCandidate& c : cs) out.push_back(c.phrase);
  return out;
}

// Without a type the spec carries no procedure declaration. Tests that need a vector, matrix or
// edges input pass the type as well as the kind.
InputSpec spec(std::string name, std::string kind, std::string type = "") {
  InputSpec s;
  s.name = name;
  s.label = name;
  s.kind = kind;
  if (!type.empty()) {
    ProcedureInput declared;
    declared.symbol = name;
    declared.kind = "number";
    declared.type = type;
    s.declaration = declared;
  }
  return s;
}

// The candidates a request of these declared inputs offers, before any probing.
std::vector<SweepCandidate> collected(std::vector<InputSpec> specs, const SolveInputs& inputs) {
  // This context has no budget and no base answer, so collection has to work from the specs and
  // the typed inputs alone.
  GenericFigureContext context;
  context.input_specs = std::move(specs);
  // Only the address is stored. A braced list written in the call lives until the full expression
  // ends, which is long enough because the context is gone when this function returns.
  context.request_inputs = &inputs;
  return collect_sweep_candidates(context, generic_figure_data(context));
}

// Counts up from 1: numbers_text(3) gives "1, 2, 3".
std::string numbers_text(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += (i ? ", " : "") + std::to_string(i + 1);
  return s;
}

// Entry values are row plus column, counted from 0: matrix_text(2, 2) gives "0 1; 1 2".
std::string matrix_text(std::size_t rows, std::size_t cols) {
  std::string s;
  for (std::size_t r = 0; r < rows; ++r) {
    if (r) s += "; ";
    for (std::size_t c = 0; c < cols; ++c) s += (c ? " " : "") + std::to_string(r + c);
  }
  return s;
}

}  // namespace

// [1] Swept values written back -----------------------------------------------------------------

TEST(SweptValues, WrittenAsTheUserWouldHaveTypedThem) {
  SweepCandidate in_text;
  in_text.name = "s";
  // The range 5 to 7 covers the two characters of "12"; the end is exclusive. Only that stretch is
  // replaced, and the words around it stay.
  in_text.text_number = TextNumber{"take 12 steps", 5, 7};
  SweepCandidate matrix_entry;
  matrix_entry.name = "s";
  matrix_entry.entry = 1;
  // The index runs through the matrix row by row from 0. With two columns, index 1 is row 1,
  // column 2, so writing 5 changes 1 2; 3 4 into 1 5; 3 4.
  matrix_entry.entry_index = 1;
  matrix_entry.matrix_columns = 2;
  matrix_entry.list_values = {1, 2, 3, 4};
  SweepCandidate list_entry;
  list_entry.name = "s";
  list_entry.entry = 1;
  list_entry.list_values = {1, 2, 3};
  SweepCandidate celsius;
  celsius.name = "s";
  celsius.typed_unit = "degC";
  SweepCandidate plain;
  plain.name = "s";
  SweepCandidate count;
  count.name = "s";
  count.integer = true;

  // The two halves pin the rounding of whole numbers: 14.5 becomes 15 and -2.5 becomes -3, so
  // halves go away from zero; rounding to even would give 14 and -2. Other values keep a decimal,
  // as in "25.0".
  const struct {
    const SweepCandidate* c;
    double x;
    const char* written;
  } cases[] = {{&in_text, 14.5, "take 15 steps"}, {&matrix_entry, 5, "1.0 5.0; 3.0 4.0"}, {&list_entry, 0.5, "0.5, 2.0, 3.0"},
               {&celsius, 25, "25.0 degC"},       {&plain, 25, "25.0"},                 {&count, -2.5, "-3"}};
  // The neighbours on both sides show that only the named input changes and that the order of the
  // inputs is kept. The flag b is checked by name only, since it holds no text.
  const SolveInputs inputs = {{"a", text("1")}, {"s", text("old")}, {"b", flag(true)}};
  for (const auto& k : cases) {
    const SolveInputs swept = inputs_with_swept_value(inputs, *k.c, k.x);
    ASSERT_EQ(swept.size(), 3u);
    EXPECT_EQ(text_at(swept, "s"), k.written);
    EXPECT_EQ(text_at(swept, "a"), "1");
    EXPECT_EQ(swept[2].first, "b");
  }
}

TEST(SweptValues, NumbersThatNameNetworkNodesAreNotSwept) {
  // A stated 3 is held back for the number r and the vector w when the network has a node "3", but
  // not for the integer k. A value that is not whole, such as 3.5, passes even though a node has
  // that very name.
  const std::vector<InputSpec> specs = {spec("r", "number"), spec("k", "integer"), spec("w", "vector", "vector")};
  SweepCandidate c;
  c.stated = 3;
  c.name = "r";
  EXPECT_TRUE(not_a_node_name({"A", "B", "C"}, specs, c));
  EXPECT_FALSE(not_a_node_name({"A", "3"}, specs, c));
  c.name = "w";
  EXPECT_FALSE(not_a_node_name({"3"}, specs, c));
  c.name = "k";
  EXPECT_TRUE(not_a_node_name({"3"}, specs, c));
  c.name = "r";
  c.stated = 3.5;
  EXPECT_TRUE(not_a_node_name({"3", "3.5"}, specs, c));
}

// [2] Collection --------------------------------------------------------------------------------

TEST(SweepCollection, WholeNumbersInsideTexts) {
  // The 3.5 is neither taken nor split into 3 and 5. A hyphen separates numbers, so 555-1234 gives
  // two, and the 77 after them is left out. Four digits are accepted, seven are not.
  const struct {
    const char* typed;
    std::vector<double> found;
  } cases[] = {{"10 items at 3.5 each", {10}},
               {"555-1234 and 77", {555, 1234}},
               {"call 1234567", {}},
               {"A = 1, B = 0", {}},
               {"no digits", {}}};
  for (const auto& k : cases) {
    const auto cs = collected({spec("s", "text")}, {{"s", text(k.typed)}});
    std::vector<double> found;
    for (const SweepCandidate& c : cs) {
      found.push_back(c.stated);
      EXPECT_TRUE(c.integer && c.text_number && c.lower == 0.0);
    }
    EXPECT_EQ(found, k.found) << k.typed;
  }
  // With a single number the phrase quotes the whole text, and the range 5 to 7 is the one that
  // writing back needs.
  const auto cs = collected({spec("s", "text")}, {{"s", text("take 12 steps")}});
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0].phrase, "the number 12 in s (take 12 steps)");
  EXPECT_EQ(cs[0].text_number->start, 5u);
  EXPECT_EQ(cs[0].text_number->end, 7u);
}

TEST(SweepCollection, NumbersIntegersListsAndMatrices) {
  InputSpec length = spec("L", "number");
  length.label = "pipe length";
  length.unit = "m";
  length.lower = 0.0;
  // Only L survives: a whole number typed with a unit, "12 kg", is not offered, and "other" has no
  // spec. The typed mm takes precedence over the declared m.
  const auto numbers = collected({length, spec("k", "integer")},
                                 {{"L", text("2.5 mm")}, {"k", text("12 kg")}, {"other", text("4")}});
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(numbers[0].phrase, "pipe length");
  EXPECT_EQ(numbers[0].typed_unit, "mm");
  EXPECT_EQ(numbers[0].unit, "mm");
  EXPECT_EQ(numbers[0].lower, 0.0);
  // With no unit typed, the declared one is used.
  EXPECT_EQ(collected({length}, {{"L", text("3")}})[0].unit, "m");
  EXPECT_EQ(collected({spec("k", "integer")}, {{"k", text("12")}}).size(), 1u);

  // A list of 65 entries is too long to be offered at all, while one of 10 gives just its first
  // six. For matrices 20 by 20, or 400 entries, still gives the first four, and 21 by 20, or 420,
  // gives none.
  EXPECT_TRUE(collected({spec("w", "vector", "vector")}, {{"w", text(numbers_text(65))}}).empty());
  EXPECT_EQ(names_of(collected({spec("w", "vector", "vector")}, {{"w", text(numbers_text(10))}})),
            (std::vector<std::string>{"w, entry 1", "w, entry 2", "w, entry 3", "w, entry 4", "w, entry 5", "w, entry 6"}));
  EXPECT_EQ(names_of(collected({spec("M", "matrix", "matrix")}, {{"M", text(matrix_text(20, 20))}})),
            (std::vector<std::string>{"M, row 1 column 1", "M, row 1 column 2", "M, row 1 column 3", "M, row 1 column 4"}));
  EXPECT_TRUE(collected({spec("M", "matrix", "matrix")}, {{"M", text(matrix_text(21, 20))}}).empty());
  // A matrix only counts when nothing else does.
  EXPECT_EQ(names_of(collected({spec("M", "matrix", "matrix"), spec("k", "integer")},
                               {{"M", text(matrix_text(2, 2))}, {"k", text("3")}})),
            (std::vector<std::string>{"k"}));
}

TEST(SweepCollection, WholeInputsFirstThenRoomForEntries) {
  std::vector<InputSpec> specs;
  SolveInputs inputs;
  // Three plain numbers and five texts with two numbers apiece make 13 possible candidates for ten
  // places. The numbers take places 0 to 2 and the texts fill the other seven: t0 to t2 use six,
  // and t3 gets one, its first number, 13.
  for (int i = 0; i < 3; ++i) {
    specs.push_back(spec("n" + std::to_string(i), "number"));
    inputs.push_back({"n" + std::to_string(i), text("1")});
  }
  for (int i = 0; i < 5; ++i) {
    specs.push_back(spec("t" + std::to_string(i), "text"));
    inputs.push_back({"t" + std::to_string(i), text("from 1" + std::to_string(i) + " to 2" + std::to_string(i))});
  }
  const auto cs = collected(specs, inputs);
  ASSERT_EQ(cs.size(), 10u);
  EXPECT_EQ(cs[2].name, "n2");
  EXPECT_EQ(cs[9].name, "t3");
  EXPECT_EQ(cs[9].stated, 13);

  // Seven more numbers bring the whole inputs to ten. They fill the list although their specs come
  // after those of the texts.
  for (int i = 3; i < 10; ++i) {
    specs.push_back(spec("n" + std::to_string(i), "number"));
    inputs.push_back({"n" + std::to_string(i), text("1")});
  }
  for (const SweepCandidate& c : collected(specs, inputs)) EXPECT_EQ(c.name[0], 'n');
}

TEST(SweepCollection, NodeNamesOfANetworkAreLeftOut) {
  // The links name the nodes 1, 3 and B, so the 3 typed for r is taken as a node name, while the
  // integer k keeps the same value.
  const auto cs = collected({spec("links", "edges", "edges"), spec("r", "number"), spec("k", "integer")},
                            {{"links", text("1-3, 3-B")}, {"r", text("3")}, {"k", text("3")}});
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0].name, "k");
}

// [3] Probing and ranking through the solve core -----------------------------------------------

TEST(SweepRanking, StrongestFirstAndInputsThatMoveNothingDropped) {
  // q grows with the square of d but only in proportion to n, so d comes first. len and sealed
  // change nothing, and material, a choice, is not ranked although copper would triple q.
  auto r = request("sw_pipe", {{"d", text("0.5 m")}, {"n", text("2")}, {"len", text("3 m")}, {"sealed", flag(true)},
                               {"material", text("steel")}});
  const std::vector<SweepCandidate> ranked = rank_sweep_candidates(r->context, r->data());
  ASSERT_EQ(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].name, "d");
  EXPECT_EQ(ranked[1].name, "n");
  for (const SweepCandidate& c : ranked) {
    ASSERT_EQ(c.followed.size(), 1u);
    EXPECT_EQ(c.followed[0].name, "q");
    EXPECT_EQ(c.text_output, "regime");
    EXPECT_FALSE(c.wide || c.walk || c.step || c.log);
  }
  EXPECT_EQ(ranked[0].typed_unit, "m");
}

TEST(SweepRanking, ACategoryChangeAloneIsAnEffect) {
  // x = 4 lies just below the switch point 5. The output y stays at 7, so nothing numeric is
  // followed and the candidate is kept for its text output alone.
  auto r = request("sw_switch", {{"x", text("4")}});
  const std::vector<SweepCandidate> ranked = rank_sweep_candidates(r->context, r->data());
  ASSERT_EQ(ranked.size(), 1u);
  EXPECT_TRUE(ranked[0].followed.empty());
  EXPECT_EQ(ranked[0].text_output, "state");
}

TEST(SweepRanking, ZeroIsProbedOnAFixedScale) {
  auto r = request("sw_gap", {{"x", text("0")}});
  const std::vector<SweepCandidate> ranked = rank_sweep_candidates(r->context, r->data());
  ASSERT_EQ(ranked.size(), 1u);
  // Steps in proportion to the stated value would all be 0 here, so the probes sit at fixed
  // distances, the lower one first. Both give y = 0.25 against 0 at the base.
  EXPECT_EQ(calls(), (std::vector<double>{-0.5, 0.5}));
}

TEST(SweepRanking, FewEvaluationsKeepTheFirstCandidateUnprobed) {
  // Two evaluations left after the base solve: a large integer gets a few explicit positions.
  auto count = request("sw_count", {{"n", text("40")}}, 3);
  // The limit of 3 was reduced by one for the base solve.
  ASSERT_EQ(evaluations_left(count->budget), 2u);
  const auto ranked = rank_sweep_candidates(count->context, count->data());
  ASSERT_EQ(ranked.size(), 1u);
  // The positions start in the middle of the range up to 40, then take 10 and 30, so even the
  // first few are spread out. They stay between the declared minimum 1 and the stated 40.
  EXPECT_EQ(ranked[0].values, (std::vector<double>{20, 10, 30, 5, 15, 3, 35, 1}));
  EXPECT_EQ(ranked[0].log, 1);
  // No solve was spent on probing, which leaves both remaining evaluations for the curve.
  EXPECT_TRUE(calls().empty());

  auto gap = request("sw_gap", {{"x", text("2")}}, 6);
  ASSERT_EQ(evaluations_left(gap->budget), 5u);
  const auto near = rank_sweep_candidates(gap->context, gap->data());
  ASSERT_EQ(near.size(), 1u);
  // The expected values are written as products so that they match to the last bit. The upper one,
  // 2.6, falls in the band that sw_gap refuses, and the candidate is kept all the same.
  EXPECT_EQ(near[0].values, (std::vector<double>{0.7 * 2, 1.3 * 2}));
  ASSERT_EQ(near[0].followed.size(), 1u);

  // The base solve uses the only evaluation, yet the candidate is still returned.
  auto nothing = request("sw_gap", {{"x", text("2")}}, 1);
  EXPECT_EQ(rank_sweep_candidates(nothing->context, nothing->data()).size(), 1u);
}
