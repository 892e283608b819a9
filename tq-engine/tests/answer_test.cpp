// The answer record: its JSON form, the refusal constructors, the assembly of a procedure's result
// from its outputs and residual, and the reading and quoting of given values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lib.h"
#include "panic.h"
#include "solve_fixture.h"

namespace {

using tq::Answer;
using tq::InputValue;
using tq::json::Value;

// Dereferences the result unchecked, so it is only for literals that are valid JSON.
Value parse(std::string_view s) { return *tq::json::parse(s).value; }

TEST(AnswerJson, RefusalsWriteFourKeys) {
  // An answer with just an outcome and a message still writes value and unit, as null, while the
  // other keys are left out. The quotes inside the message must come out escaped.
  EXPECT_EQ(tq::write_answer_json(tq::error_answer("NEEDS_INPUT", "give \"h\"")),
            R"({"outcome":"NEEDS_INPUT","message":"give \"h\"","value":null,"unit":null})");
  const Answer internal = tq::internal_error_answer();
  EXPECT_EQ(internal.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(internal.message,
            "Internal error: this is a defect in the engine, not a property of your question. Please report it with "
            "the question.");
}

TEST(AnswerJson, KeysInOrderOnlyWhenPresent) {
  Answer a;
  a.outcome = "SOLVED";
  // JSON has no infinity, so the value is expected as null.
  a.value = std::numeric_limits<double>::infinity();
  // An empty unit is present and written as "", unlike the null of a refusal.
  a.unit = "";
  a.target = "x";
  // Covers the number forms of the si pairs: a large value gets a signed exponent, NaN becomes
  // null and a small value keeps its short form.
  a.si = {{"a", 1e16}, {"b", NAN}, {"c", 1.5e-7}};
  // Output values stay JSON and keep their own spelling, so 1e999 and -0 are written as they were
  // read, even though the first does not fit a double.
  a.values = {{"x", parse("1e999"), "m"}, {"y", parse(R"({"re":1,"im":-0})"), ""}};
  a.phrase = "thing";
  a.equation = "x = a";
  // Filled to show that the input table does not reach the JSON: the expected text has no key for
  // it.
  a.input_table = {{"a", "m", 1, "1 m"}};
  EXPECT_EQ(tq::write_answer_json(a),
            R"({"outcome":"SOLVED","message":"","value":null,"unit":"",)"
            R"("si":[["a",1e+16],["b",null],["c",1.5e-7]],"values":[["x",1e999,"m"],["y",{"re":1,"im":-0},""]],)"
            R"("target":"x","phrase":"thing","equation":"x = a"})");
  // The second half sets the fields left unset above, so their keys must now appear in their fixed
  // places: solved_for before si, assumptions and name before equation.
  a.value = 3;
  a.solved_for = "x";
  a.assumptions = {"one"};
  a.name = "N";
  const Value v = tq::answer_to_json(a);
  std::vector<std::string> keys;
  for (const auto& m : v.as_object()->members) keys.push_back(m.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"outcome", "message", "value", "unit", "solved_for", "si", "values",
                                            "target", "phrase", "assumptions", "name", "equation"}));
  // A double with a whole value keeps its point, so 3 is written as 3.0.
  EXPECT_EQ(tq::json::write(*v.get("value")), "3.0");
}

TEST(AnswerJson, CloneIsDeep) {
  Answer a = tq::error_answer("SOLVED", "");
  a.values = {{"x", parse("[1, [2]]"), "m"}};
  a.input_table = {{"a", "m", 1, "1 m"}};
  const Answer b = tq::clone_answer(a);
  // The original is changed only after cloning. A clone that shared the nested array or the table
  // rows would show the change in the checks below.
  a.values[0].value.as_array()->clear();
  a.input_table[0].text = "changed";
  EXPECT_EQ(tq::json::write(b.values[0].value), "[1,[2]]");
  EXPECT_EQ(b.input_table[0].text, "1 m");
}

// A procedure record for the answer assembly.
tq::Pack pack_with_procedure() {
  // The primary output is deliberately not the first, so a mix-up of the two shows in the phrase,
  // unit and value. One output names a kind that is not in the pack.
  return fixture::load("[]", R"([{"key": "p", "name": "Proc", "method": "m", "primary": "out",
    "assumptions": ["a1", "a2"],
    "inputs": [{"symbol": "w", "kind": "length"}, {"symbol": "mode", "kind": "number", "type": "choice"},
               {"symbol": "n", "kind": "number"}],
    "outputs": [{"symbol": "first", "kind": "ratio", "meaning": "first output"},
                {"symbol": "out", "kind": "area", "meaning": "primary output"},
                {"symbol": "count", "kind": "number"}, {"symbol": "odd", "kind": "no_such_kind"}]}])");
}

