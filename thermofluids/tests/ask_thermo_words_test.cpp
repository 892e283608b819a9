// Thermodynamics questions written the way books and students write them, read through the real
// entry and the real model: values placed by their unit alone, states written "from ... to ...",
// reservoirs told apart by their temperatures, ratios and shares as people type them, constants a
// relation already assumes, temperatures stated against another one, and questions of other
// subjects, which no capability may claim.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "ask_entry.h"
#include "ask_replies.h"
#include "engine.h"
#include "json.h"
#include "subject_model.h"

namespace {

using ask_replies::member;

using ask_replies::expect_solved;
using ask_replies::Solved;

std::string outcome_of(const char* question) {
  return member(tq::ask_question(tq::subject_model(), question), "outcome");
}

TEST(AskThermoWords, ValuesAreReadAsPeopleWriteThem) {
  const Solved cases[] = {
      // The unit alone says which input a value is for.
      {"Determine the saturation pressure of water at 25 °C.", "saturation_vapour_pressure", "p_sat",
       3169.2164701436277},
      {"humidity ratio for 30C 50% RH 1 atm", "humidity_ratio_from_relative_humidity", "W", 0.01331020383863019},
      {"psat of water at 5 degC?", "saturation_vapour_pressure", "p_sat", 872.4866542640299},
      // What is asked comes after the last stated value, and a value's name is not asked.
      {"ideal gas n=0.5 mol V=10 L T=25C P?", "ideal_gas_law", "P", 123947.851477835},
      {"otto efficiency r=10.5", "otto_efficiency_air", "eta", 0.6095869910392853},
      // "from ... to ...", "at ... to ...": the first state, then the second.
      {"Air is compressed from 100 kPa and 300 K to 600 kPa and 560 K. Taking cp = 1.005 kJ/kg·K and R = 0.287 "
       "kJ/kg·K, determine the change in specific entropy.",
       "entropy_change_ideal_gas", "ds", 113.04011294990687},
      {"Air at 100 kPa and 27 °C is compressed isentropically to 800 kPa. Determine the final temperature, assuming "
       "constant specific heats (k = 1.4).",
       "isentropic_temperature_pressure_air", "T2", 543.7059156576231},
      // Ratios to one and shares in words.
      {"A spark-ignition engine has a compression ratio of 9.5:1. Estimate its air-standard Otto efficiency.",
       "otto_efficiency_air", "eta", 0.5936403684398641},
      {"dew point of air at 35 C and 40 percent RH", "dew_point_temperature", "T_dew", 292.5346490997142},
      // An amount of one thing per amount of another is a ratio of the two units.
      {"What equivalence ratio corresponds to methane burned with 20 kg of air per kg of fuel?", "equivalence_ratio",
       "phi", 0.8560159571152527},
      {"Moist air at 30 °C holds 15 g of water vapour per kg of dry air. What is its specific enthalpy?",
       "moist_air_enthalpy", "h", 68532.0},
      // A choice of the procedure's input names what the result is for; "stoich" is typed for stoichiometric.
      {"stoich AFR for ethane?", "stoichiometric_air_fuel_ratio", "afr_stoich", 15.984610575324242},
      // A blank between unit names inside brackets multiplies them.
      {"Liquid water with c = 4.18 kJ/(kg K) warms from 10 degC to 90 degC. specific entropy change?",
       "entropy_change_incompressible", "ds", 1040.1477702780783},
      // The thing a material is shaped into names no quantity.
      {"entropy change copper block c 0.385 kJ/kgK cooled from 200C to 25C, per kg", "entropy_change_incompressible",
       "ds", -177.79906274327388},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskThermoWords, TheStateAProcessEndsAtIsTheFinalOne) {
  const Solved cases[] = {
      {"Air enters an adiabatic compressor at 100 kPa and 300 K and leaves at 900 kPa. The isentropic efficiency of "
       "the compressor is 85 percent. Determine the actual exit temperature of the air.",
       "compressor_outlet_temperature_air", "T2", 608.2743545556986},
      {"Air enters a nozzle isentropically at 500 kPa and 600 K and leaves at 100 kPa. What is the exit temperature?",
       "isentropic_temperature_pressure_air", "T2", 378.83102133535147},
      {"Air enters an isentropic turbine at 1 MPa and 800 K and exits at 100 kPa. Find the exit temperature.",
       "isentropic_temperature_pressure_air", "T2", 414.3579743384969},
      // Values straight before "to" and another value, with no "from".
      {"isentropic expansion of air, 1 MPa and 800 K to 100 kPa. What is the final temperature?",
       "isentropic_temperature_pressure_air", "T2", 414.3579743384969},
  };
  for (const Solved& c : cases) expect_solved(c);
  // "To what pressure ...?" asks for the state the process ends in; the other stated value of
  // the starting state's dimension is its end.
  const Solved destinations[] = {
      {"To what pressure must air at 1 bar and 290 K be compressed isentropically to reach 600 K?",
       "isentropic_temperature_pressure_air", "P2", 1273903.0684428592},
      {"To what volume must 2 L of air at 290 K be isentropically compressed to raise its temperature to 700 K?",
       "isentropic_temperature_volume_air", "V2", 0.00022094281875740802},
  };
  for (const Solved& c : destinations) expect_solved(c);
  // The order is the writing's, never the values': a compressor that lowers the pressure is refused.
  EXPECT_EQ(outcome_of("Air enters a compressor at 900 kPa and 300 K and leaves at 100 kPa. The isentropic "
                       "efficiency is 0.85. Determine the outlet temperature."),
            "INVALID_INPUT");
}

TEST(AskThermoWords, AStateWithNoStateItGoesToIsTheStartAndTheEndIsAskedFor) {
  for (const char* question : {"Air at 300 K and 100 kPa is compressed isentropically. Find the final temperature.",
                               "Air at 100 kPa and 300 K expands isentropically in a nozzle. What is the exit "
                               "temperature?"}) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), question);
    SCOPED_TRACE(std::string(question) + " -> " + member(reply, "message"));
    EXPECT_EQ(member(reply, "outcome"), "NEEDS_INPUT");
    EXPECT_EQ(member(reply, "capability"), "isentropic_temperature_pressure_air");
    const tq::json::Value* needs = reply.get("needs");
    ASSERT_TRUE(needs != nullptr && needs->as_array() != nullptr && needs->as_array()->size() == 1);
    EXPECT_EQ(*(*needs->as_array())[0].as_string(), "P2");
  }
}

