// Values the reader used to place where they do not belong, each kind of mistake with questions
// written apart from the reader's word lists: the reply is the right answer or one that asks (or
// refuses, saying why), never an answer computed from a misplaced value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ask_replies.h"

namespace {

using ask_replies::member;
using ask_replies::Solved;

// The outcome a question must end in when it must not be answered.
struct Refused {
  const char* question;
  const char* outcome;  // NEEDS_INPUT, INVALID_INPUT, or "" for any reply but SOLVED
};

void expect_refused(const Refused& c) {
  const tq::json::Value reply = tq::ask_question(tq::subject_model(), c.question);
  SCOPED_TRACE(std::string(c.question) + " -> " + member(reply, "outcome") + " " + member(reply, "capability") + ": " +
               member(reply, "message"));
  EXPECT_NE(member(reply, "outcome"), "SOLVED");
  EXPECT_EQ(reply.get("answer"), nullptr);
  if (*c.outcome != '\0') EXPECT_EQ(member(reply, "outcome"), c.outcome);
}

// A question the reply asks about as the given capability, the reading of it that the user sees.
struct Open {
  const char* question;
  const char* capability;
};

void expect_open(const Open& c) {
  const tq::json::Value reply = tq::ask_question(tq::subject_model(), c.question);
  SCOPED_TRACE(std::string(c.question) + " -> " + member(reply, "outcome") + ": " + member(reply, "message"));
  EXPECT_EQ(member(reply, "outcome"), "NEEDS_INPUT");
  EXPECT_EQ(member(reply, "capability"), c.capability);
}

TEST(AskPlacement, AnAbsoluteValueIsNeverADifference) {
  for (const Refused& c : std::vector<Refused>{
           {"A wall of area 20 m² has an overall heat transfer coefficient of 0.5 W/(m²·K). The room air is at 20 °C. "
            "What is the heat rate through the wall?",
            "NEEDS_INPUT"},
           {"Heat passes between two fluids through a tube bank with U = 25 W/m²K and A = 4 m². The gas is at 300 K. "
            "Find the rate of heat transfer.",
            "NEEDS_INPUT"},
           {"Oil with a viscosity of 0.1 Pa·s flows steadily in laminar flow through a 2 cm diameter tube 10 m long. "
            "The pressure at the inlet is 2 bar. Determine the volume flow rate.",
            "NEEDS_INPUT"},
       })
    expect_refused(c);
  for (const Solved& c : std::vector<Solved>{
           {"U = 0.5 W/m2K, A = 20 m2 and the temperature difference between the two fluids is 30 K. Heat rate?",
            "overall_heat_rate", "q", 300.0},
           // The absolute value beside a stated difference only says where the fluid stands.
           {"overall heat transfer coeff 150 W/m^2.K, area 3 m^2, hot fluid at 80 C, and there is a 15 C difference "
            "between the fluids. find q",
            "overall_heat_rate", "q", 6750.0},
           {"Glycerin (μ = 1.4 Pa·s) at 300 kPa enters a 5 mm tube 1.5 m long, and the pressure falls by 20 kPa along "
            "the tube. Find the laminar flow rate.",
            "hagen_poiseuille", "Q", 1.4609340837006108e-07},
       })
    ask_replies::expect_solved(c);
}

TEST(AskPlacement, ANamedMethodIsTheOneRead) {
  for (const Solved& c : std::vector<Solved>{
           {"Using the Haaland equation, find the Darcy friction factor for Re = 100,000 in a pipe of diameter 10 cm "
            "with a roughness of 0.05 mm.",
            "haaland_friction_factor", "f", 0.02006662108299719},
           {"Swamee-Jain friction factor: Re = 2e5, D = 0.2 m, ε = 0.045 mm.", "swamee_jain_friction_factor", "f",
            0.0173028441383644},
           {"Solve the Colebrook equation for the friction factor when Re = 1e5 and the relative roughness is 0.0002.",
            "colebrook_friction_factor", "f", 0.01900543522195957},
           {"Water being heated in a tube: Re = 50,000 and Pr = 5. Find the Nusselt number from the Dittus–Boelter "
            "equation.",
            "dittus_boelter_heating", "Nu", 251.4732770069541},
           // What the method is used to get is the asked quantity.
           {"Apply Gnielinski to get Nu with Re = 1e5, Pr = 3 and f = 0.018.", "gnielinski_nusselt", "Nu",
            404.83867743658516},
       })
    ask_replies::expect_solved(c);
  // A method the model does not hold is never answered by another with the same result.
  for (const Refused& c : std::vector<Refused>{
           {"Using Hilpert's correlation, estimate Nu for a cylinder in cross flow at Re = 8000 with Pr = 0.7.", ""},
           {"Zukauskas: cross-flow over a cylinder, Re 20000, Pr 0.71 - average Nusselt number?", ""},
           {"Find Nu from the Sieder-Tate correlation for Re = 30000 and Pr = 6 in a heated tube.", ""},
           {"Petukhov correlation, Re = 50000, Pr = 3, f = 0.02: what is the Nusselt number?", ""},
       })
    expect_refused(c);
}

TEST(AskPlacement, AGroupBasedOnAnotherLengthIsAskedAbout) {
  for (const Refused& c : std::vector<Refused>{
           {"Air is heated in a tube. The Reynolds number based on the tube radius is 25,000 and Pr = 0.7. Use "
            "Dittus-Boelter to find the Nusselt number.",
            ""},
           {"laminar pipe flow with Reynolds number (based on radius) of 600, what is the friction factor", ""},
           {"The Reynolds number based on the distance of 0.2 m from the leading edge is 100000. Find the average "
            "skin-friction coefficient over the whole 0.5 m long plate (laminar).",
            ""},
           {"Gnielinski for a square duct: Re based on the duct side is 3e4, Pr = 0.7, f = 0.024. Nu?", ""},
       })
    expect_refused(c);
  ask_replies::expect_solved({"Reynolds number based on the cylinder diameter is 10000 and Pr = 0.7; use "
                              "Churchill-Bernstein to find the average Nusselt number.",
                              "churchill_bernstein_cylinder", "Nu", 53.32778867020997});
}

TEST(AskPlacement, TemperaturesWhoseRolesContradictTheirOrderAreRefusedNamingBoth) {
  struct Contradiction {
    const char* question;
    const char* first;
    const char* second;
  };
  for (const Contradiction& c : std::vector<Contradiction>{
           {"A Carnot engine works between a hot reservoir at 300 K and a cold reservoir at 800 K. What is its thermal "
            "efficiency?",
            "300 K", "800 K"},
           {"A Carnot heat pump takes heat from a cold source at 25 °C and delivers it to a hot sink at 5 °C. What is "
            "its COP?",
            "5 °C", "25 °C"},
           {"In a counterflow heat exchanger the hot stream enters at 40 °C and leaves at 30 °C, while the cold stream "
            "enters at 60 °C and leaves at 70 °C. Find the LMTD.",
            "40 °C", "60 °C"},
           {"Water flowing at 0.5 kg/s (cp = 4180 J/kg·K) is heated from 60 °C to 20 °C. How much heat is added?",
            "60 °C", "20 °C"},
           {"Counterflow exchanger: C_hot = 2000 W/K, C_cold = 4000 W/K, UA = 3000 W/K, hot inlet 300 K, cold inlet "
            "420 K. Heat rate by e-NTU?",
            "300 K", "420 K"},
       }) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), c.question);
    const std::string message = member(reply, "message");
    SCOPED_TRACE(std::string(c.question) + " -> " + message);
    EXPECT_EQ(member(reply, "outcome"), "INVALID_INPUT");
    EXPECT_NE(message.find(c.first), std::string::npos);
    EXPECT_NE(message.find(c.second), std::string::npos);
  }
  // The same roles in their order are answered; the two outlets of a counterflow exchanger may cross.
  ask_replies::expect_solved({"A Carnot heat engine operates between a hot reservoir at 800 K and a cold reservoir at "
                              "300 K. Efficiency?",
                              "carnot_efficiency", "eta", 0.625});
  const tq::json::Value crossing = tq::ask_question(
      tq::subject_model(),
      "In a counterflow exchanger the hot stream enters at 150 °C and leaves at 60 °C, while the cold stream enters at "
      "30 °C and leaves at 90 °C. Find the LMTD.");
  EXPECT_NE(member(crossing, "outcome"), "INVALID_INPUT") << member(crossing, "message");
}

