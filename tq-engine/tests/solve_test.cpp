// Solving a capability end to end: the relation branch with its refusals, name matching, units,
// defaults, target choice and conditions; the procedure branch with its input paths, conditions,
// native hook and residual; and the JSON entry with the per-thread figure cache.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include "engine.h"
#include "panic.h"
#include "py.h"
#include "sigfig.h"
#include "solve_fixture.h"

namespace {

using namespace fixture;
using tq::Answer;
using tq::InputValue;
using tq::SolveInputs;

InputValue text(std::string s) { return InputValue{std::move(s)}; }
InputValue json_value(std::string_view s) { return InputValue{*tq::json::parse(s).value}; }

// d = a - b and T2 = T1 + dT beside the gauge relation.
std::string relations(bool consistent = true) {
  const std::string difference = add({sym("a"), neg(sym("b"))});
  const std::string warmed = add({sym("T1"), sym("dT")});
  return "[" + gauge_relation() + R"(,
  {"key": "difference", "name": "Difference", "equation": "d = a - b", "lhs": "d", "order": ["d", "a", "b"],
   "dimensions_consistent": )" + (consistent ? "true" : "false") + R"(,
   "symbols": {"d": {"kind": "length", "role": "difference", "sign": "any"}, "a": {"kind": "length", "role": "span"},
               "b": {"kind": "length", "desc": "Second Length"}},
   "forms": {"d": [)" + form(difference) + R"(], "a": [)" + form(add({sym("d"), sym("b")})) + R"(]},
   "residual_terms": )" + residual_of("d", difference) + R"(, "residual_bounded": []},
  {"key": "warming", "name": "Warming", "equation": "T2 = T1 + dT", "lhs": "T2", "order": ["T2", "T1", "dT"],
   "dimensions_consistent": true,
   "symbols": {"T2": {"kind": "temperature"}, "T1": {"kind": "temperature"},
               "dT": {"kind": "temperature_difference"}},
   "forms": {"T2": [)" + form(warmed) + R"(]},
   "residual_terms": )" + residual_of("T2", warmed) + R"(, "residual_bounded": []}
  ])";
}

Answer solve(const tq::SubjectModel& m, std::string_view key, SolveInputs inputs,
             std::optional<std::string_view> target = std::nullopt) {
  return tq::solve_capability(m, key, inputs, target);
}

std::string json_of(const Answer& a) { return tq::write_answer_json(a); }

const tq::SubjectModel& relation_model() {
  static const tq::SubjectModel m = model(relations());
  return m;
}

// -----------------------------------------------------------------------------------------------
// Relations

TEST(SolveRelation, SolvedAnswerCarriesEverything) {
  const Answer a = solve(relation_model(), "gauge", {{"rho", text("1000 kg/m^3")}, {"h", text("12 m")}});
  EXPECT_EQ(json_of(a),
            R"({"outcome":"SOLVED","message":"","value":117679.8,"unit":"Pa","solved_for":"P",)"
            R"("si":[["rho",1000.0],["h",12.0],["g",9.80665]],"target":"P","phrase":"gauge pressure",)"
            R"("assumptions":["fluid at rest","standard gravity","the situation is: hydrostatic, open tank"],)"
            R"("name":"Gauge pressure","equation":"P = rho*g*h"})");
  ASSERT_EQ(a.input_table.size(), 3u);
  EXPECT_EQ(a.input_table[0].text, "1000 kg/m^3");
  EXPECT_EQ(a.input_table[1].unit, "m");
  EXPECT_EQ(a.input_table[2].text, "default: standard gravity");
  EXPECT_EQ(a.input_table[2].si, 9.80665);
}