TEST(AskThermoWords, AValueHeldConstantIsTheStartAndTheEndValue) {
  const Solved cases[] = {
      {"Nitrogen (cp = 1.039 kJ/kg·K, R = 0.2968 kJ/kg·K) is heated at constant pressure of 1 atm from 300 K to 600 "
       "K. Find Δs.",
       "entropy_change_ideal_gas", "ds", 720.1799206017831},
      {"Air (cp = 1.005 kJ/kg·K, R = 0.287 kJ/kg·K) is cooled from 600 K to 300 K, the pressure staying constant at "
       "200 kPa. Find the change in specific entropy.",
       "entropy_change_ideal_gas", "ds", -696.6129164627449},
      {"Air (cp = 1.005 kJ/kg·K, R = 0.287 kJ/kg·K) undergoes constant-pressure heating at 150 kPa from 300 K to 450 "
       "K. Find the change in specific entropy.",
       "entropy_change_ideal_gas", "ds", 407.4924336487052},
  };
  for (const Solved& c : cases) expect_solved(c);
  // Without "constant" one pressure is only the starting one: the final one is not assumed.
  EXPECT_NE(outcome_of("Air (cp = 1.005 kJ/kg·K, R = 0.287 kJ/kg·K) is heated from 300 K and 100 kPa to 600 K. Find "
                       "the change in specific entropy."),
            "SOLVED");
  // Air is no incompressible substance, whatever specific heat the question gives it.
  EXPECT_NE(outcome_of("Calculate the change in entropy per kg of air heated from 300 K to 400 K at constant pressure "
                       "(cp = 1.005 kJ/kg K)."),
            "SOLVED");
  // A constant volume holds no temperature: heating it raises the temperature.
  EXPECT_NE(outcome_of("Air (cp = 1.005 kJ/kg·K, R = 0.287 kJ/kg·K) at constant volume at 300 K is heated from 100 kPa "
                       "to 200 kPa. Find the change in specific entropy."),
            "SOLVED");
}