Answer assemble(const tq::Pack& pack, const char* primary_json, double residual) {
  const tq::Procedure& p = pack.procedures.front();
  // The outputs leave out the declared "first" and add the undeclared "extra", so rows must follow
  // what was produced, not what was declared.
  std::vector<tq::ValueRow> rows = tq::procedure_outputs_answer(
      {{"out", parse(primary_json)}, {"count", parse("3")}, {"odd", parse("1")}, {"extra", parse("true")}}, p, pack);
  // The texts mix one declared symbol, "mode", with two undeclared ones, so the order of the input
  // table can be told apart from plain byte order.
  return tq::build_answer(p, std::move(rows), residual, {{"w", 2}, {"n", 5}}, {"w", "n"}, {{"w", 2}, {"n", 5}},
                          {{"zeta", "z"}, {"mode", "fast"}, {"beta", "b"}}, pack);
}

TEST(BuildAnswer, ResidualDecidesAndTheRecordFillsTheRest) {
  const tq::Pack pack = pack_with_procedure();
  // A residual exactly at the limit must still pass.
  Answer a = assemble(pack, "12.5", 1e-9);
  // The three empty units have different causes: count is a plain number, odd has an unknown kind
  // and extra is not declared. The phrase is that of the first output although "out" is the
  // primary.
  EXPECT_EQ(tq::write_answer_json(a),
            R"({"outcome":"SOLVED","message":"","value":12.5,"unit":"m^2","solved_for":"out","si":[["w",2.0],["n",5.0]],)"
            R"("values":[["out",12.5,"m^2"],["count",3,""],["odd",1,""],["extra",true,""]],"target":"out",)"
            R"("phrase":"first output","assumptions":["a1","a2"],"name":"Proc","equation":"m"})");
  // Numbers first, then the texts of declared inputs, then the others in byte order.
  std::vector<std::string> rows;
  for (const tq::InputRow& r : a.input_table) rows.push_back(r.name + "|" + r.unit + "|" + r.text);
  // "mode" precedes "beta" because it is declared, although byte order alone would put it last but
  // one.
  EXPECT_EQ(rows, (std::vector<std::string>{"w|m|", "n||", "mode||fast", "beta||b", "zeta||z"}));
  // Index 2 is "mode", the first text row, which has no number to show.
  EXPECT_TRUE(std::isnan(a.input_table[2].si));

  // One residual lies just above the limit, the other is NaN. Both must drop the value and the
  // values key but keep the unit, the si pairs and the record's texts.
  for (double bad : {1.0000001e-9, static_cast<double>(NAN)}) {
    a = assemble(pack, "12.5", bad);
    EXPECT_EQ(tq::write_answer_json(a),
              R"({"outcome":"INTERNAL_ERROR","message":"I computed a value but it did not pass the checks, so I am )"
              R"(not showing it. Internal error: this is a defect in the engine, not a property of your question. )"
              R"(Please report it with the question.","value":null,"unit":"m^2","solved_for":"out",)"
              R"("si":[["w",2.0],["n",5.0]],"target":"out","phrase":"first output","assumptions":["a1","a2"],)"
              R"("name":"Proc","equation":"m"})");
  }
  // A primary value that is no finite number leaves the value out, not the outputs.
  for (const char* primary : {R"("text")", "[1, 2]", "1e999"}) {
    // The residual is 0, so only the primary value differs from a normal result: a text, a list
    // and a number that overflows to infinity.
    a = assemble(pack, primary, 0);
    EXPECT_EQ(a.outcome, "SOLVED");
    EXPECT_FALSE(a.value);
    EXPECT_EQ(a.values.size(), 4u);
  }
  // The order names "w" but the value map is empty, which breaks the precondition of build_answer.
  EXPECT_THROW(tq::build_answer(pack.procedures.front(), {}, 0, {}, {"w"}, {}, {}, pack), tq::Panic);
}