TEST(SolveRelation, RefusalsInTheOrderTheyAreTested) {
  const std::string takes =
      "It takes: P (pressure/gauge, Pa), rho (density/fluid, kg/m^3), g (acceleration/gravity, m/s^2), "
      "h (length/depth, m).";
  const struct {
    std::string key;
    SolveInputs inputs;
    std::optional<std::string_view> target;
    std::string outcome;
    std::string message;
  } cases[] = {
      {"nope", {}, std::nullopt, "INVALID_INPUT", "unknown capability 'nope'"},
      {"gauge", {{"x", text("1 m")}}, std::nullopt, "INVALID_INPUT", "'x' is not an input of gauge. " + takes},
      {"gauge", {{"h", text("kg")}}, std::nullopt, "INVALID_INPUT",
       "cannot read h='kg': give a number and a unit of length (e.g. '3 m')."},
      {"gauge", {{"h", json_value("[1, true]")}}, std::nullopt, "INVALID_INPUT",
       "cannot read h=[1, True]: give a number and a unit of length (e.g. '3 m')."},
      {"gauge", {{"h", text("3 furlongs")}}, std::nullopt, "INVALID_INPUT",
       "cannot read h='3 furlongs': give a number and a unit of length (e.g. '3 m')."},
      {"gauge", {{"h", text("3 kg")}}, std::nullopt, "INVALID_INPUT",
       "h is a length: its unit must be like m, not 'kg'."},
      {"gauge", {{"h", text("3 m")}}, "Q", "INVALID_INPUT", "target 'Q' is not a quantity of gauge. It has: " + takes.substr(10)},
      {"gauge", {{"P", text("3 Pa")}}, "P", "INVALID_INPUT", "P is given as an input and asked for as the target."},
      // The gravity default fills the last open quantity.
      {"gauge", {{"P", text("3 Pa")}, {"rho", text("1 kg/m^3")}, {"h", text("1 m")}}, std::nullopt, "INVALID_INPUT",
       "every quantity of gauge is given; leave out the one to compute (or pass target=)."},
      {"gauge", {{"rho", text("1000 kg/m^3")}}, std::nullopt, "NEEDS_INPUT",
       "gauge needs h (depth below the surface, m). Example: solve('gauge', rho='... kg/m^3', g='... m/s^2', "
       "h='... m')."},
      {"gauge", {{"P", text("1 Pa")}}, std::nullopt, "NEEDS_INPUT",
       "gauge needs rho (density of the liquid, kg/m^3), h (depth below the surface, m). Example: solve('gauge', "
       "rho='... kg/m^3', g='... m/s^2', h='... m')."},
      {"gauge", {{"rho", text("1000 kg/m^3")}, {"h", text("0 m")}}, std::nullopt, "INVALID_INPUT",
       "Gauge pressure: depth below the surface (h) must be greater than zero, but it was given as 0 m. Check "
       "this input."},
      // No solved form for the asked symbol: the formula is at fault, not the inputs.
      {"difference", {{"d", text("1 m")}, {"a", text("3 m")}}, std::nullopt, "INVALID_INPUT",
       "Difference: this formula cannot be solved for Second Length (b): give b as an input and ask for another of "
       "its quantities."},
      {"warming", {{"T2", text("300 K")}, {"dT", text("5 K")}}, "T1", "INVALID_INPUT",
       "Warming: this formula cannot be solved for temperature (T1): give T1 as an input and ask for another of its "
       "quantities."},
  };
  for (const auto& c : cases) {
    const Answer a = solve(relation_model(), c.key, c.inputs, c.target);
    EXPECT_EQ(a.outcome, c.outcome) << c.message;
    EXPECT_EQ(a.message, c.message);
    EXPECT_FALSE(a.value);
    EXPECT_FALSE(a.unit);
    EXPECT_FALSE(a.target);
  }
}

TEST(SolveRelation, CheckRefusalsKeepTheTargetAndTheInputs) {
  const Answer a = solve(relation_model(), "gauge", {{"rho", text("1000 kg/m^3")}, {"h", text("0 m")}});
  EXPECT_EQ(json_of(a).substr(json_of(a).find("\"value\"")),
            R"("value":null,"unit":null,"solved_for":"P","si":[["rho",1000.0],["h",0.0],["g",9.80665]]})");
}