TEST(AskPlacement, AOneLetterUnitSymbolIsTheQuestionsOwnSymbol) {
  for (const Solved& c : std::vector<Solved>{
           {"What is the head loss through a valve with K = 5 when water flows through it at 3 m/s?", "minor_loss_head",
            "hL", 2.294361479200339},
           {"Moist air at 30 °C has W = 0.015. What is its specific enthalpy per kg of dry air?", "moist_air_enthalpy",
            "h", 68532.0},
           {"A parallel-flow heat exchanger has N = 1.5 and C_r = 0.5. Find its effectiveness.",
            "effectiveness_parallel_flow", "eps", 0.5964005169587571},
           {"Find the buoyant force on a body with V = 0.02 m^3 fully immersed in water (rho = 1000 kg/m^3).",
            "buoyant_force", "F", 196.133},
       })
    ask_replies::expect_solved(c);
}

TEST(AskPlacement, WordFormsReadAsTheirStems) {
  for (const Solved& c : std::vector<Solved>{
           {"Water (ρ = 1000 kg/m³, μ = 0.001 Pa·s) passes through a pipe of 5 cm diameter at 2 m/s. What Reynolds "
            "number does the flow reach?",
            "reynolds_number", "Re", 100000.0},
           {"A stream of 0.5 kg/s of water (cp = 4180 J/kg K) rises from 20 °C to 60 °C as it passes through a heater. "
            "How much heat does it receive?",
            "sensible_heat_rate", "Q", 83600.0},
           {"A jet of water issues from a small hole 3 m below the free surface of a large open tank. What speed does "
            "the jet reach?",
            "torricelli_efflux", "v", 7.6707170460133645},
       })
    ask_replies::expect_solved(c);
}

TEST(AskPlacement, SymbolsWithCommasAndRatiosReadAsTheCapabilitysSymbol) {
  for (const Solved& c : std::vector<Solved>{
           {"Colebrook: Re = 1e5, e/D = 0.0002. f = ?", "colebrook_friction_factor", "f", 0.01900543522195957},
           {"eps = 0.7, C_min = 2000 W/K, T_h,in = 150°C, T_c,in = 30°C. Q?", "heat_rate_effectiveness", "Q", 168000.0},
           {"A steel ball (ρ = 7800 kg/m³, c = 460 J/kg K, V = 5.24e-4 m³, A_s = 0.0314 m²) initially at T_s,i = "
            "300 °C is cooled in air at T_∞ = 25 °C with h = 20 W/m²K. Temperature after 600 s (lumped)?",
            "lumped_capacitance_temperature", "T", 523.2078556302063},
           {"Nu_D = 100, k_f = 0.026 W/m K and D = 0.5 m; find h.", "nusselt_heat_transfer_coefficient", "h", 5.2},
           {"Counterflow HX with T_h,i = 150 °C, T_h,o = 90 °C, T_c,i = 30 °C and T_c,o = 70 °C. LMTD = ?", "lmtd",
            "lmtd", 69.52118993564416},
       })
    ask_replies::expect_solved(c);
  // A ratio's value is no value of either of its symbols: the reply asks for them.
  const tq::json::Value reply =
      tq::ask_question(tq::subject_model(), "Darcy-Weisbach head loss with f = 0.02, L/D = 1000 and v = 2 m/s?");
  EXPECT_EQ(member(reply, "outcome"), "NEEDS_INPUT") << member(reply, "message");
  const tq::json::Value* inputs = reply.get("inputs");
  ASSERT_NE(inputs, nullptr);
  EXPECT_EQ(inputs->get("D"), nullptr);
  EXPECT_EQ(inputs->get("L"), nullptr);
}

