// Capability and model lookups: page set-ups from the built-in pack and descriptor, a procedure on
// a small pack, the model's example question, and opening a capability in the command reader's
// state.
#include <gtest/gtest.h>

#include <string>

#include "model_lookup.h"
#include "pack.h"
#include "subject.h"

namespace velkor {
namespace {

// One expected row of an input table, matched to the field at the same position. A null meaning
// skips that one comparison, while an empty meaning is still compared, so "" pins the text to be
// blank. The other strings are compared as they stand and must not be null.
struct Expected {
  const char* symbol;
  const char* meaning;
  const char* si_unit;
  const char* value;
  const char* unit;
  bool required;
};

// Compares the whole table in order. The size check comes first because the loop indexes both
// vectors by the same i. Its failure leaves only this helper, so the calling test still runs its
// next line. The trace names the symbol of the row in which a comparison failed.
void expect_fields(const std::vector<InputField>& fields, const std::vector<Expected>& expected) {
  ASSERT_EQ(fields.size(), expected.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(expected[i].symbol);
    EXPECT_EQ(fields[i].symbol, expected[i].symbol);
    if (expected[i].meaning) {
      EXPECT_EQ(fields[i].meaning, expected[i].meaning);
    }
    EXPECT_EQ(fields[i].si_unit, expected[i].si_unit);
    EXPECT_EQ(fields[i].value, expected[i].value);
    EXPECT_EQ(fields[i].unit, expected[i].unit);
    // A freshly opened set-up shows its example unchanged, so the shown value and unit must equal
    // the example's. Together with the two checks above, this ties the example to the expected row
    // as well.
    EXPECT_EQ(fields[i].example_value, fields[i].value);
    EXPECT_EQ(fields[i].example_unit, fields[i].unit);
    EXPECT_EQ(fields[i].required, expected[i].required);
  }
}

TEST(LookupBuiltIn, FormulaPagesStartFromTheWorkedExample) {
  const std::optional<CapabilitySetup> gauge = find_capability_data("hydrostatic_gauge_pressure");
  ASSERT_TRUE(gauge.has_value());
  EXPECT_EQ(gauge->id, "hydrostatic_gauge_pressure");
  EXPECT_EQ(gauge->model, "thermofluids");
  EXPECT_TRUE(gauge->formula);
  EXPECT_EQ(gauge->target, "P");
  EXPECT_EQ(gauge->example_target, "P");
  // The target P is the first row, with no value although it is marked required. Of the others
  // only rho and h bring example numbers; g is optional and stays blank, yet its unit is filled
  // in.
  expect_fields(gauge->inputs, {{"P", "gauge pressure at the depth", "Pa", "", "Pa", true},
                                {"rho", nullptr, "kg/m^3", "1000", "kg/m^3", true},
                                {"g", "acceleration", "m/s^2", "", "m/s^2", false},
                                {"h", nullptr, "m", "12", "m", true}});
  for (const InputField& field : gauge->inputs) EXPECT_EQ(field.type, "number");

  const std::optional<CapabilitySetup> lift = find_capability_data("thin_airfoil_lift_coefficient");
  ASSERT_TRUE(lift.has_value());
  // The example unit may differ from the SI unit: alpha keeps 5 with deg while its SI unit is rad.
  // The value is not converted, so value and unit have to be read together.
  expect_fields(lift->inputs, {{"CL", nullptr, "1", "", "1", true}, {"alpha", nullptr, "rad", "5", "deg", true}});

  const std::optional<CapabilitySetup> reynolds = find_capability_data("reynolds_number");
  ASSERT_TRUE(reynolds.has_value());
  EXPECT_EQ(reynolds->target, "Re");
  EXPECT_EQ(reynolds->inputs.front().symbol, "Re");
  EXPECT_EQ(reynolds->inputs.front().si_unit, "1");
  EXPECT_EQ(reynolds->inputs.front().value, "");
  EXPECT_EQ(reynolds->inputs.front().unit, "1");
}

TEST(LookupBuiltIn, ProcedurePagesStartFromTheProceduresOwnExample) {
  const std::optional<CapabilitySetup> lmtd = find_capability_data("lmtd");
  ASSERT_TRUE(lmtd.has_value());
  EXPECT_FALSE(lmtd->formula);
  // For a procedure both targets are absent, which differs from being present but empty. Code that
  // leaves out the target row must therefore check for a value first.
  EXPECT_FALSE(lmtd->target.has_value());
  EXPECT_FALSE(lmtd->example_target.has_value());
  // The arrangement row has neither an SI unit nor a shown one, since it is a choice between
  // names. Its example is one of the choices checked below.
  expect_fields(lmtd->inputs, {{"Th_in", nullptr, "K", "423.15", "K", true},
                               {"Th_out", nullptr, "K", "363.15", "K", true},
                               {"Tc_in", nullptr, "K", "303.15", "K", true},
                               {"Tc_out", nullptr, "K", "343.15", "K", true},
                               {"arrangement", nullptr, "", "counterflow", "", true}});
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(lmtd->inputs[i].type, "number");
  EXPECT_EQ(lmtd->inputs[4].type, "choice");
  EXPECT_EQ(lmtd->inputs[4].choices, (std::vector<std::string>{"counterflow", "parallel"}));
}

TEST(LookupBuiltIn, TargetComesFromTheDescriptorElseTheLeftSide) {
  EXPECT_EQ(find_capability_data("ideal_gas_law")->target, "P");
  const tq::Pack& pack = built_in_models()[0].subject_model().pack;
  // The same pack entry with an empty descriptor: nothing names a target now, so the full left
  // side "P*V" is returned, which is a product and not a single symbol.
  const std::optional<CapabilitySetup> bare = capability_setup(pack, ModelDescriptor{}, "ideal_gas_law");
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->target, "P*V");
  for (const InputField& field : bare->inputs) {
    // Without an example the values stay blank, but each unit still falls back to the SI unit
    // instead of being blank too.
    EXPECT_EQ(field.value, "");
    EXPECT_EQ(field.unit, field.si_unit);
  }
  // A descriptor target that names no symbol of the relation is not taken.
  ModelDescriptor odd;
  odd.caps["reynolds_number"].target = "speed";
  EXPECT_EQ(capability_setup(pack, odd, "reynolds_number")->target, "Re");
}

TEST(LookupBuiltIn, UnknownCapabilitiesAndKinds) {
  EXPECT_FALSE(find_capability_data("no_such_capability").has_value());
  // Ids are matched by exact case: reynolds_number is found in the tests above, the capitalised
  // form is not.
  EXPECT_FALSE(find_capability_data("Reynolds_number").has_value());
  EXPECT_FALSE(find_capability_data("").has_value());
  // Only the pack decides what exists, whatever the descriptor lists.
  ModelDescriptor extra;
  extra.caps["ghost"].name = "Ghost";
  EXPECT_FALSE(capability_setup(built_in_models()[0].subject_model().pack, extra, "ghost").has_value());
  const tq::Pack& pack = built_in_models()[0].subject_model().pack;
  EXPECT_EQ(kind_unit_text(pack, "temperature"), "K");
  // A plain number gives an empty text here, whereas a formula input without dimension, such as CL
  // above, carries "1". A kind that the pack does not hold gives an empty text as well, not a
  // failure.
  EXPECT_EQ(kind_unit_text(pack, "number"), "");
  EXPECT_EQ(kind_unit_text(tq::Pack{}, "temperature"), "");
}

TEST(LookupProcedure, InputsFollowTheProcedureDeclaration) {
  // The kind "number" is used without being declared under kinds, and n states no type. The rows
  // expected below show the outcome: an empty unit for mode and n, and the type "number" for n.
  const tq::PackResult loaded = tq::load_pack_text(R"({
    "kinds": {"temperature": {"dim": ["0","0","0","0","1","0","0","0"], "unit": "K", "difference": false}},
    "relations": [],
    "procedures": [{"key": "mix", "name": "Mix", "native": true, "inputs": [
      {"symbol": "T", "kind": "temperature", "meaning": "inlet temperature", "type": "number"},
      {"symbol": "mode", "kind": "number", "meaning": "", "type": "choice", "choices": ["a", "b"]},
      {"symbol": "n", "kind": "number", "meaning": "count", "required": false}],
      "outputs": [{"symbol": "Q", "kind": "temperature", "meaning": "out"}]}]})");
  // Stops the test here, because the pack is dereferenced below.
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  ModelDescriptor descriptor;
  // Each example is a pair of value and unit. The unit for T is blank, so the K expected below has
  // to come from its kind; n has no example at all and keeps an empty value.
  descriptor.caps["mix"].example = {{"T", {"423.15", ""}}, {"mode", {"b", ""}}};
  const std::optional<CapabilitySetup> mix = capability_setup(*loaded.pack, descriptor, "mix");
  ASSERT_TRUE(mix.has_value());
  EXPECT_FALSE(mix->formula);
  EXPECT_FALSE(mix->target.has_value());
  EXPECT_FALSE(mix->example_target.has_value());
  expect_fields(mix->inputs, {{"T", "inlet temperature", "K", "423.15", "K", true},
                              {"mode", "", "", "b", "", true},
                              {"n", "count", "", "", "", false}});
  EXPECT_EQ(mix->inputs[1].type, "choice");
  EXPECT_EQ(mix->inputs[1].choices, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(mix->inputs[2].type, "number");
}

TEST(LookupModel, TheFirstExampleQuestionOfTheModel) {
  // The expected question is read from the descriptor, so rewording it does not break this check.
  // Choosing another capability as the first one does.
  EXPECT_EQ(find_model("thermofluids"), model_descriptors(0).caps.at("thin_airfoil_lift_coefficient").question);
  EXPECT_FALSE(find_model("Thermofluids").has_value());
  EXPECT_FALSE(find_model("other").has_value());

  std::vector<IndexModel> index(1);
  index[0].id = "m";
  // The index supplies the order in which capabilities are tried and the descriptor their
  // questions. Here a is listed first but has no question, so the search moves on to b. With
  // either source empty there is no result, as the last two checks show.
  index[0].topics = {{"A", {{"a", "A", "formula"}, {"b", "B", "formula"}}}};
  ModelDescriptor descriptor;
  descriptor.caps["a"].name = "A";  // no question
  descriptor.caps["b"].question = "What is b?";
  EXPECT_EQ(first_example_question(index, descriptor, "m"), "What is b?");
  EXPECT_FALSE(first_example_question(index, ModelDescriptor{}, "m").has_value());
  EXPECT_FALSE(first_example_question({}, descriptor, "m").has_value());
}

TEST(LookupEntry, OpeningACapabilityInTheReadersState) {
  // The state is filled with the leftovers of a solved page, so the checks for empty fields below
  // prove that opening a page clears them. The enlarged figure is set to 0, a real index, which is
  // why it is tested with has_value and not against zero.
  CommandReaderState state;
  state.view = "model";
  state.answer_state = "solved";
  state.answer_values = {{"P", "gauge pressure", "1", "Pa"}};
  state.answer_message = "old";
  state.figure_titles = {"Chart"};
  state.enlarged_figure = 0;
  state.explanation = "text";
  state.reading_shown = true;
  find_capability_entry(state, "thermofluids", "hydrostatic_gauge_pressure");
  EXPECT_EQ(state.view, "capability");
  EXPECT_EQ(state.model, "thermofluids");
  EXPECT_EQ(state.capability_path, "thermofluids/hydrostatic_gauge_pressure");
  EXPECT_EQ(state.capability_name, "Gauge pressure at a depth in a liquid");
  EXPECT_TRUE(state.formula);
  EXPECT_TRUE(state.answer_state.empty() && state.answer_values.empty() && state.answer_message.empty() &&
              state.figure_titles.empty());
  EXPECT_FALSE(state.enlarged_figure.has_value() || state.explanation.has_value() || state.reading_shown);
  EXPECT_TRUE(state.edited && state.page_changed);
  ASSERT_EQ(state.inputs.size(), 3u);  // the target P is left out
  const char* symbols[] = {"rho", "g", "h"};
  const char* units[] = {"kg/m^3", "m/s^2", "m"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(state.inputs[i].symbol, symbols[i]);
    EXPECT_TRUE(state.inputs[i].has_unit);
    EXPECT_EQ(state.inputs[i].unit, units[i]);
  }
  EXPECT_EQ(state.inputs[2].value, "12");

  // The same state is reused from here on, so each opening has to replace the inputs of the page
  // before. If they were added to, the exact counts below would fail.
  find_capability_entry(state, "thermofluids", "reynolds_number");
  for (const CommandInputField& field : state.inputs) EXPECT_NE(field.symbol, "Re");

  // A procedure has no target to leave out; a choice takes no unit.
  find_capability_entry(state, "thermofluids", "lmtd");
  EXPECT_FALSE(state.formula);
  EXPECT_EQ(state.capability_name, "Log-mean temperature difference of a heat exchanger");
  ASSERT_EQ(state.inputs.size(), 5u);
  EXPECT_TRUE(state.inputs[0].has_unit);
  EXPECT_EQ(state.inputs[0].unit, "K");
  EXPECT_EQ(state.inputs[4].symbol, "arrangement");
  EXPECT_FALSE(state.inputs[4].has_unit);
  EXPECT_EQ(state.inputs[4].unit, "");
  EXPECT_EQ(state.inputs[4].value, "counterflow");
  EXPECT_EQ(state.inputs[4].choices, (std::vector<std::string>{"counterflow", "parallel"}));
  // A pure number takes no unit either.
  find_capability_entry(state, "thermofluids", "otto_efficiency_air");
  ASSERT_EQ(state.inputs.size(), 1u);
  EXPECT_EQ(state.inputs[0].symbol, "r");
  EXPECT_FALSE(state.inputs[0].has_unit);
  EXPECT_EQ(state.inputs[0].unit, "");
  // Fills the state with a known formula page again, so that the empty inputs, the false formula
  // flag and the blank name checked next are due to the call with the other model.
  find_capability_entry(state, "thermofluids", "reynolds_number");

  // Another model: the page changes, but nothing of a capability is known to fill it, and
  // nothing of the page open before is left to describe it.
  find_capability_entry(state, "other", "hydrostatic_gauge_pressure");
  // The view, model and path are set even when the lookup finds nothing. The capability id is one
  // that thermofluids has, so it is the model name that keeps the page empty.
  EXPECT_EQ(state.view, "capability");
  EXPECT_EQ(state.model, "other");
  EXPECT_EQ(state.capability_path, "other/hydrostatic_gauge_pressure");
  EXPECT_TRUE(state.inputs.empty());
  EXPECT_FALSE(state.formula);
  EXPECT_EQ(state.capability_name, "");
  find_capability_entry(state, "thermofluids", "reynolds_number");
  // The reverse case, a known model with an unknown capability, must drop the inputs and name of
  // the page opened just before.
  find_capability_entry(state, "thermofluids", "no_such_capability");
  EXPECT_TRUE(state.inputs.empty());
  EXPECT_EQ(state.capability_name, "");
}

}  // namespace
}  // namespace velkor