TEST(SolveRelation, CancellationIsOutOfScope) {
  const Answer a = solve(relation_model(), "difference", {{"a", text("1.00000000001 m")}, {"b", text("1 m")}});
  EXPECT_EQ(a.outcome, "OUT_OF_SCOPE");
  EXPECT_TRUE(a.message.starts_with("Difference: with these inputs only about ")) << a.message;
  EXPECT_NE(a.message.find("significant digits of length (d) are certain"), std::string::npos) << a.message;
  EXPECT_EQ(a.solved_for, "d");
  EXPECT_EQ(a.si.size(), 2u);
  EXPECT_EQ(solve(relation_model(), "difference", {{"a", text("3 m")}, {"b", text("1 m")}}).value, 2);
}

TEST(SolveRelation, UnverifiedRelationIsAnInternalErrorWithoutValue) {
  const tq::SubjectModel m = model(relations(false));
  const Answer a = solve(m, "difference", {{"a", text("3 m")}, {"b", text("1 m")}});
  EXPECT_EQ(json_of(a),
            R"({"outcome":"INTERNAL_ERROR","message":"Internal error: this is a defect in the engine, not a property )"
            R"(of your question. Please report it with the question.","value":null,"unit":"m","solved_for":"d",)"
            R"("si":[["a",3.0],["b",1.0]],"target":"d","phrase":"length","name":"Difference","equation":"d = a - b"})");
}

TEST(SolveRelation, UnitsAndRepeatedInputs) {
  // A bare number takes the kind's SI unit; a later value replaces an earlier one in its place.
  Answer a = solve(relation_model(), "difference", {{"b", InputValue{std::int64_t{3}}}, {"a", text("1 km")},
                                                    {"b", text("200 cm")}});
  EXPECT_EQ(a.value, 998);
  ASSERT_EQ(a.si.size(), 2u);
  EXPECT_EQ(a.si[0].name, "b");
  EXPECT_EQ(a.si[0].value, 2);
  EXPECT_EQ(a.input_table[0].text, "200 cm");
  a = solve(relation_model(), "difference", {{"b", InputValue{3.0}}, {"a", text(" .5e1m ")}});
  EXPECT_EQ(a.value, 2);
  EXPECT_EQ(a.input_table[0].text, "3 m");
  EXPECT_EQ(a.input_table[1].text, "5 m");

  // Offsets apply to temperatures, never to temperature differences.
  a = solve(relation_model(), "warming", {{"T1", text("5 degC")}, {"dT", text("5 degC")}});
  EXPECT_EQ(a.outcome, "SOLVED") << a.message;
  EXPECT_DOUBLE_EQ(*a.value, 283.15);
  EXPECT_DOUBLE_EQ(a.si[0].value, 278.15);
  EXPECT_EQ(a.si[1].value, 5);
}

TEST(SolveRelation, TargetChoice) {
  // Asked for a: the default-free symbols other than a must be given.
  Answer a = solve(relation_model(), "difference", {{"d", text("1 m")}, {"b", text("2 m")}}, "a");
  EXPECT_EQ(a.value, 3);
  a = solve(relation_model(), "difference", {{"d", text("1 m")}, {"b", text("2 m")}});
  EXPECT_EQ(a.value, 3);  // the one open symbol is the target
  a = solve(relation_model(), "difference", {{"d", text("1 m")}, {"b", text("2 m")}}, "b");
  EXPECT_EQ(a.message, "b is given as an input and asked for as the target.");
  // A target named by its description, with no solved form: the formula cannot give it.
  a = solve(relation_model(), "difference", {{"d", text("1 m")}, {"a", text("2 m")}}, "Second length");
  EXPECT_EQ(a.outcome, "INVALID_INPUT");
  EXPECT_TRUE(a.message.starts_with("Difference: this formula cannot be solved for Second Length (b)")) << a.message;
}

