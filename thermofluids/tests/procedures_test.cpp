// The procedure hook end to end: every procedure's worked example, the dispatch by exact key and
// complete inputs, and the result check with its diagnostics.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "pack_data.h"

#include "procedure_values.h"
#include "procedures_support.h"

namespace tq {
namespace {

using namespace test;
using procedure_values::str_dict;

// One call and what it must return. The expected list is matched by position and not looked up by
// name, so reordering a procedure's outputs breaks its case even when the numbers hold.
struct Worked {
  const char* key;
  CoercedInputs given;
  std::vector<std::pair<const char*, double>> expected;  // in the order the outputs come
};

// Reference values computed independently in double arithmetic with the same formulas.
TEST(Procedures, EveryProcedureComputesItsWorkedExample) {
  // The rows can be checked by hand. For the counterflow exchanger the smaller capacity rate is
  // 2000, so NTU = 3000 / 2000 = 1.5, and Q = 0.69078... * 2000 * (423.15 - 303.15) =
  // 165788.49..., which cools the hot stream by Q / 2000 = 82.89 K to 340.25... K.
  const std::vector<Worked> cases = {
      {"lmtd",
       inputs({{"Th_in", num(423.15)}, {"Th_out", num(363.15)}, {"Tc_in", num(303.15)}, {"Tc_out", num(343.15)},
               {"arrangement", text("counterflow")}}),
       // 20 / log1p(1/3), the correctly rounded log-mean (the quotient form gave 2 ulps more)
       {{"lmtd", 69.52118993564414}, {"dT1", 80.0}, {"dT2", 60.0}}},
      {"equivalence_ratio", inputs({{"fuel", text("methane")}, {"afr", num(20)}}),
       {{"phi", 0.8560159571152527}, {"afr_stoich", 17.120319142305053}, {"excess_air", 0.16820252203004382}}},
      {"gnielinski_nusselt", inputs({{"Re", num(50000)}, {"Pr", num(5)}, {"f", num(0.021)}}),
       {{"Nu", 285.58931252195663}}},
      {"pin_fin_efficiency", inputs({{"h", num(50)}, {"k", num(200)}, {"D", num(0.005)}, {"L", num(0.05)}}),
       {{"efficiency", 0.8610571715805476}, {"mL", 0.7071067811865476}}},
      {"hx_effectiveness_ntu",
       inputs({{"C_hot", num(2000)}, {"C_cold", num(4000)}, {"UA", num(3000)}, {"Th_in", num(423.15)},
               {"Tc_in", num(303.15)}, {"arrangement", text("counterflow")}}),
       {{"Q", 165788.4979795},
        {"Th_out", 340.25575101025},
        {"Tc_out", 344.597124494875},
        {"effectiveness", 0.6907854082479168},
        {"NTU", 1.5}}},
      {"wet_bulb_temperature", inputs({{"T", num(303.15)}, {"RH", num(0.4)}, {"P", num(101325)}}),
       {{"T_wb", 293.2143470642154}, {"W", 0.010602781187021928}}},
      {"dew_point_temperature", inputs({{"T", num(298.15)}, {"RH", num(0.6)}}),
       {{"T_dew", 289.85113185453645}, {"p_v", 1901.5298820861765}}},
      {"colebrook_friction_factor", inputs({{"Re", num(100000)}, {"eD", num(0.0002)}}),
       {{"f", 0.01900543522195957}}},
      {"saturation_vapour_pressure", inputs({{"T", num(298.15)}}), {{"p_sat", 3169.2164701436277}}},
      {"churchill_bernstein_cylinder", inputs({{"Re", num(10000)}, {"Pr", num(0.7)}}), {{"Nu", 53.32778867020997}}},
      {"churchill_chu_vertical_plate", inputs({{"Ra", num(1e9)}, {"Pr", num(0.71)}}), {{"Nu", 122.85653487620696}}},
      {"stoichiometric_air_fuel_ratio", inputs({{"fuel", text("methane")}}),
       {{"afr_stoich", 17.120319142305053}, {"o2_moles", 2.0}, {"air_moles", 9.52}}},
      {"humidity_ratio_from_relative_humidity", inputs({{"T", num(303.15)}, {"RH", num(0.5)}, {"P", num(101325)}}),
       {{"W", 0.01331020383863019}, {"p_v", 2123.015121796302}}},
  };
  for (const Worked& c : cases) {
    SCOPED_TRACE(c.key);
    const NativeOutcome o = run_native_procedure(c.key, c.given);
    const NativeOutcome::Outputs& out = outputs(o);
    // The sizes must agree before the loop indexes both lists. A refusal also stops here, because
    // outputs() then returns its empty stand-by list; the assertion ends the whole test, so later
    // cases do not run.
    ASSERT_EQ(out.outputs.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(out.outputs[i].first, c.expected[i].first);
      // The comparison is exact, with no tolerance, so even a reordering of the arithmetic that
      // moves the last bit shows up. An output that is not a number gives an empty optional, which
      // equals no double.
      EXPECT_EQ(out.outputs[i].second.to_f64(), c.expected[i].second) << c.expected[i].first;
    }
    // This is the same limit that the result check applies. The stand-by outputs of a refusal
    // carry a residual of -1, which would pass here, so the size assertion above has to come
    // first.
    EXPECT_LE(out.residual, 1e-9);
  }
}

// The call written in a procedure record: solve('key', a=1, b='text').
CoercedInputs example_inputs(std::string_view call) {
  CoercedInputs given;
  // The first quote followed by a comma and a space closes the key, so the arguments start three
  // characters later. A call with the key alone has no such mark and gives an empty map.
  const std::size_t open = call.find("', ");
  if (open == std::string_view::npos) return given;
  // The length leaves out the closing parenthesis as well. In solve('k', a=1), 15 characters long,
  // the mark is at 8, so the slice starts at 11 and takes 15 - 8 - 4 = 3 characters: a=1.
  std::string_view rest = call.substr(open + 3, call.size() - open - 4);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(", ");
    // For the last argument comma is npos, and substr then takes all that is left. A quoted value
    // must not itself hold a comma and a space, since the split does not look at quotes.
    const std::string_view argument = rest.substr(0, comma);
    const std::size_t equals = argument.find('=');
    const std::string name(argument.substr(0, equals));
    const std::string value(argument.substr(equals + 1));
    // A leading quote decides the kind: the text loses its first and last character, so 'text' of
    // length 6 keeps the 4 in between. Anything else must be readable by std::stod, which throws
    // if it finds no number. The value must not be empty, because front() reads its first
    // character.
    if (value.front() == '\'') given.insert_or_assign(name, text(value.substr(1, value.size() - 2)));
    else given.insert_or_assign(name, num(std::stod(value)));
    // The last argument needs its own case: npos + 2 would wrap round to 1 and the loop would go
    // on with the tail of the same argument.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
  }
  return given;
}

// Ties the records in the pack to the code: the example in each record is parsed and run, and the
// outputs must be the declared ones in the declared order.
TEST(Procedures, EveryProcedureRecordOfThePackMatchesItsProcedure) {
  const PackResult pack = load_pack();
  // This must be an assertion that stops the test, since the lines below dereference the pack.
  ASSERT_TRUE(pack.ok()) << pack.error;
  // Pins the number of records, so adding or removing a procedure in the pack means changing this
  // line too.
  EXPECT_EQ(pack.pack->procedures.size(), 13u);
  for (const Procedure& record : pack.pack->procedures) {
    SCOPED_TRACE(record.key);
    EXPECT_TRUE(record.native);
    const CoercedInputs given = example_inputs(record.structured_example);
    // Only the counts are compared. An argument that is missing, or written twice and so merged in
    // the map, lowers the count; a misspelt name keeps it, but then the procedure lacks an input
    // and yields no outputs.
    EXPECT_EQ(given.size(), record.inputs.size());
    const NativeOutcome o = run_native_procedure(record.key, given);
    std::string declared;
    // Joined with commas in the same way as output_symbols, so a single string comparison covers
    // names, number and order.
    for (const ProcedureOutput& output : record.outputs) declared += (declared.empty() ? "" : ",") + output.symbol;
    EXPECT_EQ(output_symbols(o), declared);
    EXPECT_LE(outputs(o).residual, 1e-9);
  }
}

// The first expectation shows that the inputs are complete, so the failures after it can only come
// from the key: a changed capital, a trailing space, a prefix, an empty key and the name of the
// output.
TEST(Procedures, OnlyTheExactKeyIsHandled) {
  const CoercedInputs given = inputs({{"T", num(298.15)}});
  EXPECT_FALSE(not_handled(run_native_procedure("saturation_vapour_pressure", given)));
  for (const char* key : {"Saturation_vapour_pressure", "saturation_vapour_pressure ", "saturation_vapour", "", "p_sat"})
    EXPECT_TRUE(not_handled(run_native_procedure(key, given))) << key;
}

TEST(Procedures, AMissingInputIsNotHandledWhicheverItIs) {
  const CoercedInputs full = inputs({{"T", num(303.15)}, {"RH", num(0.4)}, {"P", num(101325)}});
  for (const char* missing : {"T", "RH", "P"}) {
    CoercedInputs given = full;
    given.erase(missing);
    // The lower-case entry keeps the map at three entries, so a test of the size alone would not
    // notice the gap. When T is the one removed, its value is still there under the wrong case.
    given.insert_or_assign("t", num(303.15));  // case matters
    EXPECT_TRUE(not_handled(run_native_procedure("wet_bulb_temperature", given))) << missing;
  }
}

// A zero diameter breaks the rule that the sizes be positive. That is an answer to the user and
// not an engine error, so it comes back as Refused and leaves stderr empty.
TEST(Procedures, ARefusalCarriesTheBodysMessageAndWritesNothing) {
  const DebugSwitch debug("");
  testing::internal::CaptureStderr();
  const NativeOutcome o = run_native_procedure(
      "pin_fin_efficiency", inputs({{"h", num(50)}, {"k", num(200)}, {"D", num(0)}, {"L", num(0.05)}}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(refusal(o), "h, k, D and L must be positive");
}

// Unlike a value out of range, text where a number belongs is a type error: the outcome is
// NotHandled, with no message for the user, and the cause goes to stderr only.
TEST(Procedures, AnInputOfTheWrongKindIsAnInternalError) {
  const DebugSwitch debug("1");
  testing::internal::CaptureStderr();
  const NativeOutcome o =
      run_native_procedure("colebrook_friction_factor", inputs({{"Re", text("many")}, {"eD", num(0.001)}}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "internal error: Type(\"a number is required\")\n");
  EXPECT_TRUE(not_handled(o));
}

TEST(Procedures, AWorkLimitStopsAProcedurePartWay) {
  const CoercedInputs given = inputs({{"T", num(303.15)}, {"RH", num(0.4)}, {"P", num(101325)}});
  // The humidity ratio that comes before the bisection takes about 20 steps, so 100 more steps let
  // the procedure get past its input checks and run out in the later work.
  const MeterLimit limit(100);
  EXPECT_TRUE(not_handled(run_native_procedure("wet_bulb_temperature", given)));
  // Must be read while the guard is alive, because its destructor clears the flag and lifts the
  // limit for the tests that follow.
  EXPECT_TRUE(work_meter().tripped);
}

// An input map may hold whole numbers as integers: the runtime's exact arithmetic must give the
// outputs that the same numbers as floats give, and the check must pass them.
TEST(Procedures, IntegerInputsGiveTheOutputsOfTheSameFloats) {
  // Fills the Integer alternative of the input where num() fills Number. Inputs with a fractional
  // part stay floats in the cases below, so several of them mix both kinds in one call.
  const auto whole = [](std::int64_t v) { return CoercedInput{CoercedInput::Integer{v}}; };
  const struct {
    const char* key;
    CoercedInputs as_integers;
    CoercedInputs as_floats;
  } cases[] = {
      {"colebrook_friction_factor", inputs({{"Re", whole(100000)}, {"eD", num(0.0002)}}),
       inputs({{"Re", num(100000)}, {"eD", num(0.0002)}})},
      {"gnielinski_nusselt", inputs({{"Re", whole(50000)}, {"Pr", whole(5)}, {"f", num(0.021)}}),
       inputs({{"Re", num(50000)}, {"Pr", num(5)}, {"f", num(0.021)}})},
      {"churchill_bernstein_cylinder", inputs({{"Re", whole(10000)}, {"Pr", whole(7)}}),
       inputs({{"Re", num(10000)}, {"Pr", num(7)}})},
      {"churchill_chu_vertical_plate", inputs({{"Ra", whole(1000000000)}, {"Pr", whole(7)}}),
       inputs({{"Ra", num(1e9)}, {"Pr", num(7)}})},
      {"pin_fin_efficiency", inputs({{"h", whole(50)}, {"k", whole(200)}, {"D", num(0.005)}, {"L", num(0.05)}}),
       inputs({{"h", num(50)}, {"k", num(200)}, {"D", num(0.005)}, {"L", num(0.05)}})},
      {"saturation_vapour_pressure", inputs({{"T", whole(300)}}), inputs({{"T", num(300)}})},
      {"humidity_ratio_from_relative_humidity", inputs({{"T", whole(300)}, {"RH", whole(1)}, {"P", whole(101325)}}),
       inputs({{"T", num(300)}, {"RH", num(1)}, {"P", num(101325)}})},
      {"dew_point_temperature", inputs({{"T", whole(300)}, {"RH", num(0.5)}}),
       inputs({{"T", num(300)}, {"RH", num(0.5)}})},
      {"equivalence_ratio", inputs({{"fuel", text("propane")}, {"afr", whole(18)}}),
       inputs({{"fuel", text("propane")}, {"afr", num(18)}})},
      {"hx_effectiveness_ntu",
       inputs({{"C_hot", whole(2000)}, {"C_cold", whole(4000)}, {"UA", whole(3000)}, {"Th_in", whole(420)},
               {"Tc_in", whole(300)}, {"arrangement", text("parallel")}}),
       inputs({{"C_hot", num(2000)}, {"C_cold", num(4000)}, {"UA", num(3000)}, {"Th_in", num(420)},
               {"Tc_in", num(300)}, {"arrangement", text("parallel")}})},
      {"lmtd",
       inputs({{"Th_in", whole(420)}, {"Th_out", whole(360)}, {"Tc_in", whole(300)}, {"Tc_out", whole(340)},
               {"arrangement", text("counterflow")}}),
       inputs({{"Th_in", num(420)}, {"Th_out", num(360)}, {"Tc_in", num(300)}, {"Tc_out", num(340)},
               {"arrangement", text("counterflow")}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const NativeOutcome exact = run_native_procedure(c.key, c.as_integers);
    const NativeOutcome floating = run_native_procedure(c.key, c.as_floats);
    // Equal symbol lists come first, so that the lookup by name in the loop cannot miss. Two runs
    // that both failed would have equal, empty lists, but outputs() records a failure for each.
    ASSERT_EQ(output_symbols(exact), output_symbols(floating));
    for (const auto& [name, value] : outputs(floating).outputs) EXPECT_EQ(output(exact, name), value.to_f64()) << name;
    EXPECT_LE(outputs(exact).residual, 1e-9);
  }
}

// [2] The result check -------------------------------------------------------------------------------

PyResult<PyValue> zero_residual(const PyValue&, const PyValue&) { return PyValue::from_int(0); }

// Lets a test choose the residual by putting it in the result as output r. Leaving r out makes the
// lookup fail with a key error, which stands for a check that cannot be computed.
PyResult<PyValue> residual_from_outputs(const PyValue&, const PyValue& outputs) {
  return procedure_values::item(outputs, "r");
}

// The counterpart for the inputs: it gives back x, which shows what the check passes as its first
// argument.
PyResult<PyValue> residual_of_input(const PyValue& inputs, const PyValue&) { return procedure_values::item(inputs, "x"); }

// Keeps the outcome beside the text written to stderr while it was made, since the two have to be
// judged together.
struct Checked {
  NativeOutcome outcome;
  std::string diagnostics;
};

// Runs the result check alone, without a procedure. The caller sets TQ_DEBUG beforehand.
// GoogleTest allows one stderr capture at a time, so this must not be called inside another; the
// capture ends only after the check has run, as the braces evaluate from left to right.
Checked check(PyResult<PyValue> result, ResidualFn residual, const CoercedInputs& given = {}) {
  testing::internal::CaptureStderr();
  NativeOutcome o = check_procedure_result(std::move(result), given, residual);
  return {std::move(o), testing::internal::GetCapturedStderr()};
}

TEST(ProcedureCheck, ErrorsOtherThanValueAreNotHandledWithTheirDiagnosticForm) {
  const DebugSwitch debug("");
  const struct {
    PyError error;
    const char* line;
  } cases[] = {
      {PyError::zero_division(), "internal error: ZeroDivision\n"},
      {PyError::overflow(), "internal error: Overflow\n"},
      {PyError::index(), "internal error: Index\n"},
      {PyError::unsupported("work limit"), "internal error: Unsupported(\"work limit\")\n"},
      {PyError::key("'T'"), "internal error: Key(\"'T'\")\n"},
      {PyError::other("a \"b\" \\ c\n\r\t\x01\x7f\xc2\x85 °"),
       "internal error: Other(\"a \\\"b\\\" \\\\ c\\n\\r\\t\\u{1}\\u{7f}\\u{85} °\")\n"},
  };
  for (const auto& c : cases) {
    const Checked r = check(c.error, zero_residual);
    EXPECT_TRUE(not_handled(r.outcome));
    EXPECT_EQ(r.diagnostics, c.line);
  }
}

// Covers both sources of diagnostics, an error and a residual above the limit. The second still
// returns its outputs with the residual of 1.0: the check reports the size and leaves the decision
// to the caller.
TEST(ProcedureCheck, WithoutTqDebugTheOutcomesAreTheSameAndNothingIsWritten) {
  const DebugSwitch debug(nullptr);
  EXPECT_EQ(check(PyError::zero_division(), zero_residual).diagnostics, "");
  const Checked failed = check(str_dict({{"r", PyValue::from_float(1.0)}}), residual_from_outputs);
  EXPECT_EQ(failed.diagnostics, "");
  EXPECT_EQ(outputs(failed.outcome).residual, 1.0);
}

// The switch is on, so the empty text shows that this path writes no diagnostic, unlike the errors
// above.
TEST(ProcedureCheck, AResultThatIsNotADictIsNotHandledSilently) {
  const DebugSwitch debug("1");
  const Checked r = check(PyValue::from_float(3.0), zero_residual);
  EXPECT_TRUE(not_handled(r.outcome));
  EXPECT_EQ(r.diagnostics, "");
}

TEST(ProcedureCheck, OutputsKeepTheirOrderAndNonFiniteValuesBecomeNull) {
  const DebugSwitch debug("1");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The names are deliberately out of alphabetical order, so a sorted container on the way would
  // be noticed. JSON has no NaN or infinity, hence the nulls, while the integer 7 must stay an
  // integer.
  const Checked r = check(str_dict({{"z", PyValue::from_float(nan)},
                                    {"a", PyValue::from_float(-inf)},
                                    {"n", PyValue::from_int(7)},
                                    {"r", PyValue::from_float(0.0)}}),
                          residual_from_outputs);
  const NativeOutcome::Outputs& out = outputs(r.outcome);
  ASSERT_EQ(out.outputs.size(), 4u);
  EXPECT_EQ(out.outputs[0].first, "z");
  EXPECT_TRUE(out.outputs[0].second.is_null());
  EXPECT_TRUE(out.outputs[1].second.is_null());
  EXPECT_EQ(out.outputs[2].second, json::Value::from_i64(7));
  EXPECT_EQ(out.residual, 0.0);
  EXPECT_EQ(r.diagnostics, "");
}

// An empty dict is still a valid result, with no outputs, so the residual can only have come from
// the input x.
TEST(ProcedureCheck, TheResidualSeesTheInputsAsRuntimeValues) {
  const Checked r = check(str_dict({}), residual_of_input, inputs({{"x", num(2.5e-10)}}));
  EXPECT_EQ(outputs(r.outcome).residual, 2.5e-10);
}

// The outcome stays Outputs, with a NaN residual, and two lines are written: the cause, then the
// failure. NaN compares false with everything, so a plain test for greater than 1e-9 would let it
// through.
TEST(ProcedureCheck, AResidualThatCannotBeComputedIsNaN) {
  const DebugSwitch debug("");
  const Checked missing = check(str_dict({}), residual_from_outputs);
  EXPECT_TRUE(std::isnan(outputs(missing.outcome).residual));
  EXPECT_EQ(missing.diagnostics, "check error: Key(\"'r'\")\ncheck failed: residual NaN\n");
  const Checked text = check(str_dict({{"r", new_py_str(std::string_view("small"))}}), residual_from_outputs);
  EXPECT_TRUE(std::isnan(outputs(text.outcome).residual));
  EXPECT_EQ(text.diagnostics, "check error: Type(\"a number is required\")\ncheck failed: residual NaN\n");
}

TEST(ProcedureCheck, TheThresholdIsInclusive) {
  const DebugSwitch debug("1");
  const Checked at = check(str_dict({{"r", PyValue::from_float(1e-9)}}), residual_from_outputs);
  EXPECT_EQ(outputs(at.outcome).residual, 1e-9);
  EXPECT_EQ(at.diagnostics, "");
  // The next double above the limit, about 2e-25 away, is the smallest excess there is. The
  // printed residual needs 17 significant digits to differ from 1e-9.
  const double above = std::nextafter(1e-9, 1.0);
  const Checked over = check(str_dict({{"r", PyValue::from_float(above)}}), residual_from_outputs);
  EXPECT_EQ(outputs(over.outcome).residual, above);
  EXPECT_EQ(over.diagnostics, "check failed: residual 0.0000000010000000000000003\n");
}

// No exponent is used at either end of the scale, and whole numbers have no decimal point: 1e300
// has 301 digits and gives exactly 301 characters.
TEST(ProcedureCheck, ResidualsAreWrittenInPlainDecimals) {
  EXPECT_EQ(residual_text(2e-9), "0.000000002");
  EXPECT_EQ(residual_text(1e7), "10000000");
  EXPECT_EQ(residual_text(12.5), "12.5");
  EXPECT_EQ(residual_text(1e300).size(), 301u);
  EXPECT_EQ(residual_text(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(residual_text(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

}  // namespace
}  // namespace tq