TEST(AskPlacement, AUnitThatCannotBeReadWholeIsAskedFor) {
  for (const Refused& c : std::vector<Refused>{
           {"Water (rho = 1000 kg/m3, mu = 0.001 Pa s) flows at 2 m/s in a pipe of diameter 5 c/m. Reynolds number?",
            "NEEDS_INPUT"},
           {"A plane wall 20 (cm thick with k = 0.7 W/m K and area 10 m² has faces at 25 °C and 5 °C. Heat rate?",
            "NEEDS_INPUT"},
           {"A small hole is 3 c m below the water surface in a big tank. Efflux speed?", ""},
           {"gauge pressure at a depth of 1.2 k m in sea water, rho 1025 kg/m3", ""},
           {"Drag on a car: C_D = 0.3, frontal area 2.2 m^2, speed 30 m/s, air density 1.2 kg/m#3.", ""},
       })
    expect_refused(c);
  ask_replies::expect_solved({"Water (rho = 1000 kg/m3, mu = 0.001 Pa s) flows at 2 m/s in a pipe of diameter 5 cm. "
                              "Reynolds number?",
                              "reynolds_number", "Re", 100000.0});
}

TEST(AskPlacement, AnAmountPerAmountReadsAsTheRatio) {
  for (const Solved& c : std::vector<Solved>{
           {"Propane is burned with 18 kilograms of air per kilogram of fuel. What is the equivalence ratio?",
            "equivalence_ratio", "phi", 0.8650792570923191},
           {"How many mol of O2 per mol of fuel are needed to burn propane completely?", "stoichiometric_air_fuel_ratio",
            "o2_moles", 5.0},
           {"Moist air at 30 °C carries 0.015 kg of water vapour per kg of dry air. What is its specific enthalpy?",
            "moist_air_enthalpy", "h", 68532.0},
           {"A fuel with LHV = 50 MJ/kg is burned with 17.2 kg of air for each kg of fuel, reactants at 298 K, products "
            "cp = 1.4 kJ/kg K. Adiabatic flame temperature?",
            "adiabatic_flame_temperature_simple", "T_ad", 2260.3233908948196},
       })
    ask_replies::expect_solved(c);
  // A ratio by moles is no air-fuel ratio by mass, though both are pure numbers.
  expect_refused({"Methane burns with 12 moles of air per mole of fuel. What is the equivalence ratio?", ""});
  const tq::json::Value reply = tq::ask_question(tq::subject_model(), "Methane burns with 20 kg of air per kg of fuel. How much excess air is that?");
  ASSERT_EQ(member(reply, "outcome"), "SOLVED") << member(reply, "message");
  EXPECT_NEAR(ask_replies::value_of(reply, "excess_air").value_or(0.0), 0.16820252203004382, 1e-9);
}

// "surface temperatures of 30 °C and 10 °C": the second value of a pair joined by "and" is named by
// the words before the first, so both are a plane wall's faces, the warmer the one the heat leaves.
TEST(AskPlacement, ThePairOfAWallsFaceTemperaturesSharesItsName) {
  for (const Solved& c : std::vector<Solved>{
           {"A concrete slab 15 cm thick (k = 1.4 W/m·K), 8 m² in area, has surface temperatures of 30 °C and 10 °C. "
            "What is the heat conducted through it?",
            "plane_wall_conduction", "q", 1.4 * 8.0 * 20.0 / 0.15},
           {"An insulation board 5 cm thick with k = 0.04 W/m K and an area of 2 m² has face temperatures of 5 °C and "
            "35 °C. Heat rate?",
            "plane_wall_conduction", "q", 0.04 * 2.0 * 30.0 / 0.05},
       })
    ask_replies::expect_solved(c);
  // Fluids on either side are no faces of the wall.
  expect_refused({"A plate 0.2 m thick with k = 0.7 W/m·K and an area of 10 m² separates fluids at 25 °C and 5 °C. "
                  "Heat rate?",
                  ""});
}