TEST(AnswerRecords, OutputUnitAndRefusals) {
  tq::Pack pack = pack_with_procedure();
  // Gives the pack a "number" kind with unit "1"; the result must stay empty, because output_unit
  // answers for that name before it searches the pack.
  pack.kinds.insert_or_assign("number", tq::QuantityKind{"number", "1", {}, false});
  EXPECT_EQ(tq::output_unit(pack, "number"), "");
  EXPECT_EQ(tq::output_unit(pack, "length"), "m");
  EXPECT_EQ(tq::output_unit(pack, "no_such_kind"), "");

  // The text already ends in a full stop and the constructor adds its own, so the expected message
  // ends in two.
  const Answer invalid = tq::invalid_input_answer(pack.procedures.front(), {{"w", 2}}, "w is too wide.");
  EXPECT_EQ(tq::write_answer_json(invalid),
            R"({"outcome":"INVALID_INPUT","message":"Proc: w is too wide..","value":null,"unit":null,)"
            R"("solved_for":"out","si":[["w",2.0]]})");

  const tq::QuantityKind& kind = pack.kinds.at("dynamic_viscosity");
  // The input name is used as given, including its trailing blank, and a text holding an
  // apostrophe is quoted with double quotes.
  EXPECT_EQ(tq::cannot_read_answer(InputValue{std::string("it's")}, kind, "mu ").message,
            R"(cannot read mu ="it's": give a number and a unit of dynamic viscosity (e.g. '3 Pa*s').)");
}

TEST(GivenValues, QuotedAsTheValueRuntimeWritesThem) {
  EXPECT_EQ(tq::input_repr(InputValue{std::int64_t{-3}}), "-3");
  EXPECT_EQ(tq::input_repr(InputValue{3.0}), "3.0");
  EXPECT_EQ(tq::input_repr(InputValue{std::numeric_limits<double>::quiet_NaN()}), "nan");
  EXPECT_EQ(tq::input_repr(InputValue{std::string("kg")}), "'kg'");
  // A JSON value is quoted in the same style at every depth: true and null become True and None,
  // and 2.50 loses its last zero.
  EXPECT_EQ(tq::input_repr(InputValue{parse(R"({"a": [true, null, 2.50]})")}), "{'a': [True, None, 2.5]}");
}

TEST(GivenValues, ReadAsANumberAndAUnit) {
  // Each row pairs an input with the number and unit expected when the default unit is "m";
  // nullopt means that the input is not read as a quantity.
  const struct {
    InputValue value;
    std::optional<std::pair<double, std::string>> read;
  } cases[] = {
      {InputValue{std::string("3kg")}, {{3, "kg"}}},
      {InputValue{std::string(" .5 m")}, {{0.5, "m"}}},
      {InputValue{std::string("1e5Pa")}, {{1e5, "Pa"}}},
      {InputValue{std::string("2e m")}, {{2, "e m"}}},
      {InputValue{std::string("-2.E-1\u00a0 kg/m^3 ")}, {{-0.2, "kg/m^3"}}},
      {InputValue{std::string("+4.")}, {{4, "m"}}},
      {InputValue{std::string("1e999 m")}, {{HUGE_VAL, "m"}}},
      {InputValue{std::string("\u20037")}, {{7, "m"}}},
      {InputValue{std::int64_t{3}}, {{3, "m"}}},
      {InputValue{2.5}, {{2.5, "m"}}},
      {InputValue{std::string("kg")}, std::nullopt},
      {InputValue{std::string(".")}, std::nullopt},
      {InputValue{std::string("-.e3")}, std::nullopt},
      {InputValue{std::string("  ")}, std::nullopt},
      {InputValue{std::string("")}, std::nullopt},
      {InputValue{parse("[1]")}, std::nullopt},
      {InputValue{parse("4")}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<tq::Quantity> q = tq::read_input_quantity(c.value, "m");
    // Whether a quantity was read must match first; the assertion stops the test here, so c.read
    // is not dereferenced empty below.
    ASSERT_EQ(q.has_value(), c.read.has_value()) << tq::input_repr(c.value);
    if (!q) continue;
    // Compared exactly, which also works for the overflowing "1e999 m": it reads as infinity and
    // is not refused at this stage.
    EXPECT_EQ(q->value, c.read->first) << tq::input_repr(c.value);
    EXPECT_EQ(q->unit, c.read->second) << tq::input_repr(c.value);
  }
}

}  // namespace
