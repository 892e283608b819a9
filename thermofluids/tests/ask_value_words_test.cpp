// How the reader reads the way people write stated values: numbers in words, and each with the
// questions written apart from the reader's word lists, including wordings where the rule must
// not fire. The reply is the right answer or one that asks, never an answer from a misread value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask_replies.h"

namespace {

using ask_replies::member;
using ask_replies::Solved;

void expect_not_solved(const char* question) {
  const tq::json::Value reply = tq::ask_question(tq::subject_model(), question);
  EXPECT_NE(member(reply, "outcome"), "SOLVED") << question << " -> " << member(reply, "capability");
}

TEST(AskValueWords, ACardinalInWordsIsTheValueItStands) {
  for (const Solved& c : std::vector<Solved>{
           {"A submarine is two hundred metres below the surface of sea water (density 1025 kg/m3). What gauge "
            "pressure acts on its hull?",
            "hydrostatic_gauge_pressure", "P", 1025.0 * 9.80665 * 200.0},
           {"Find the laminar friction factor when the Reynolds number is eight hundred.", "laminar_friction_factor",
            "f", 0.08},
           {"What is the Darcy friction factor for laminar flow at a Reynolds number of a thousand?",
            "laminar_friction_factor", "f", 0.064},
           {"Blasius friction factor at a Reynolds number of forty-five thousand?", "blasius_friction_factor", "f",
            0.021723677477740403},
           {"Dittus-Boelter Nusselt number for heating at a Reynolds number of 1.2 million and Pr = 4?",
            "dittus_boelter_heating", "Nu", 2923.4578012947236},
           // straight after the name of a dimensionless number
           {"Laminar friction factor at Reynolds number nine hundred?", "laminar_friction_factor", "f", 64.0 / 900.0},
           {"laminar flat plate average Nusselt number, Reynolds number fifty thousand, Prandtl number seven",
            "flat_plate_laminar_average_nusselt", "Nu", 284.0222922876203},
           // "half a" before a unit
           {"Half a mole of ideal gas at 300 K expands isothermally from 10 L to 30 L. Work?",
            "isothermal_work_ideal_gas", "W", 1370.1556208709637},
       })
    ask_replies::expect_solved(c);
  // "one", "a", "second" and "single" that count or point at things are no values.
  for (const Solved& c : std::vector<Solved>{
           {"Find the gauge pressure at one end of a pipe lying 4 m below the surface of water (1000 kg/m3).",
            "hydrostatic_gauge_pressure", "P", 39226.6},
           {"Water (rho = 1000 kg/m3, mu = 0.001 Pa s) flows at 2 m/s through a single pipe of 5 cm diameter. What is "
            "the Reynolds number?",
            "reynolds_number", "Re", 100000.0},
           {"A second pipe carries water at 2 m/s; its diameter is 5 cm (rho = 1000 kg/m3, mu = 0.001 Pa s). Reynolds "
            "number?",
            "reynolds_number", "Re", 100000.0},
       })
    ask_replies::expect_solved(c);
  // Part of a number in words is never read as the whole of it.
  expect_not_solved("Gauge pressure at a depth of two and a half metres in water of density 1000 kg/m3?");
  expect_not_solved("Gauge pressure at a depth of one point five metres in water of density 1000 kg/m3?");
  // A number that counts things after "number" is no value, nor is "half" of no unit.
  ask_replies::expect_solved({"Find the gauge pressure in tank number two, 4 m below the surface of water (1000 kg/m3).",
                              "hydrostatic_gauge_pressure", "P", 39226.6});
  expect_not_solved("Half a tank of water (1000 kg/m3) stands 4 m deep. What is the volume?");
}

// The inlet and outlet of each stream are read from the words at its values: before them, after
// them ("120 °C in, 70 °C out"), or an arrow or "to" between them; a stream whose temperature falls
// is the hot one. The two streams are never crossed.
TEST(AskValueWords, EachStreamsInletAndOutletAreReadWhereverTheQuestionWritesThem) {
  for (const Solved& c : std::vector<Solved>{
           {"Find the LMTD of a counterflow exchanger: oil 120 °C in, 70 °C out; water 20 °C in, 50 °C out.", "lmtd",
            "lmtd", 59.440268239769225},
           {"Counter-flow heat exchanger, hot side 160 C inlet, 100 C outlet, cold side 25 C inlet, 85 C outlet. What "
            "is the log mean temperature difference?",
            "lmtd", "lmtd", 75.0},
           {"In a counterflow exchanger the cold stream is 30 °C in, 70 °C out and the hot stream 150 °C in, 90 °C "
            "out. LMTD?",
            "lmtd", "lmtd", 69.52118993564414},
           {"What is the LMTD of a parallel-flow exchanger with the hot stream 150 -> 90 °C and the cold stream 30 -> "
            "70 °C?",
            "lmtd", "lmtd", 55.81106265512473},
           {"Find the log-mean temperature difference for counterflow: hot water 90=>60 C, cold water 20=>45 C.", "lmtd",
            "lmtd", 42.45093507851881},
           {"Counterflow: hot fluid 150 °C in, cold fluid 30 °C in, hot fluid 90 °C out, cold fluid 70 °C out. LMTD?",
            "lmtd", "lmtd", 69.52118993564414},
       })
    ask_replies::expect_solved(c);
  // Two streams that both cool have no cold one to give: the reply asks.
  expect_not_solved("Find the LMTD of a counterflow exchanger: oil 120 °C in, 70 °C out; water 50 °C in, 20 °C out.");
  // Outlets listed apart from their streams belong to neither by their place in the list.
  expect_not_solved("Counterflow LMTD: hot 150 °C in, cold 30 °C in, 90 °C out, 70 °C out.");
  // "in" that opens a phrase after a value is no inlet ("30 °C in a tank").
  expect_not_solved("Find the LMTD of a counterflow exchanger whose oil is at 120 °C in a tank and water at 20 °C.");
}

// A question that names its result first and ends its list of values with "?" asks for that
// result, whatever unit its values are written in.
TEST(AskValueWords, TheLastStatedValueBeforeTheQuestionMarkIsNotTheAskedQuantity) {
  for (const Solved& c : std::vector<Solved>{
           {"Fourier number for a thermal diffusivity of 2e-5 m2/s, t = 5 minutes and a characteristic length of 3 cm?",
            "fourier_number", "Fo", 2e-5 * 300.0 / (0.03 * 0.03)},
           {"Wet-bulb temperature of outdoor air at 35 °C, 25 % RH and 101.325 kPa?", "wet_bulb_temperature", "T_wb",
            293.3799435295499},
           {"Humidity ratio of air at 25 °C, 50 % relative humidity and 100 kPa?",
            "humidity_ratio_from_relative_humidity", "W", 0.01001407555350454},
       })
    ask_replies::expect_solved(c);
}

// A value whose own words name a kind that none of the formula's quantities has ("a 200 m long
// pipe" beside a pump's head) is left aside, and the answer says so. A value of a dimension the
// formula has no quantity of is never left aside: it may change the physics (a gauge pressure
// above the water, the mass of a total entropy change, the temperatures of a regenerated cycle).
TEST(AskValueWords, AValueNamedAsAKindTheFormulaHasNotIsLeftAsideAndNamed) {
  for (const Solved& c : std::vector<Solved>{
           {"A pump moves 0.03 m3/s of water (1000 kg/m3) against a 25 m head with 70 % efficiency through a 200 m "
            "long pipe. What power does its shaft need?",
            "pump_shaft_power", "Ps", 1000.0 * 9.80665 * 0.03 * 25.0 / 0.7},
           {"What is the Reynolds number of water (rho = 1000 kg/m3, mu = 0.001 Pa s) at 2 m/s in a 5 cm pipe 30 m "
            "long?",
            "reynolds_number", "Re", 100000.0},
       }) {
    ask_replies::expect_solved(c);
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), c.question);
    const tq::json::Value* not_used = reply.get("not_used");
    ASSERT_NE(not_used, nullptr) << c.question;
    ASSERT_NE(not_used->as_array(), nullptr);
    EXPECT_EQ(not_used->as_array()->size(), 1u);
    EXPECT_EQ(member(reply, "message").find("not used"), std::string::npos) << member(reply, "message");
  }
  for (const char* question : {
           "A sealed tank holds water with air at 150 kPa gauge above it; a hole is 3 m below the surface. Jet speed?",
           "Total entropy change of 10 kg of water heated from 25 °C to 75 °C (c = 4.18 kJ/kg K)?",
           "An ideal Brayton cycle with a regenerator runs between 290 K and 1100 K at a pressure ratio of 8. Thermal "
           "efficiency?",
           // The diameters may say what the other length is: nothing is left aside beside it.
           "Find the jet speed from a tank after a contraction from 80 mm to 40 mm diameter, 3 m below the surface.",
       })
    expect_not_solved(question);
}

}  // namespace
