// Computing a capability: the request text the engine receives, reading its answer back into
// rows, and a worked example computed end to end with its figures.
#include <gtest/gtest.h>

#include "app_test_support.h"

#include "compute.h"
#include "engine.h"
#include "figure_images.h"
#include "json.h"

namespace velkor {
namespace {

// Builds one form row. The meaning is made from input.symbol because the parameter has been moved
// from by then, and it is derived from the symbol so that a test can tell which row a meaning came
// from.
InputRow row(std::string symbol, std::string si_unit, std::string value, std::string unit = "",
             std::string type = "number") {
  InputRow input;
  input.symbol = std::move(symbol);
  input.meaning = "meaning of " + input.symbol;
  input.si_unit = std::move(si_unit);
  input.type = std::move(type);
  input.value = std::move(value);
  input.unit = std::move(unit);
  return input;
}

// The target decides whether the form counts as a formula: without one, formula is false and both
// target fields stay empty.
CapabilityForm form_of(std::vector<InputRow> inputs, std::optional<std::string> target) {
  CapabilityForm form;
  form.id = "k";
  form.inputs = std::move(inputs);
  form.target = target;
  form.example_target = target;
  form.model = "thermofluids";
  form.formula = target.has_value();
  return form;
}

// Every row tests one rule. The value and unit of "a" are trimmed and joined to "2 mm"; "b" and
// "c" lose their units because their SI unit is "1" or empty; "d" is blank and "t" is the target,
// so both are left out.
TEST(ComputeRequest, CompactTextInFormOrderWithoutBlanksOrTarget) {
  const CapabilityForm form = form_of({row("a", "m", "  2 ", " mm "), row("b", "1", "3", "kg"), row("c", "", "4", "x"),
                                       row("d", "m", "   ", "m"), row("t", "K", "9", "K"), row("e", "1", "+007"),
                                       row("f", "1", "-000"), row("g", "1", "1e3"), row("h", "1", "2,5"),
                                       row("flag", "1", "TRUE", "", "boolean")},
                                      "t");
  const SolveRequest request = build_solve_request(form);
  // Values go to the engine as strings in the user's own spelling, so "+007" and "2,5" pass
  // unchanged. Only the inputs kept for the explanation are turned into typed values.
  EXPECT_EQ(request.text,
            R"({"key":"k","inputs":{"a":"2 mm","b":"3","c":"4","e":"+007","f":"-000","g":"1e3","h":"2,5","flag":"TRUE"},"target":"t"})");

  // Dereferences the lookup unchecked, so it may be used only for symbols that the request must
  // contain.
  const auto value = [&](const char* symbol) { return *request.explain_inputs.get(symbol)->get("value"); };
  // The plus sign and leading zeros go, leaving 7; in the next line "-000" shrinks to "-0" with
  // its sign kept.
  EXPECT_EQ(value("e"), tq::json::Value(tq::json::Number{"7"}));
  EXPECT_EQ(value("f"), tq::json::Value(tq::json::Number{"-0"}));
  // Only the numeric value of "1e3" is pinned, not its spelling, hence the comparison as a double.
  // The type is asserted first because the conversion needs a number.
  ASSERT_TRUE(value("g").is_number());
  EXPECT_EQ(value("g").to_f64(), 1000.0);
  // A decimal comma does not make a number, so the text is kept as it was typed.
  EXPECT_EQ(value("h"), tq::json::Value("2,5"));
  EXPECT_EQ(value("flag"), tq::json::Value(true));
  EXPECT_EQ(*request.explain_inputs.get("a")->get("unit"), tq::json::Value("mm"));
  // The dropped "kg" is recorded as an empty unit, so the explanation agrees with what the engine
  // was sent.
  EXPECT_EQ(*request.explain_inputs.get("b")->get("unit"), tq::json::Value(""));
  EXPECT_EQ(request.explain_inputs.get("d"), nullptr);
  EXPECT_EQ(request.explain_inputs.get("t"), nullptr);
}

// The later value wins but the earlier position stays: "a" is sent first, with 3. A missing target
// is written as an explicit null rather than left out.
TEST(ComputeRequest, NoTargetIsNullAndARepeatedSymbolKeepsItsPlace) {
  const CapabilityForm form = form_of({row("a", "1", "1"), row("b", "1", "2"), row("a", "1", "3")}, std::nullopt);
  EXPECT_EQ(build_solve_request(form).text, R"({"key":"k","inputs":{"a":"3","b":"2"},"target":null})");
}

// Each entry of "values" is read as symbol, value and unit. The malformed last entry, a bare 7,
// still yields a row with empty texts, and the assumption 3 is skipped because it is not a string.
TEST(ComputeAnswer, SolvedAnswerBecomesRows) {
  const CapabilityForm form = form_of({row("q", "W", "1")}, std::nullopt);
  const ComputedAnswer answer = read_computed_answer(
      R"({"outcome":"SOLVED","message":"","value":1.5,"unit":"W","values":[["q",12.3456789,"W"],["r",true,"1"],)"
      R"(["s",null,"1x"],["l",[1,2.5],""],7],"name":"N","equation":"q = h A dT","assumptions":["a1",3,"a2"]})",
      form, "elsewhere", tq::json::Value());
  EXPECT_TRUE(answer.solved);
  EXPECT_EQ(answer.heading, "N: q = h A dT");
  EXPECT_EQ(answer.assumptions, (std::vector<std::string>{"a1", "a2"}));
  // The fields are symbol, meaning, short text, full text and unit. 12.3456789 is shown with six
  // significant digits but kept whole beside it. The unit "1" is blanked while "1x" stays, and
  // only "q" has a meaning because only "q" is in the form.
  const std::vector<ResultRow> expected = {
      {"q", "meaning of q", "12.3457", "12.3456789", "W"},
      {"r", "", "true", "true", ""},
      {"s", "", "none", "null", "1x"},
      {"l", "", "[1, 2.5]", "[1,2.5]", ""},
      {"", "", "none", "null", ""},
  };
  EXPECT_EQ(answer.rows, expected);
  EXPECT_FALSE(answer.explanation) << "another model's capability has no explanation";
}

// The name is looked for in the answer's own target, then in the form's target, and falls back to
// the word "value". An empty "values" list is treated like a missing one.
TEST(ComputeAnswer, ASingleValueIsNamedByTheTarget) {
  struct Case {
    const char* answer;
    std::optional<std::string> form_target;
    const char* symbol;
  };
  const Case cases[] = {
      {R"({"outcome":"SOLVED","values":[],"value":2.5,"target":"Q","unit":"W"})", "T", "Q"},
      {R"({"outcome":"SOLVED","value":2.5,"unit":"W"})", "T", "T"},
      {R"({"outcome":"SOLVED","value":2.5})", std::nullopt, "value"},
  };
  for (const Case& c : cases) {
    const ComputedAnswer answer = read_computed_answer(c.answer, form_of({}, c.form_target), "x", tq::json::Value());
    ASSERT_EQ(answer.rows.size(), 1u) << c.answer;
    EXPECT_EQ(answer.rows[0].symbol, c.symbol);
    EXPECT_EQ(answer.rows[0].value_text, "2.5");
  }
  // An equation equal to the name is not repeated in the heading, and a null single value gives no
  // row at all.
  const ComputedAnswer same = read_computed_answer(R"({"outcome":"SOLVED","name":"N","equation":"N","value":null})",
                                                   form_of({}, std::nullopt), "x", tq::json::Value());
  EXPECT_EQ(same.heading, "N");
  EXPECT_TRUE(same.rows.empty());
}

// The value and name in the refusal must not leak into rows or heading, where they could pass for
// a result. A reply without an outcome and one that cannot be parsed both become INTERNAL_ERROR.
TEST(ComputeAnswer, UnsolvedAnswersCarryOnlyOutcomeAndMessage) {
  const CapabilityForm form = form_of({}, std::nullopt);
  const ComputedAnswer refused =
      read_computed_answer(R"({"outcome":"NO_SOLUTION","message":"m","value":3,"name":"N"})", form, "x", {});
  EXPECT_EQ(refused.outcome, "NO_SOLUTION");
  EXPECT_EQ(refused.message, "m");
  EXPECT_FALSE(refused.solved);
  EXPECT_TRUE(refused.rows.empty());
  EXPECT_TRUE(refused.heading.empty());
  EXPECT_EQ(read_computed_answer(R"({"message":"m"})", form, "x", {}).outcome, "INTERNAL_ERROR");
  EXPECT_EQ(read_computed_answer("not json", form, "x", {}).outcome, "INTERNAL_ERROR");
}

TEST(ComputeWorkedExample, LmtdSolvesWithExplanationAndFigures) {
  const auto form = find_capability_data("lmtd");
  ASSERT_TRUE(form);
  const ModelRegistration& model = thermofluids_registration();
  // The request comes back with the answer because the figures below are drawn from the same
  // request, not from the form.
  auto [answer, request] = compute_capability(model, *form);
  ASSERT_TRUE(answer.solved) << answer.message;
  ASSERT_FALSE(answer.rows.empty());
  EXPECT_EQ(answer.rows[0].symbol, "lmtd");
  ASSERT_TRUE(answer.explanation);
  EXPECT_NE(answer.explanation->find("log mean"), std::string::npos) << *answer.explanation;
  EXPECT_GT(answer.elapsed_ms, 0);

  const std::vector<FigureImage> figures = answer_figures(model.subject_model, request, false, 2.0f);
  ASSERT_FALSE(figures.empty());
  for (const FigureImage& figure : figures) {
    ASSERT_TRUE(figure.image) << figure.slug;
    // At scale 2, 1040 pixels stand for a figure 520 units wide.
    EXPECT_EQ(figure.image->width, 1040u) << figure.slug;
    EXPECT_FALSE(figure.title.empty());
  }
}

// The long explanation can draw its values from two places, the inputs passed in and the answer's
// "si" member. Both are stripped of the temperatures here, since either one alone would be enough
// to fill it.
TEST(ComputeWorkedExample, ExplanationFallsBackToTheShortTemplate) {
  const auto form = find_capability_data("lmtd");
  ASSERT_TRUE(form);
  auto [answer, request] = compute_capability(thermofluids_registration(), *form);
  ASSERT_TRUE(answer.solved);
  // Without the four temperatures among the inputs the long template cannot be filled.
  tq::json::Object inputs;
  // Only the arrangement is carried over, in the value and unit shape that the explanation inputs
  // use.
  for (const InputRow& input : form->inputs)
    if (input.symbol == "arrangement") {
      tq::json::Object entry;
      entry.insert("value", tq::json::Value(input.value));
      entry.insert("unit", tq::json::Value(""));
      inputs.insert("arrangement", tq::json::Value(std::move(entry)));
    }
  // Nor from the inputs the engine used, which would fill them in.
  auto parsed = tq::json::parse(tq::solve_json(thermofluids_registration().subject_model(), request));
  ASSERT_TRUE(parsed.ok());
  auto& members = parsed.value->as_object()->members;
  // The answer is solved again from the same request, then loses this one member and is written
  // back to text, because the reader takes text.
  std::erase_if(members, [](const tq::json::Member& m) { return m.key == "si"; });
  const std::string text = tq::json::write(*parsed.value);
  const ComputedAnswer short_only = read_computed_answer(text, *form, "thermofluids", tq::json::Value(std::move(inputs)));
  ASSERT_TRUE(short_only.explanation);
  EXPECT_TRUE(short_only.explanation->starts_with("The counterflow exchanger has")) << *short_only.explanation;
}

// An input the form leaves to its default is named in the explanation with the value the engine
// used, in SI units; what the user typed is shown as typed.
TEST(ComputeWorkedExample, DefaultedInputsAreExplainedWithTheValuesUsed) {
  // Each phrase must occur in the explanation of its capability. The comma after "γ = 1.4" makes
  // sure that the number ends there, and "p_v = 2 kPa" keeps its typed unit beside a pressure
  // given in Pa. For parallel flow, ε = (1 - exp(-1.5 * 1.5)) / 1.5 = 0.596401.
  const std::pair<const char*, std::vector<const char*>> cases[] = {
      {"absolute_pressure_depth", {"P_0 = 101325 Pa", "g = 9.80665 m/s^2", "h = 10 m"}},
      {"speed_of_sound_ideal_gas", {"γ = 1.4,", "R = 287 J/(kg*K)", "T = 300 K"}},
      {"humidity_ratio_vapour_pressure", {"P = 101325 Pa", "p_v = 2 kPa"}},
      {"moist_air_specific_volume", {"R_da = 287.042 J/(kg*K)"}},
      {"effectiveness_parallel_flow", {"NTU = 1.5", "C_r = 0.5", "ε = 0.596401"}},
  };
  for (const auto& [key, phrases] : cases) {
    const auto form = find_capability_data(key);
    ASSERT_TRUE(form) << key;
    const ComputedAnswer answer = compute_capability(thermofluids_registration(), *form).first;
    ASSERT_TRUE(answer.solved) << key << ": " << answer.message;
    ASSERT_TRUE(answer.explanation) << key;
    for (const char* phrase : phrases) EXPECT_NE(answer.explanation->find(phrase), std::string::npos) << *answer.explanation;
  }
}

}  // namespace
}  // namespace velkor