// The first and the second plate are only numbered by the formula: a plate's emissivity written in
// brackets after its temperature keeps the pair apart yet in order, and of two temperatures the
// warmer is the first, the one the heat leaves. Written colder first, they are swapped only where
// the words call a plate hot or cold; words that number the plates still decide.
TEST(AskPlacement, PlatesNumberedOnlyByTheFormulaTakeTheirValuesInOrder) {
  const auto flux = [](double t1, double t2, double e1, double e2) {
    return 5.670374419e-8 * (std::pow(t1, 4) - std::pow(t2, 4)) / (1.0 / e1 + 1.0 / e2 - 1.0);
  };
  for (const Solved& c : std::vector<Solved>{
           {"Two very large parallel plates face each other, one at 900 K (ε = 0.85) and the other at 450 K (ε = 0.5). "
            "Net radiation heat flux?",
            "radiation_parallel_plates", "qf", flux(900.0, 450.0, 0.85, 0.5)},
           {"Two large parallel plates: the cold one is at 350 K (ε = 0.6) and the hot one at 700 K (ε = 0.9). Net "
            "radiation flux?",
            "radiation_parallel_plates", "qf", flux(700.0, 350.0, 0.9, 0.6)},
           {"Two large parallel plates: the first plate is at 300 K with emissivity 0.6 and the second plate is at "
            "600 K with emissivity 0.9. Net radiation heat flux from the first to the second?",
            "radiation_parallel_plates", "qf", flux(300.0, 600.0, 0.6, 0.9)},
       })
    ask_replies::expect_solved(c);
  // "from A to B" may ask for a negative flux: the colder written first is not swapped unasked.
  expect_refused({"Two large parallel plates, A at 300 K (ε = 0.6) and B at 600 K (ε = 0.9). Net radiation flux from A "
                  "to B?",
                  ""});
}

// "What is the pressure there?", "the pressure at the wide end": the place the asked quantity is
// at is the place written last, or the one those words named after a value, so it is that side of
// the flow's "from ... to ...".
TEST(AskPlacement, TheAskedPlaceIsTheSideOfTheFlowItNames) {
  for (const Solved& c : std::vector<Solved>{
           {"Water (ρ = 1000 kg/m³) moves along a horizontal streamline from 2 m/s, where the pressure is 150 kPa, to "
            "5 m/s. What is the pressure there?",
            "bernoulli_horizontal", "P2", 150000.0 + 0.5 * 1000.0 * (4.0 - 25.0)},
           {"In a horizontal duct air (ρ = 1.2 kg/m³) slows along a streamline from 30 m/s, where the pressure is "
            "98 kPa, to 10 m/s at the wide end. Find the pressure at the wide end.",
            "bernoulli_horizontal", "P2", 98000.0 + 0.5 * 1.2 * (900.0 - 100.0)},
           {"Air (ρ = 1.2 kg/m³) speeds up along a horizontal streamline from 15 m/s at the mouth to 45 m/s at the "
            "neck, where the pressure is 100 kPa. What is the pressure at the mouth?",
            "bernoulli_horizontal", "P1", 100000.0 + 0.5 * 1.2 * (2025.0 - 225.0)},
       })
    ask_replies::expect_solved(c);
  // Without a "from ... to ..." no side is written last; "there" after a value at the start, or after
  // words that go on past the value the flow went to, names no side.
  for (const Refused& c : std::vector<Refused>{
           {"Water (ρ = 1000 kg/m³) runs along a horizontal streamline at 3 m/s where the pressure is 200 kPa, and "
            "farther on at 6 m/s. What is the pressure there?",
            ""},
           {"Air (ρ = 1.2 kg/m³) flows along a horizontal streamline from 10 m/s to 40 m/s. The pressure at the start "
            "is 101 kPa. What is the pressure there?",
            ""},
           {"Water (ρ = 1000 kg/m³) flows along a horizontal streamline from 2 m/s, where the pressure is 150 kPa, to a "
            "section where the pressure is 140 kPa. What is the velocity there?",
            ""},
       })
    expect_refused(c);
}

// Of readings none completes, one that places every stated value and names its result is what the
// question looks like, before a better-scored one whose situation is not stated, that leaves
// values unplaced or gives another result; a telling word the first lacks keeps it first.
TEST(AskPlacement, AReadingTheStatedValuesFitComesFirst) {
  for (const Open& c : std::vector<Open>{
           {"What is the convective heat loss from a 0.6 m² panel at 70 °C to air at 25 °C?", "newton_cooling"},
           {"Find the humidity ratio of air at 30 °C at sea-level pressure.", "humidity_ratio_from_relative_humidity"},
           {"laminar flow in a tube, Reynolds number based on the radius 500; what is the friction factor?",
            "laminar_friction_factor"},
       })
    expect_open(c);
}

// A question whose asked quantity no reading gives, though it shares words with some, is about
// another subject or asks for a property the model has no table of: it is out of scope. A reading
// tied to the question by its result and the values it places keeps it, whatever extra word, and
// so does a quantity the model computes.
TEST(AskPlacement, AQuantityNoReadingGivesIsOutOfScope) {
  for (const char* question : {
           "What's the electrical conductivity of seawater at 20 °C?",
           "Find the efficiency of a Rankine steam plant with a boiler at 10 MPa.",
           "What is the viscosity of glycerin at 40 °C?",
           "What is the thermal conductivity of glass?",
       }) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), question);
    EXPECT_EQ(member(reply, "outcome"), "OUT_OF_SCOPE") << question << " -> " << member(reply, "message");
    EXPECT_NE(reply.get("alternatives"), nullptr) << question;
  }
  for (const Open& c : std::vector<Open>{
           {"What is the equivalence ratio of a methane flame?", "equivalence_ratio"},
           {"What is the Reynolds number for water at 20 °C?", "reynolds_number"},
           {"What is the Prandtl number of air at 300 K?", "prandtl_number"},
           {"A stream of glycerin at 0.5 kg/s is warmed from 10 °C to 40 °C. Find the heat input.", "sensible_heat_rate"},
           // A speed is computed, so asking for one from nothing asks for the values.
           {"What inlet velocity does a nozzle need?", "continuity_speed"},
       })
    expect_open(c);
}