// y = sqrt(x - 1), which the pack says holds only for 1 <= x <= 3 and y <= 1.5.
const tq::SubjectModel& conditions_model() {
  const std::string root = pow(add({sym("x"), num("-1")}), num("0.5"));
  const std::string squared = add({pow(sym("y"), num("2")), num("1")});
  static const tq::SubjectModel m = model(R"J([{"key": "root", "name": "Root", "equation": "y = sqrt(x - 1)",
    "lhs": "y", "order": ["y", "x"], "dimensions_consistent": true,
    "symbols": {"y": {"kind": "ratio", "sign": "nonnegative"}, "x": {"kind": "ratio"}},
    "forms": {"y": [)J" + form(root) + R"J(], "x": [)J" + form(squared) + R"J(]},
    "residual_terms": )J" + residual_of("y", root) + R"J(, "residual_bounded": [],
    "conditions": [{"text": "1 <= x <= 3", "diff": )J" + add({num("1"), neg(sym("x"))}) + R"J(, "op": "<="},
                   {"text": "1 <= x <= 3", "diff": )J" + add({sym("x"), num("-3")}) + R"J(, "op": "<="},
                   {"text": "y <= 1.5", "diff": )J" + add({sym("y"), num("-1.5")}) + R"J(, "op": "<="}]}])J");
  return m;
}

TEST(SolveRelation, ConditionsHoldOnEveryValueWhicheverIsAsked) {
  const struct {
    double given;
    std::string_view given_name;
    std::string outcome;
    std::string text;  // the failed condition, or the solved value
  } cases[] = {
      // Told before solving, where the formula has no real value at all.
      {0.5, "x", "INVALID_INPUT", "1 <= x <= 3"},
      {1.6, "y", "INVALID_INPUT", "y <= 1.5"},
      // The inverted form gives x = 3.25: a solved value outside the range is refused too.
      {1.5, "y", "INVALID_INPUT", "1 <= x <= 3"},
      {1.0, "y", "SOLVED", "2"},
      {3.0, "x", "SOLVED", "1.41421"},
      {1.0, "x", "SOLVED", "0"},  // the bound itself holds
  };
  for (const auto& c : cases) {
    const Answer a = solve(conditions_model(), "root", {{std::string(c.given_name), InputValue{c.given}}});
    EXPECT_EQ(a.outcome, c.outcome) << c.given_name << "=" << c.given << ": " << a.message;
    if (c.outcome == "SOLVED") {
      EXPECT_EQ(tq::format_significant(*a.value, 6), c.text);
      continue;
    }
    EXPECT_EQ(a.message, "Root: the condition " + c.text + " does not hold for these inputs.");
    EXPECT_FALSE(a.value);
    EXPECT_EQ(a.solved_for, c.given_name == "x" ? "y" : "x");
    ASSERT_EQ(a.si.size(), 1u);
    EXPECT_EQ(a.si[0].value, c.given);
  }
}