TEST(AskThermoWords, ShortenedWordsAndWhatFollowsTheAskedQuantity) {
  const Solved cases[] = {
      {"brayton eff rp 15", "brayton_efficiency_air", "eta", 0.5387101210268503},
      {"max COP of a heat pump, inside 20C, outside 0C", "carnot_cop_heat_pump", "cop", 14.657499999999999},
      // "occupied by" starts what qualifies the asked volume.
      {"Find the volume occupied by 3 kmol of an ideal gas at 200 kPa and 400 K.", "ideal_gas_law", "V", 49.886775708},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskThermoWords, TheHotReservoirIsTheHotterOneUnlessTheWordsSayOtherwise) {
  const Solved cases[] = {
      {"A Carnot refrigerator keeps a freezer compartment at −18 °C in a kitchen at 25 °C. Determine its "
       "coefficient of performance.",
       "carnot_cop_refrigerator", "cop", 5.933720930232558},
      // The room is the cold side of an air conditioner, though it is the hot side of a heat pump.
      {"An air conditioner operating on a reversed Carnot cycle keeps a room at 24 °C when the outdoor air is at 35 "
       "°C. Determine the maximum COP.",
       "carnot_cop_refrigerator", "cop", 27.013636363636362},
  };
  for (const Solved& c : cases) expect_solved(c);
  // Reservoirs named the wrong way round are refused, never swapped: the reply keeps each value in
  // the role the question gives it, so that its request, computed again, is refused again.
  const char* const contradicted[] = {
      "A Carnot engine works between a hot reservoir at 300 K and a cold reservoir at 800 K. What is its thermal "
      "efficiency?",
      "An ideal heat engine draws heat from a hot source at 400 K and dumps it into a cold sink at 650 K. Efficiency?",
      "A reversible heat pump pumps heat out of a cold space at 35 °C into a hot room at 12 °C. Find the COP.",
  };
  for (const char* q : contradicted) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    const tq::json::Value* request = reply.get("request");
    SCOPED_TRACE(std::string(q) + " -> " + tq::json::write(reply));
    EXPECT_EQ(member(reply, "outcome"), "INVALID_INPUT");
    ASSERT_NE(request, nullptr);
    const std::string again_text = tq::solve_json(tq::subject_model(), tq::json::write(*request));
    const tq::json::Value again = *tq::json::parse(again_text).value;
    EXPECT_EQ(member(again, "outcome"), "INVALID_INPUT");
  }
}

TEST(AskThermoWords, ATemperatureStatedAgainstTheOnlyOtherOneIsDerivedFromIt) {
  const Solved cases[] = {
      {"A heat pump delivers heat to a radiator loop at 40 °C from a source that is 35 K colder. Determine the "
       "Carnot COP for heating.",
       "carnot_cop_heat_pump", "cop", 8.947142857142856},
      {"A refrigerator's cold compartment is 30 °C colder than the 25 °C kitchen. What is the maximum (Carnot) COP "
       "of the refrigerator?",
       "carnot_cop_refrigerator", "cop", 8.938333333333333},
  };
  for (const Solved& c : cases) expect_solved(c);
  // With two other temperatures it is not clear which one the step counts from.
  EXPECT_NE(outcome_of("A heat pump works between 40 °C and 10 °C; a third body is 35 K colder. What is the Carnot "
                       "COP of the heat pump?"),
            "SOLVED");
}

TEST(AskThermoWords, AConstantTheRelationAssumesIsReadOnlyWithItsOwnValue) {
  expect_solved({"An ideal Otto cycle has a compression ratio of 8. Taking k = 1.4, determine the thermal efficiency.",
                 "otto_efficiency_air", "eta", 0.5647247183519379});
  EXPECT_NE(outcome_of("An ideal Otto cycle has a compression ratio of 8. Taking k = 1.3, determine the thermal "
                       "efficiency."),
            "SOLVED");
}