// A word that begins the asked quantity's own symbol ("Nu_x") is that symbol written after its name;
// an engine's source and sink are its hot and cold reservoirs, a heat pump's source its cold one.
TEST(AskPlacement, ASymbolOrAReservoirsRoleAfterTheAskedNameIsThatQuantitys) {
  for (const Solved& c : std::vector<Solved>{
           {"Laminar flow over a flat plate, Re_x = 40000, Pr = 0.71. Find the local Nusselt number Nu_x.",
            "flat_plate_laminar_local_nusselt", "Nux", 59.23624612559016},
           {"A Carnot engine of efficiency 0.3 rejects heat at 300 K. What is the source temperature?",
            "carnot_efficiency", "Th", 300.0 / 0.7},
           {"A Carnot engine of efficiency 0.3 takes heat at 600 K. What is the sink temperature?", "carnot_efficiency",
            "Tc", 420.0},
           {"A Carnot heat pump with a COP of 5 delivers heat at 320 K. Find the source temperature.",
            "carnot_cop_heat_pump", "Tc", 256.0},
       })
    ask_replies::expect_solved(c);
  // Another quantity's symbol after its own name is not the formula's.
  const tq::json::Value reply = tq::ask_question(
      tq::subject_model(), "Laminar flow over a flat plate, Re_x = 40000, Pr = 0.71. Find the local Sherwood number Sh_x.");
  EXPECT_NE(member(reply, "outcome"), "SOLVED") << member(reply, "capability");
}

// A value followed by an aside in brackets that ends by saying it is ignored or neglected is stated
// only to be left out; an aside that sets an idealisation ("neglecting radiation") does not drop it.
TEST(AskPlacement, AValueSaidToBeIgnoredIsLeftOut) {
  for (const Solved& c : std::vector<Solved>{
           {"A 0.5 m² plate at 90 °C in air at 20 °C, h = 12 W/m²K, emissivity 0.9 (radiation neglected). Find the "
            "convective heat loss.",
            "newton_cooling", "q", 420.0},
           {"A surface of 1.5 m² at 120 °C faces air at 20 °C with h = 30 W/m²K and ε = 0.7 (ignored). Find the "
            "convective heat loss.",
            "newton_cooling", "q", 4500.0},
       })
    ask_replies::expect_solved(c);
  const tq::json::Value reply = tq::ask_question(tq::subject_model(),
                                                 "A 0.5 m² plate at 90 °C in air at 20 °C, h = 12 W/m²K, emissivity 0.9 "
                                                 "(neglecting radiation). Find the convective heat loss.");
  EXPECT_NE(member(reply, "outcome"), "SOLVED") << member(reply, "capability");
}

// A pressure that says neither gauge nor absolute, where the model gives both from the same values,
// is ambiguous between the two readings; a pressure that says which one is answered as that one.
TEST(AskPlacement, AnUnqualifiedPressureIsNotAnsweredAsAGaugeOne) {
  for (const char* question : {
           "Find the pressure at a depth of 7 m in sea water of density 1025 kg/m³.",
           "How much pressure acts on a diver 12 m down in fresh water (1000 kg/m³)?",
           "pressure 40 m below the surface of oil, density 870 kg/m3",
           "What's the pressure 4 m down in a swimming pool (water 1000 kg/m³)?",
       }) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), question);
    SCOPED_TRACE(std::string(question) + " -> " + member(reply, "message"));
    EXPECT_EQ(member(reply, "outcome"), "AMBIGUOUS");
    std::vector<std::string> named = {member(reply, "capability")};
    if (const tq::json::Value* alts = reply.get("alternatives"); alts != nullptr && alts->as_array() != nullptr)
      for (const tq::json::Value& a : *alts->as_array()) named.push_back(member(a, "capability"));
    for (const char* key : {"hydrostatic_gauge_pressure", "absolute_pressure_depth"})
      EXPECT_NE(std::find(named.begin(), named.end(), key), named.end()) << key;
  }
  ask_replies::expect_solved({"Find the absolute pressure at a depth of 7 m in sea water of density 1025 kg/m³.",
                              "absolute_pressure_depth", "P", 101325.0 + 1025.0 * 9.80665 * 7.0});
  ask_replies::expect_solved({"Find the gauge pressure at a depth of 7 m in sea water of density 1025 kg/m³.",
                              "hydrostatic_gauge_pressure", "P", 1025.0 * 9.80665 * 7.0});
}