TEST(MatchInputNames, NamesKindsLabelsAndDescriptions) {
  const tq::Pack& pack = relation_model().pack;
  const auto& gauge = pack.relations[0].symbols;
  const auto& difference = pack.relations[1].symbols;
  const auto& warming = pack.relations[2].symbols;
  const struct {
    const std::vector<tq::RelationSymbol>* symbols;
    std::string_view name;
    std::optional<std::string> symbol;
  } cases[] = {
      {&gauge, "h", "h"},
      {&gauge, "H", std::nullopt},  // names are never compared loosely
      {&gauge, " h", std::nullopt},
      {&gauge, "density/fluid", "rho"},
      {&gauge, "density/", std::nullopt},
      {&gauge, "Density", "rho"},
      {&gauge, "  DEPTH BELOW THE SURFACE ", "h"},
      {&gauge, "fluid height", "h"},  // a label whose role no symbol has falls back to its kind
      {&difference, "length/span", "a"},
      {&difference, "length/", "b"},
      {&difference, "length", std::nullopt},
      {&difference, "span", "a"},
      {&difference, "depth", std::nullopt},   // two lengths, neither a depth
      {&difference, "second length", "b"},
      {&difference, "second_length", "b"},
      {&warming, "temperature difference", "dT"},
      {&warming, "Temperature_Difference", "dT"},
      {&warming, "temperature", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(tq::match_input_names(*c.symbols, pack, c.name), c.symbol) << c.name;
}

// -----------------------------------------------------------------------------------------------
// Procedures

std::string procedures() {
  const std::string area = mul({sym("w"), sym("h")});
  return R"J([
  {"key": "plate", "name": "Plate area", "method": "A = w*h", "primary": "A", "native": false,
   "structured_example": "solve('plate', w=3, h=2)", "assumptions": ["flat plate"],
   "inputs": [{"symbol": "w", "kind": "length", "meaning": "width", "type": "number"},
              {"symbol": "h", "kind": "length", "meaning": "height", "type": ""},
              {"symbol": "n", "kind": "integer", "meaning": "count", "type": "number", "required": false},
              {"symbol": "k", "kind": "number", "meaning": "factor", "type": "number", "required": false},
              {"symbol": "pts", "kind": "number", "meaning": "points", "type": "vector", "required": false}],
   "outputs": [{"symbol": "A", "kind": "area", "meaning": "plate area", "expr": )J" + area + R"J(},
               {"symbol": "r", "kind": "number", "meaning": "aspect", "expr": )J" +
         mul({sym("w"), pow(sym("h"), num("-1"))}) + R"J(}],
   "conditions": [{"text": "w > h", "diff": )J" + add({sym("w"), neg(sym("h"))}) + R"J(, "op": ">"}],
   "equations": [{"lhs": {"s": "A"}, "rhs": )J" + area + R"J(}]},
  {"key": "root", "name": "Square root", "method": "y = x^(1/2)", "primary": "y",
   "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
   "outputs": [{"symbol": "y", "kind": "number", "meaning": "root", "expr": )J" + pow(sym("x"), num("0.5")) + R"J(}],
   "equations": [{"lhs": )J" + mul({sym("y"), sym("y")}) + R"J(, "rhs": {"s": "x"}}]},
  {"key": "tiny", "name": "Tiny", "method": "y = x*1e-300", "primary": "y",
   "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
   "outputs": [{"symbol": "y", "kind": "number", "meaning": "y", "expr": )J" + mul({sym("x"), num("1e-300")}) + R"J(}]},
  {"key": "wrong", "name": "Wrong", "method": "y = x", "primary": "y",
   "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
   "outputs": [{"symbol": "y", "kind": "number", "meaning": "y", "expr": {"s": "x"}}],
   "conditions": [{"text": "x == 1", "diff": {"s": "x"}, "op": "=="}],
   "equations": [{"lhs": {"s": "y"}, "rhs": )J" + add({sym("x"), num("1")}) + R"J(}]},
  {"key": "empty", "name": "Empty", "primary": "y", "inputs": [], "outputs": [{"symbol": "y", "kind": "number"}]},
  {"key": "native_area", "name": "Native area", "method": "by hand", "primary": "A", "native": true,
   "structured_example": "solve('native_area', w=3)", "assumptions": ["hooked"],
   "inputs": [{"symbol": "w", "kind": "length", "meaning": "width"},
              {"symbol": "bad", "kind": "number", "meaning": "residual", "required": false},
              {"symbol": "label", "kind": "number", "meaning": "label", "type": "text", "required": false}],
   "outputs": [{"symbol": "A", "kind": "area", "meaning": "native area"}, {"symbol": "note", "kind": "number"}]},
  {"key": "native_unhandled", "name": "Unhandled", "primary": "y", "native": true, "inputs": [], "outputs": []}
  ])J";
}

// Squares w, refuses a negative width, reports the residual it is given, counts its work.
tq::NativeOutcome test_hook(std::string_view key, const tq::CoercedInputs& inputs) {
  if (key != "native_area") return {tq::NativeOutcome::NotHandled{}};
  const double w = std::get<tq::CoercedInput::Number>(inputs.at("w").value).value;
  if (w < 0) return {tq::NativeOutcome::Refused{"w must be positive"}};
  for (int i = 0; i < 5; ++i) (void)tq::tick_work_meter();
  double residual = 0;
  if (auto it = inputs.find("bad"); it != inputs.end())
    residual = std::get<tq::CoercedInput::Number>(it->second.value).value;
  tq::json::Value note("note");
  if (auto it = inputs.find("label"); it != inputs.end()) note = std::get<tq::CoercedInput::Text>(it->second.value).value;
  return {tq::NativeOutcome::Outputs{{{"A", tq::json::Value::from_f64(w * w)}, {"note", note}}, residual}};
}

const tq::SubjectModel& procedure_model() {
  static const tq::SubjectModel m = model("[]", procedures(), test_hook);
  return m;
}

TEST(SolveProcedure, ExpressionOutputsWithTheirResidual) {
  const Answer a = solve(procedure_model(), "plate", {{"w", text("300 cm")}, {"h", InputValue{std::int64_t{2}}}}, "r");
  EXPECT_EQ(json_of(a),
            R"({"outcome":"SOLVED","message":"","value":6.0,"unit":"m^2","solved_for":"A","si":[["w",3.0],["h",2.0]],)"
            R"("values":[["A",6.0,"m^2"],["r",1.5,""]],"target":"A","phrase":"plate area",)"
            R"("assumptions":["flat plate"],"name":"Plate area","equation":"A = w*h"})");
  ASSERT_EQ(a.input_table.size(), 2u);
  EXPECT_EQ(a.input_table[0].unit, "m");
}

TEST(SolveProcedure, RefusalsInTheOrderTheyAreTested) {
  const SolveInputs ok{{"w", text("3 m")}, {"h", text("2 m")}};
  const auto with = [&](SolveInputs more) {
    SolveInputs all = ok;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const struct {
    std::string key;
    SolveInputs inputs;
    std::string outcome;
    std::string message;
  } cases[] = {
      {"plate", {{"q", text("1")}}, "INVALID_INPUT",
       "'q' is not an input of plate. It takes: w (width), h (height), n (count), k (factor), pts (points)."},
      {"empty", {{"x", text("1")}}, "INVALID_INPUT", "'x' is not an input of empty. It takes: ."},
      {"plate", {{"w", text("3 kg")}}, "INVALID_INPUT", "w is a length: its unit must be like m, not 'kg'."},
      {"plate", {{"w", text("wide")}}, "INVALID_INPUT",
       "cannot read w='wide': give a number and a unit of length (e.g. '3 m')."},
      {"plate", {{"pts", text("1 2")}}, "INVALID_INPUT", "pts: a vector input is not supported by this build."},
      {"plate", {{"k", text("3/0")}}, "INVALID_INPUT", "k='3/0' is not a number."},
      {"plate", {{"k", text("1/x")}}, "INVALID_INPUT", "k='1/x' is not a number."},
      {"plate", {{"k", text("inf")}}, "INVALID_INPUT", "k='inf' is not a number."},
      {"plate", {{"k", text("nan")}}, "INVALID_INPUT", "k='nan' is not a number."},
      {"plate", {{"k", text(" ")}}, "INVALID_INPUT", "k=' ' is not a number."},
      {"plate", {{"k", json_value("[1]")}}, "INVALID_INPUT", "k=[1] is not a number."},
      {"plate", {{"k", json_value("null")}}, "INVALID_INPUT", "k=None is not a number."},
      {"plate", {{"w", text("3 m")}}, "NEEDS_INPUT", "plate needs h (height). Example: solve('plate', w=3, h=2)."},
      {"plate", {}, "NEEDS_INPUT", "plate needs w, h (width; height). Example: solve('plate', w=3, h=2)."},
      {"plate", with({{"n", text("2.5")}}), "INVALID_INPUT", "Plate area: n must be a whole number."},
      {"plate", {{"w", text("1 m")}, {"h", text("2 m")}}, "INVALID_INPUT",
       "Plate area: the condition w > h does not hold for these inputs."},
      {"wrong", {{"x", InputValue{1.0}}}, "INVALID_INPUT", "Wrong: the condition x == 1 does not hold for these inputs."},
      {"root", {{"x", InputValue{-4.0}}}, "INVALID_INPUT", "Square root: y has no real value for these inputs."},
      {"tiny", {{"x", InputValue{1e-20}}}, "INVALID_INPUT",
       "Tiny: with these inputs, y comes out at about 1e-320, smaller than the smallest number this program can "
       "represent (about 1e-308): it is effectively zero."},
      {"empty", {}, "INTERNAL_ERROR", std::string(tq::kInternalErrorMessage)},
      {"native_area", {{"w", text("-3 m")}}, "INVALID_INPUT", "Native area: w must be positive."},
      {"native_unhandled", {}, "INTERNAL_ERROR", std::string(tq::kInternalErrorMessage)},
  };
  for (const auto& c : cases) {
    const Answer a = solve(procedure_model(), c.key, c.inputs);
    EXPECT_EQ(a.outcome, c.outcome) << c.message;
    EXPECT_EQ(a.message, c.message);
    EXPECT_FALSE(a.value);
  }
}

TEST(SolveProcedure, PlainNumberTexts) {
  const auto k_of = [](InputValue v) {
    const Answer a = solve(procedure_model(), "plate", {{"k", std::move(v)}, {"w", text("3 m")}, {"h", text("2 m")}});
    EXPECT_EQ(a.outcome, "SOLVED") << a.message;
    return a.si.empty() ? NAN : a.si.front().value;
  };
  EXPECT_EQ(k_of(text("3/4")), 0.75);
  EXPECT_EQ(k_of(text("-1/4e1")), -0.025);
  EXPECT_EQ(k_of(text("1e-3")), 0.001);
  EXPECT_EQ(k_of(text("2 5")), 25);
  EXPECT_EQ(k_of(text("inf/1")), HUGE_VAL);
  EXPECT_EQ(k_of(json_value("true")), 1);
  EXPECT_EQ(k_of(InputValue{std::int64_t{-7}}), -7);
}

TEST(SolveProcedure, RepeatedInputKeepsItsPlace) {
  const Answer a = solve(procedure_model(), "plate",
                         {{"h", text("1 m")}, {"w", text("3 m")}, {"h", text("2 m")}});
  ASSERT_EQ(a.si.size(), 2u);
  EXPECT_EQ(a.si[0].name, "h");
  EXPECT_EQ(a.si[0].value, 2);
  EXPECT_EQ(a.value, 6);
}

TEST(SolveProcedure, FailedResidualHidesTheValue) {
  const Answer a = solve(procedure_model(), "wrong", {{"x", InputValue{1.0}}});
  // The condition == never holds, so this procedure's residual is reached only without it.
  EXPECT_EQ(a.outcome, "INVALID_INPUT");
  tq::Pack pack = procedure_model().pack;
  for (tq::Procedure& p : pack.procedures)
    if (p.key == "wrong") p.conditions.clear();
  const tq::SubjectModel m{std::move(pack), nullptr, nullptr};
  const Answer b = solve(m, "wrong", {{"x", InputValue{1.0}}});
  EXPECT_EQ(json_of(b),
            R"({"outcome":"INTERNAL_ERROR","message":"I computed a value but it did not pass the checks, so I am not )"
            R"(showing it. Internal error: this is a defect in the engine, not a property of your question. Please )"
            R"(report it with the question.","value":null,"unit":"","solved_for":"y","si":[["x",1.0]],"target":"y",)"
            R"("phrase":"y","name":"Wrong","equation":"y = x"})");
}