TEST(AskThermoWords, AResultIsAskedByTheNamePeopleGiveIt) {
  const Solved cases[] = {
      // "wet-bulb temperature" without "thermodynamic", and its other name.
      {"wet bulb temp, 25C, 60%, 1 atm", "wet_bulb_temperature", "T_wb", 292.6212545181985},
      // The total pressure states the air's condition: its dew point does not depend on it.
      {"Air at 20 °C and 1 atm has a relative humidity of 50 %. What is its dew point?", "dew_point_temperature",
       "T_dew", 282.42239229108986},
      // "if it's 28C" states the air the asked dew point is for.
      {"whats the dew point if its 28C and 70% humidity", "dew_point_temperature", "T_dew", 295.1672970105848},
      {"psat at 100C", "saturation_vapour_pressure", "p_sat", 101418.71682799235},
      // "for room air" says where the dew point is asked, not which result.
      {"Find the dew point for room air at 24 °C with RH 45 %.", "dew_point_temperature", "T_dew", 284.49678580411955},
      {"In Denver the barometric pressure is 84 kPa. For air at 25 °C and 30 % RH, estimate the wet-bulb "
       "temperature.",
       "wet_bulb_temperature", "T_wb", 286.81288465964224},
      {"Determine the adiabatic saturation temperature of air at 35 °C, 20 % relative humidity and 100 kPa.",
       "wet_bulb_temperature", "T_wb", 291.95021097278845},
      {"Find the theoretical air-fuel ratio by mass for ethylene burning in air.", "stoichiometric_air_fuel_ratio",
       "afr_stoich", 14.68567477008626},
      // A label of another role that the formula's own description spells out: moist air's total pressure.
      {"At what total pressure does moist air at 27 °C with W = 0.015 and Rda = 287.042 J/kg·K have a specific "
       "volume of 0.9 m³/kg dry air?",
       "moist_air_specific_volume", "P", 98037.27468712008},
      // In a flow the total pressure is still the stagnation one.
      {"Air flows at Mach 0.5 with a static pressure of 100 kPa. What is the total pressure?", "stagnation_pressure_air",
       "P0", 118621.26380443982},
  };
  for (const Solved& c : cases) expect_solved(c);
  // The air's own (dry-bulb) temperature is an input, not the wet-bulb result.
  EXPECT_NE(outcome_of("What is the dry-bulb temperature of air at 25 °C and 30 % RH?"), "SOLVED");
}

// The solved value of the output the reply names as its target (a procedure gives every output).
std::optional<double> output_value(const tq::json::Value& reply) {
  const tq::json::Value* answer = reply.get("answer");
  const tq::json::Value* rows = answer == nullptr ? nullptr : answer->get("values");
  if (rows == nullptr || rows->as_array() == nullptr) return ask_replies::solved_value(reply);
  for (const tq::json::Value& row : *rows->as_array()) {
    const tq::json::Array* cells = row.as_array();
    if (cells != nullptr && cells->size() >= 2 && (*cells)[0].as_string() != nullptr &&
        *(*cells)[0].as_string() == member(reply, "target"))
      return (*cells)[1].to_f64();
  }
  return std::nullopt;
}

TEST(AskThermoWords, AnOutputIsNamedByTheLabelOfItsOwnRole) {
  const Solved cases[] = {
      // Two outputs count moles: the label's gas tells which, past "how many".
      {"How many moles of air are needed per mole of ethane for complete stoichiometric combustion?",
       "stoichiometric_air_fuel_ratio", "air_moles", 16.66},
      {"How many moles of O₂ are required per mole of acetylene burned stoichiometrically?",
       "stoichiometric_air_fuel_ratio", "o2_moles", 2.5},
      {"How many kmol of oxygen are needed per kmol of propane for complete combustion?",
       "stoichiometric_air_fuel_ratio", "o2_moles", 5.0},
      // The label's own words ("percentage") are no foreign words.
      {"A furnace burns methane with an air-fuel ratio of 25. Determine the percentage of excess air.",
       "equivalence_ratio", "excess_air", 0.46025315253755483},
      {"For the complete combustion of propane, how many moles of air are required per mole of fuel?",
       "stoichiometric_air_fuel_ratio", "air_moles", 23.8},
      {"What is the equivalence ratio when methane burns with an air–fuel ratio of 20?", "equivalence_ratio", "phi",
       0.8560159571152527},
  };
  // "How much air" by mass is no count of moles: the reply asks rather than answer the moles.
  EXPECT_NE(outcome_of("How much air (kg per kg of fuel) is needed to burn propane stoichiometrically?"), "SOLVED");
  for (const Solved& c : cases) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), c.question);
    SCOPED_TRACE(std::string(c.question) + " -> " + member(reply, "message"));
    ASSERT_EQ(member(reply, "outcome"), "SOLVED");
    EXPECT_EQ(member(reply, "capability"), c.capability);
    EXPECT_EQ(member(reply, "target"), c.target);
    const std::optional<double> got = output_value(reply);
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(*got, c.value, 1e-9 * c.value);
  }
}