// "The larger pipe" is the inlet of a contraction and the outlet of an expansion: a section named
// by its size is the one whose stated size compares that way, and a value written before the flow
// goes on to the second size is the first section's. Where the sizes cannot be compared, or the
// section asked for is the one whose value is given, the reply asks.
TEST(AskPlacement, ASectionNamedByItsSizeIsTheOneWhoseStatedSizeComparesSo) {
  for (const Solved& c : std::vector<Solved>{
           {"Oil moves at 1.5 m/s through a 6 cm pipe that widens to 12 cm. What is the speed in the wider pipe?",
            "continuity_speed", "v2", 0.375},
           {"Oil moves at 1.5 m/s through a 12 cm pipe that narrows to 6 cm. What is the speed in the narrower section?",
            "continuity_speed", "v2", 6.0},
           {"What is the velocity at the narrow end of a nozzle that contracts from 8 cm to 2 cm when water enters at "
            "1 m/s?",
            "continuity_speed", "v2", 16.0},
           {"Water at 9 m/s leaves a 3 cm pipe into a 9 cm pipe. Find the velocity in the larger pipe.",
            "continuity_speed", "v2", 1.0},
           // The asked section before the sizes, and the sizes named by their sides in the other order.
           {"What is the velocity in the larger pipe if water flows at 3 m/s in a 4 cm pipe that expands to 10 cm?",
            "continuity_speed", "v2", 0.48},
           {"The outlet diameter is 5 cm and the inlet diameter is 10 cm; the inlet velocity is 2 m/s. What is the "
            "velocity in the smaller pipe?",
            "continuity_speed", "v2", 8.0},
           // The stated value named by its size too: the asked section is the first one.
           {"A duct contracts from 40 cm to 20 cm diameter. The air speed in the small end is 8 m/s. Find the air "
            "speed at the large end.",
            "continuity_speed", "v1", 2.0},
           {"A diffuser widens from 5 cm to 15 cm. If the speed in the wide section is 1 m/s, what is the speed in the "
            "narrow section?",
            "continuity_speed", "v1", 9.0},
           // Not a section of a flow: a large tank, a wide channel.
           {"Water drains from a large open tank through a small hole 2 m below the surface. Find the jet speed.",
            "torricelli_efflux", "v", 6.26311424133394},
           {"Water flows at 2 m/s in a wide rectangular channel 0.8 m deep. What is the Froude number?", "froude_number",
            "Fr", 0.7140434906145173},
       })
    ask_replies::expect_solved(c);
  for (const Refused& c : std::vector<Refused>{
           // The asked section is the one whose speed is stated.
           {"Oil moves at 1.5 m/s through a 6 cm pipe that widens to 12 cm. What is the speed in the narrow pipe?",
            "NEEDS_INPUT"},
           {"Kerosene flows at 0.5 m/s in a 20 mm line which steps up to 50 mm. Calculate the velocity in the smaller "
            "line.",
            "NEEDS_INPUT"},
           {"A 10 cm pipe carrying water at 2 m/s reduces to 5 cm. What is the speed in the large pipe?", "NEEDS_INPUT"},
           {"A duct contracts from 40 cm to 20 cm diameter. The air speed in the small end is 8 m/s. Find the air speed "
            "at the small end.",
            "NEEDS_INPUT"},
           // A value written before the flow goes on is the first section's, whatever the asked side.
           {"Water flows at 3 m/s in a pipe of 4 cm diameter which expands to a diameter of 10 cm. Find the inlet "
            "velocity.",
            "NEEDS_INPUT"},
           // One size, or two equal ones: nothing to compare.
           {"In a reducer the velocity in the larger pipe is 2 m/s. Find the velocity in the smaller pipe.",
            "NEEDS_INPUT"},
           {"Water enters a reducer at 2 m/s through a 10 cm inlet. Find the velocity in the smaller pipe.",
            "NEEDS_INPUT"},
           {"Water flows at 1.2 m/s through a 6 cm pipe which joins a 6 cm pipe. Find the velocity in the larger pipe.",
            ""},
           // A size named only by a comparative says nothing of where the flow enters.
           {"Water enters a 4 cm pipe at 2 m/s and leaves through a larger pipe of 10 cm. Find the exit velocity.", ""},
           // The asked side and the compared sizes disagree.
           {"Water flows at 2 m/s in a 10 cm pipe that reduces to 5 cm. Find the inlet velocity in the smaller pipe.",
            "NEEDS_INPUT"},
       })
    expect_refused(c);
  // Without two sizes to compare, words that also say outlet name the section the ordinary way.
  const tq::json::Value reply = tq::ask_question(
      tq::subject_model(),
      "Water enters a reducer at 2 m/s through a 10 cm inlet. Find the outlet velocity in the smaller pipe.");
  EXPECT_EQ(member(reply, "outcome"), "NEEDS_INPUT") << member(reply, "message");
  EXPECT_EQ(member(reply, "target"), "v2");
}

TEST(AskPlacement, APortWordClosingOrOpeningARunOfValuesSaysWhereTheyHold) {
  for (const Solved& c : std::vector<Solved>{
           // Closing a run: every value joined to the one before the port word holds there.
           {"compressor for air; 290 K, 95 kPa in; 760 kPa out; isentropic efficiency 0.8. outlet temperature?",
            "compressor_outlet_temperature_air", "T2", 584.1496565913322},
           // Opening a run with "at".
           {"An air compressor has air in at 300 K and 100 kPa, out at 900 kPa; its isentropic efficiency is 85 %. "
            "Exit temperature?",
            "compressor_outlet_temperature_air", "T2", 608.2743545556986},
       })
    ask_replies::expect_solved(c);
  // "in" that goes on to name a place is no port: the two pressures stay undecided.
  expect_refused(
      {"air compressor: 100 kPa, 300 K in a cold room; 800 kPa; isentropic efficiency 0.85. outlet temperature?", ""});
  // The ports say the pressure falls, which no compressor does.
  const tq::json::Value reply =
      tq::ask_question(tq::subject_model(),
                       "air compressor: 800 kPa, 300 K in; 100 kPa out; isentropic efficiency 0.85. outlet temperature?");
  EXPECT_EQ(member(reply, "outcome"), "INVALID_INPUT") << member(reply, "message");
}

// "c_p,v = 1.82" joins the symbol before the comma to the one after it; a value before a comma
// and a plain "f = ..." is no symbol and keeps its own place.
TEST(AskPlacement, AValueBeforeACommaAndAnAssignmentKeepsItsPlace) {
  for (const Solved& c : std::vector<Solved>{
           {"Gnielinski correlation with Re 8000, Pr 5, f = 0.033. Nusselt number?", "gnielinski_nusselt", "Nu",
            56.190862832015796},
           {"Gnielinski: Re 8000, Pr 5,f = 0.033 -> Nu", "gnielinski_nusselt", "Nu", 56.190862832015796},
       })
    ask_replies::expect_solved(c);
}