TEST(SolveProcedure, NativeHook) {
  const Answer a = solve(procedure_model(), "native_area", {{"w", text("200 cm")}, {"label", text("plate")}});
  EXPECT_EQ(json_of(a),
            R"({"outcome":"SOLVED","message":"","value":4.0,"unit":"m^2","solved_for":"A","si":[["w",2.0]],)"
            R"("values":[["A",4.0,"m^2"],["note","plate",""]],"target":"A","phrase":"native area",)"
            R"("assumptions":["hooked"],"name":"Native area","equation":"by hand"})");
  ASSERT_EQ(a.input_table.size(), 2u);
  EXPECT_EQ(a.input_table[1].text, "plate");
  EXPECT_TRUE(std::isnan(a.input_table[1].si));

  const Answer failed = solve(procedure_model(), "native_area", {{"w", text("2 m")}, {"bad", InputValue{2e-9}}});
  EXPECT_EQ(failed.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(failed.message, tq::kFailedCheckMessage);

  const tq::SubjectModel no_hook = model("[]", procedures());
  EXPECT_EQ(json_of(solve(no_hook, "native_area", {{"w", text("2 m")}})),
            R"({"outcome":"INTERNAL_ERROR","message":"Internal error: this is a defect in the engine, not a property )"
            R"(of your question. Please report it with the question.","value":null,"unit":null})");
}