TEST(AskThermoWords, SymbolsAreReadAsBooksPrintThem) {
  const Solved cases[] = {
      // A subscript after a comma belongs to its symbol; the two specific heats are not swapped.
      {"Moist air at 30 °C with a humidity ratio of 0.015, taking cp,a = 1.005 kJ/kg K and cp,v = 1.82 kJ/kg K. "
       "What is its specific enthalpy?",
       "moist_air_enthalpy", "h", 68484.0},
      {"Compute the specific enthalpy of air at 35 °C with ω = 0.02 kg/kg dry air, taking c_p,a = 1.005 kJ/kg K, "
       "c_p,v = 1.82 kJ/kg K and h_g = 2501 kJ/kg.",
       "moist_air_enthalpy", "h", 86469.0},
      // A letter the formula uses for its own quantity, where no quantity of the letter's usual kind is in it.
      {"Dry air (W = 0) at 20 °C: find h per kg of dry air with cpa = 1.006 kJ/kg·K, cpv = 1.86 kJ/kg·K, hg = 2501 "
       "kJ/kg.",
       "moist_air_enthalpy", "h", 20120.0},
      {"Moist air at 30 °C with a humidity ratio of 0.015. What is h?", "moist_air_enthalpy", "h", 68532.0},
      // A Greek letter asks by the name its labels spell.
      {"A Carnot engine operates between reservoirs at 900 K and 300 K; find η.", "carnot_efficiency", "eta",
       0.6666666666666667},
      // A letter straight after the asking verb is asked, with or without a question mark.
      {"Air at 20 °C with ω = 0.008 kg/kg and 95 kPa: find v in m³ per kg dry air (R_da = 287.055 J/kg·K).",
       "moist_air_specific_volume", "v", 0.8971851103588545},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskThermoWords, QuestionsOfOtherSubjectsAreNotClaimedByAProcedure) {
  for (const char* question : {"What is the pH of a 0.01 M HCl solution?",
                               "Calculate the BMI of a person with mass 70 kg and height 1.75 m.",
                               "What is the resonant frequency of an LC circuit with L = 2 mH and C = 5 µF?"})
    EXPECT_EQ(outcome_of(question), "OUT_OF_SCOPE") << question;
}

// A bare number written straight before a value of its own kind in a unit that is not the SI one
// may be meant in that unit: it is asked about, never taken as 1.006 J/(kg·K). A bare number
// before a value of another kind keeps its SI reading.
TEST(AskThermoWords, ABareNumberBeforeItsOwnKindInAnotherUnitIsAskedAbout) {
  const tq::json::Value reply = tq::ask_question(
      tq::subject_model(),
      "moist air enthalpy is 60 kJ/kg dry air at 30C (cpa 1.006, cpv 1.86 kJ/kgK, hg 2501 kJ/kg). humidity ratio?");
  EXPECT_NE(member(reply, "outcome"), "SOLVED") << member(reply, "capability");
  const Solved cases[] = {
      {"moist air enthalpy at 30C, W 0.012, cpa 1.006 kJ/kgK, cpv 1.86 kJ/kgK, hg 2501 kJ/kg?", "moist_air_enthalpy",
       "h", 60861.600000000006},
      {"moist air enthalpy at 30C, W 0.012, cpa 1006, cpv 1860 J/kgK, hg 2501 kJ/kg?", "moist_air_enthalpy", "h",
       60861.600000000006},
      {"haaland friction factor, Re 1e5, D 0.1, eps 0.045 mm", "haaland_friction_factor", "f", 0.01985548551351435},
  };
  for (const Solved& c : cases) expect_solved(c);
}

}  // namespace