// A value that another is counted from by a factor ("ten times higher than", "twice", "an order of
// magnitude above") is no value of the quantity: the reply asks; a power of ten written with
// "times" is one number, and a temperature counted from another by a difference is still read.
TEST(AskPlacement, AValueCountedFromByAFactorIsNotTheQuantitysValue) {
  for (const Refused& c : std::vector<Refused>{
           {"Dittus-Boelter, fluid heated, Pr = 0.7, at a Reynolds number ten times higher than 20000. Find Nu.",
            "NEEDS_INPUT"},
           {"For heating with Dittus-Boelter: Pr 0.7 and Re twice 20000. Nu?", "NEEDS_INPUT"},
           {"Dittus-Boelter heating, Pr = 4, Reynolds number an order of magnitude above 15000: what is Nu?", ""},
           {"Water at 2 m/s, nu = 1e-6 m^2/s, in a pipe whose diameter is three times as large as 0.02 m. What is "
            "the Reynolds number?",
            "NEEDS_INPUT"},
       })
    expect_refused(c);
  for (const Solved& c : std::vector<Solved>{
           {"Dittus-Boelter heating: Re = 2 times 10^5, Pr = 0.7. Find Nu.", "dittus_boelter_heating", "Nu",
            0.023 * std::pow(2e5, 0.8) * std::pow(0.7, 0.4)},
           {"A wall 0.2 m thick with k = 1.2 W/m K and an area of 10 m^2 has its inside face 20 K warmer than its "
            "5 C outside face. Heat rate?",
            "plane_wall_conduction", "q", 1200.0},
       })
    ask_replies::expect_solved(c);
}

}  // namespace

namespace {

// "No losses" and "no friction" state the ideal case the capability already makes, as "neglecting
// losses" does; a "no" before a value's name ("no friction factor given") says what is missing, and
// "without friction" or "not ideal" still ask.
TEST(AskPlacement, NoBeforeALossStatesTheIdealCase) {
  for (const Solved& c : std::vector<Solved>{
           {"A tank drains through a hole 5 m below the surface with no losses. Jet speed? g = 9.81 m/s²",
            "torricelli_efflux", "v", 9.904544411531507},
           {"Horizontal pipe carrying water (1000 kg/m³), no friction: p1 = 200 kPa, v1 = 2 m/s, v2 = 4 m/s. Find p2.",
            "bernoulli_horizontal", "P2", 194000.0},
           {"Bernoulli with no minor losses: horizontal duct, air 1.2 kg/m3, p1 = 101 kPa, v1 = 10 m/s, v2 = 20 m/s; "
            "p2?",
            "bernoulli_horizontal", "P2", 100820.0},
       })
    ask_replies::expect_solved(c);
  for (const Refused& c : std::vector<Refused>{
           {"Gnielinski Nu for Re = 20000 and Pr = 4, no friction factor given", "NEEDS_INPUT"},
           {"Horizontal pipe, water 1000 kg/m3, p1 = 200 kPa, v1 = 2 m/s, v2 = 4 m/s, not ideal; p2?", "NEEDS_INPUT"},
           {"Without friction, what is the pressure at section 2 of a horizontal pipe carrying water of 1000 kg/m³ at "
            "150 kPa and 1 m/s at section 1 and 3 m/s at section 2?",
            ""},
       })
    expect_refused(c);
}

}  // namespace

namespace {

// A place phrase whose value follows it in brackets ("at sea level (1 atm)", "in Denver (84 kPa)")
// says where the stated values hold; it names no topic the question asks about, and a clause of it
// that ends the question asks nothing. Without its value the place stays a word to ask about.
TEST(AskPlacement, APlaceThatABracketedValueMeasuresIsNoAskedTopic) {
  for (const Solved& c : std::vector<Solved>{
           {"Wet-bulb temperature of air at 25 °C and 60 % RH, at sea level (1 atm)?", "wet_bulb_temperature", "T_wb",
            292.6212545181985},
           {"Find the humidity ratio of air at 30 C and 50% RH in Denver (84 kPa).",
            "humidity_ratio_from_relative_humidity", "W", 0.016126615335063484},
       })
    ask_replies::expect_solved(c);
  expect_refused({"Find the humidity ratio of air at 30 C and 50% RH at sea level.", "NEEDS_INPUT"});
}

}  // namespace

namespace {

// "the speed at which Re reaches 2000": a result stated as reaching a value in a relative clause
// is a given, and the quantity named before the clause is asked.
TEST(AskPlacement, AResultStatedInARelativeClauseIsGiven) {
  for (const Solved& c : std::vector<Solved>{
           {"Oil (ρ = 900 kg/m³, μ = 0.09 Pa·s) flows in a 50 mm tube. Find the speed at which the Reynolds number "
            "reaches 2000.",
            "reynolds_number", "v", 4.0},
           {"Air with kinematic viscosity 1.5e-5 m2/s moves at 3 m/s. Determine the pipe diameter for which Re equals "
            "10000.",
            "reynolds_number_kinematic", "D", 0.05},
       })
    ask_replies::expect_solved(c);
}

}  // namespace