// Whatever the path, a defect of the engine is reported as one, never as a bare failure.
TEST(SolveCapability, EveryInternalErrorCarriesTheDefectSentence) {
  const tq::SubjectModel unverified = model(relations(false));
  const tq::SubjectModel no_hook = model("[]", procedures());
  const Answer answers[] = {
      solve(unverified, "difference", {{"a", text("3 m")}, {"b", text("1 m")}}),
      solve(procedure_model(), "native_area", {{"w", text("2 m")}, {"bad", InputValue{NAN}}}),
      solve(procedure_model(), "native_unhandled", {}),
      solve(procedure_model(), "empty", {}),
      solve(no_hook, "native_area", {{"w", text("2 m")}}),
  };
  for (const Answer& a : answers) {
    EXPECT_EQ(a.outcome, "INTERNAL_ERROR");
    EXPECT_NE(a.message.find(tq::kInternalErrorMessage), std::string::npos) << a.message;
  }
}

// -----------------------------------------------------------------------------------------------
// JSON entry and figure cache

const tq::SubjectModel& json_model() {
  static const tq::SubjectModel m = model(relations(), procedures(), test_hook);
  return m;
}

TEST(SolveJson, RequestForms) {
  const std::string solved = tq::solve_json(
      json_model(), R"({"key": "difference", "inputs": [["a", "3 m"], ["b", 1], "junk"], "target": "d"})");
  EXPECT_TRUE(solved.starts_with(R"({"outcome":"SOLVED","message":"","value":2.0,"unit":"m","solved_for":"d")"))
      << solved;
  // A target that is not a text is no target; inputs of another shape are none.
  EXPECT_EQ(tq::solve_json(json_model(), R"({"key": "difference", "inputs": {"a": "3 m", "b": 1.0}, "target": 5})"),
            solved);
  EXPECT_TRUE(tq::solve_json(json_model(), R"({"key": "difference", "inputs": "a=3"})").starts_with(
      R"({"outcome":"NEEDS_INPUT")"));
  EXPECT_EQ(tq::solve_json(json_model(), "[1]"),
            R"({"outcome":"INVALID_INPUT","message":"unknown capability ''","value":null,"unit":null})");
  EXPECT_EQ(tq::solve_json(json_model(), "{key: 1}"),
            R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )" +
                tq::json::parse("{key: 1}").error.message + R"(","value":null,"unit":null})");
}

TEST(FigureCache, HoldsTheLastSolvedAnswerOfTheThread) {
  const std::string request = R"({"key":"native_area","inputs":{"w":"2 m", "label":"x"}})";
  tq::solve_json(json_model(), request);
  {
    auto entry = tq::figure_cache_slot().read();
    ASSERT_TRUE(entry->answer);
    EXPECT_EQ(entry->answer->value, 4);
    EXPECT_EQ(entry->key_text, R"(["native_area",{"w":"2 m","label":"x"},null])");
    EXPECT_EQ(entry->key_text, tq::figure_cache_key(*tq::json::parse(request).value));
    EXPECT_EQ(entry->base_work_cost, 5u);
    EXPECT_EQ(entry->answer->input_table.size(), 2u);
    // Readers share; a writer meanwhile is a defect.
    auto second = tq::figure_cache_slot().read();
    EXPECT_THROW(tq::figure_cache_slot().write(), tq::Panic);
  }
  EXPECT_EQ(tq::figure_cache_key(*tq::json::parse(R"({"target":"P","key":"k","inputs":[["b",2.0]]})").value),
            R"(["k",[["b",2.0]],"P"])");

  // Any other outcome empties the entry; another thread never sees it.
  tq::solve_json(json_model(), request);
  std::thread([] { EXPECT_FALSE(tq::figure_cache_slot().read()->answer); }).join();
  tq::solve_json(json_model(), R"({"key":"native_area","inputs":{"w":"-2 m"}})");
  auto entry = tq::figure_cache_slot().read();
  EXPECT_FALSE(entry->answer);
  EXPECT_EQ(entry->key_text, "");
  EXPECT_EQ(entry->base_work_cost, 0u);
}

}  // namespace