namespace {

// "how long ... to cool to 50 °C": the temperature a body is said to cool or warm to is the one it
// ends at, so the time it takes is asked from the start, end and surroundings.
TEST(AskPlacement, ATemperatureABodyCoolsOrWarmsToIsItsFinalOne) {
  for (const Solved& c : std::vector<Solved>{
           {"A lumped aluminium sphere (ρ = 2700 kg/m³, c = 900 J/kg·K, V = 4e-6 m³, A = 1.2e-3 m²) initially at 20 °C "
            "is put in an oven at 180 °C with h = 15 W/m²K. How long does it take to warm up to 150 °C?",
            "lumped_capacitance_temperature", "t", 903.9472741287025},
           {"A lumped steel ball (ρ = 7800 kg/m³, c = 460 J/kg·K, V = 5e-6 m³, A = 1.4e-3 m²) initially at 300 °C is "
            "left in air at 25 °C, h = 20 W/m²K. Find the time it needs to cool down to 100 °C.",
            "lumped_capacitance_temperature", "t", 832.4691691177461},
       })
    ask_replies::expect_solved(c);
}

}  // namespace

namespace {

// A symbol asked at a numbered place ("p at point 2", "T at state 2") is that place's symbol, and a
// value stated at a numbered place never fills the other place's input: where the asked place's
// value is the one given, the reply asks.
TEST(AskPlacement, ANumberedPlaceKeepsItsSymbolsAndValues) {
  for (const Solved& c : std::vector<Solved>{
           {"Air (ρ = 1.2 kg/m³) along a horizontal streamline; section 1: p = 100 kPa, V = 5 m/s; section 2: "
            "V = 25 m/s. What is p in section 2?",
            "bernoulli_horizontal", "P2", 99640.0},
           {"Water (ρ = 1000 kg/m³) in a horizontal pipe. Point 1: p = 200 kPa, v = 2 m/s. Point 2: p = 185 kPa. "
            "Find v at point 2.",
            "bernoulli_horizontal", "v2", 5.830951894845301},
           {"Air is compressed isentropically (k = 1.4) from state 1: T = 300 K, p = 100 kPa to state 2: p = 800 kPa. "
            "Find T at state 2.",
            "isentropic_temperature_pressure_air", "T2", 543.434198558344},
       })
    ask_replies::expect_solved(c);
  for (const Refused& c : std::vector<Refused>{
           {"Water (ρ = 1000 kg/m³) in a horizontal pipe. Point 1: p = 185 kPa, v = 2 m/s. Point 2: p = 200 kPa. Find "
            "the velocity at point 1.",
            ""},
           {"Water (ρ = 1000 kg/m³) in a horizontal pipe. At point 1 the pressure is 185 kPa and the velocity 2 m/s; "
            "at point 2 the pressure is 200 kPa. Find the velocity at point 1.",
            "NEEDS_INPUT"},
       })
    expect_refused(c);
}

}  // namespace

namespace {

// The stagnation state is the isentropic one: "isentropic stagnation pressure" names it, and a
// bracketed aside of givens after the asked name leaves the name asked.
TEST(AskPlacement, AnIsentropicStagnationValueIsTheStagnationValue) {
  for (const Solved& c : std::vector<Solved>{
           {"Air at 250 K and Mach 2: find the isentropic stagnation temperature (k = 1.4).", "stagnation_temperature_mach",
            "T0", 450.0},
           {"Air flows at M = 0.7 with a static pressure of 80 kPa. Isentropic stagnation pressure (air, k = 1.4)?",
            "stagnation_pressure_air", "P0", 110968.10697526523},
       })
    ask_replies::expect_solved(c);
  expect_refused({"Gas flow, static pressure 80 kPa, M = 0.7. Isentropic stagnation pressure (k = 1.3)?", ""});
}

}  // namespace

namespace {

// Two temperatures that each lean to both inputs of a surface and its fluid ("a hot plate at
// 120 °C ... air at 25 °C") are placed the way their words fit better together; values without
// such words stay unplaced.
TEST(AskPlacement, TwoValuesLeaningToBothInputsArePlacedAsTheirWordsFitTogether) {
  for (const Solved& c : std::vector<Solved>{
           {"A hot pipe surface at 90 °C is cooled by ambient air at 20 °C; h = 10 W/m²K, A = 2 m². Find the heat "
            "loss rate.",
            "newton_cooling", "q", 1400.0},
           {"A 0.4 m² hot plate at 80 °C is cooled by air at 20 °C with a convection heat transfer coefficient of "
            "15 W/m²·K. Find the rate of convective heat loss.",
            "newton_cooling", "q", 360.0},
       })
    ask_replies::expect_solved(c);
  expect_refused({"h = 10 W/m²K, A = 2 m², temperatures 90 °C and 20 °C. Find the convective heat rate.", ""});
}

}  // namespace

namespace {

// A symbol asked right after the verb and followed by the givens ("find f for Re = ...") names its
// result whole, and a ratio written by its symbols ("eps/D = 0.001") is no word the question asks
// about; a method named for another formula ("Using Haaland") is never answered by this one.
TEST(AskPlacement, AResultAskedBySymbolBeforeItsGivensAndTheMethodNamed) {
  for (const Solved& c : std::vector<Solved>{
           {"With the Colebrook equation, find f for Re = 100000 and eps/D = 0.0005.", "colebrook_friction_factor", "f",
            0.020327000158170377},
           {"Colebrook friction factor: Re = 1e5, eps/D = 0.0005?", "colebrook_friction_factor", "f",
            0.020327000158170377},
       })
    ask_replies::expect_solved(c);
  for (const Refused& c : std::vector<Refused>{
           {"Using Haaland, find f for Re = 1e5 and e/D = 0.001.", "NEEDS_INPUT"},
           {"With the Swamee-Jain formula, find the friction factor for Re = 1e5 and relative roughness 0.001.",
            "NEEDS_INPUT"},
           {"Haaland's equation: find f for Re = 2e5, eps/D = 0.0002.", "NEEDS_INPUT"},
       })
    expect_refused(c);
}

}  // namespace
