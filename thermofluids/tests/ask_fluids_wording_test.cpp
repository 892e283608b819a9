// Fluid-mechanics questions typed the way people write them, read through the real entry and the
// real model: places written with a number ("section 1", "point 2"), the side of a flow named
// right after the asked quantity; and the traps where such a reading could answer wrongly, which
// must make the reply ask instead.
#include <gtest/gtest.h>

#include <string>

#include "ask_entry.h"
#include "ask_replies.h"
#include "json.h"
#include "subject_model.h"

namespace {

using ask_replies::expect_solved;
using ask_replies::member;
using ask_replies::Solved;

TEST(AskFluidsWording, PlacesWrittenWithANumberAreTheTwoSidesOfTheFlow) {
  const Solved cases[] = {
      {"Water (ρ = 1000 kg/m³) flows through a horizontal pipe. At section 1 the pressure is 150 kPa and the "
       "velocity 1 m/s; at section 2 the velocity is 4 m/s. Neglecting losses, find the pressure at section 2.",
       "bernoulli_horizontal", "P2", 142500.0},
      // the places written in the other order: the asked one is still the second
      {"In a horizontal line carrying water of density 1000 kg/m3 the speed at point 2 is 3 m/s; at point 1 the "
       "pressure is 120 kPa and the speed 1 m/s. What is the pressure at point 2?",
       "bernoulli_horizontal", "P2", 116000.0},
      // the number of a place followed by a unit is a value: "a point 2 m below the surface"
      {"What is the gauge pressure at a point 2 m below the surface of water of density 1000 kg/m³?",
       "hydrostatic_gauge_pressure", "P", 19613.3},
      // every value of a place's clause is that place's, and a question without a verb asks in
      // its last sentence
      {"Water of density 1000 kg/m3 flows horizontally. Point 1: pressure 180 kPa, velocity 1.5 m/s. Point 2: "
       "velocity 4.5 m/s. Pressure at point 2?",
       "bernoulli_horizontal", "P2", 171000.0},
      {"At point 2 the velocity is 6 m/s, while at point 1 the pressure is 200 kPa and the velocity is 2 m/s; water "
       "1000 kg/m3, horizontal. Pressure at point 2?",
       "bernoulli_horizontal", "P2", 184000.0},
      // numbered states are the initial and the final one; "at state 2" is no "State the ..."
      {"Air is compressed isentropically. State 1: 100 kPa, 300 K; state 2: 800 kPa. Find the temperature at state "
       "2.",
       "isentropic_temperature_pressure_air", "T2", 543.434198558344},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskFluidsWording, TheSideNamedRightAfterTheAskedQuantityChoosesIt) {
  const Solved cases[] = {
      // the sentence also names the upstream side; the throat follows the asked pressure
      {"Air (ρ = 1.2 kg/m³) speeds up from 20 m/s to 50 m/s in a horizontal nozzle. If the upstream pressure is "
       "102 kPa, estimate the static pressure at the throat.",
       "bernoulli_horizontal", "P2", 100740.0},
  };
  for (const Solved& c : cases) expect_solved(c);
}

// Each of these would be answered wrongly if read by the words alone: the reply must ask.
TEST(AskFluidsWording, PlacesAndSidesThatCannotBeToldApartMakeTheReplyAsk) {
  const char* const questions[] = {
      // neither place is the asked one
      "Water (ρ = 1000 kg/m³) flows through a horizontal pipe. At section 1 the pressure is 200 kPa and the velocity "
      "2 m/s; at section 2 the velocity is 6 m/s. Find the pressure at section 3.",
      "Water of density 1000 kg/m3 flows horizontally. Point 1: pressure 180 kPa, velocity 1.5 m/s. Point 3: velocity "
      "4.5 m/s. Pressure at point 3?",
      // a stagnation pressure is not a point's static pressure
      "Air (ρ = 1.2 kg/m³) speeds up from 20 m/s to 50 m/s in a horizontal nozzle. If the upstream pressure is "
      "102 kPa, estimate the stagnation pressure at the throat.",
  };
  for (const char* q : questions) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_NE(member(reply, "outcome"), "SOLVED");
  }
}

// Two formulas that give the asked quantity from the same values and differ only by a situation
// the question leaves open: the reply names both and lets the user choose.
TEST(AskFluidsWording, ASituationLeftOpenBetweenTwoFormulasIsAmbiguous) {
  const char* const ambiguous[] = {
      "Dittus-Boelter Nusselt number at Re = 20000 and Pr = 3?",
      "thermal efficiency of an air-standard cycle with a ratio of 9",
      "What is the friction factor in a smooth pipe at a Reynolds number of 80 000?",
      // the two reservoirs fill either formula by their values
      "Carnot COP for a cycle between 5 °C and 35 °C?",
  };
  for (const char* q : ambiguous) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_EQ(member(reply, "outcome"), "AMBIGUOUS");
    EXPECT_EQ(reply.get("answer"), nullptr);
  }
  // The situation said in words settles it.
  const Solved settled[] = {
      {"dittus boelter Nu for water being heated, Re 30000 and Pr 5", "dittus_boelter_heating", "Nu",
       167.11400270355387},
      {"What is the Otto cycle efficiency for a compression ratio of 9?", "otto_efficiency_air", "eta",
       0.5847563534614942},
      {"Blasius friction factor for turbulent flow at Re = 5e4", "blasius_friction_factor", "f", 0.021158943249453995},
      {"What is the COP of a Carnot heat pump working between 0 °C and 25 °C?", "carnot_cop_heat_pump", "cop", 11.926},
  };
  for (const Solved& c : settled) expect_solved(c);
}

// A question that asks for a thing this model has no word for is about another subject, even
// when it shares a name with a capability; a foreign word that only says where or what a known
// quantity is of leaves the reading as it is.
TEST(AskFluidsWording, AskingForAThingTheModelHasNoWordForIsOutOfScope) {
  const char* const foreign[] = {
      "Find the Laplace transform of a unit step of height 3.",
      "What is the gear ratio when a 15-tooth gear drives a 45-tooth gear?",
      "Compute the Fourier transform of a triangular pulse lasting 4 s.",
  };
  for (const char* q : foreign) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_EQ(member(reply, "outcome"), "OUT_OF_SCOPE");
  }
  expect_solved({"What is the Fourier number for a chip with alpha = 1e-5 m2/s and Lc = 0.01 m after 10 s?",
                 "fourier_number", "Fo", 1.0});
  const tq::json::Value reply =
      tq::ask_question(tq::subject_model(), "What is the Reynolds number of blood in the aorta at 0.2 m/s?");
  EXPECT_EQ(member(reply, "outcome"), "NEEDS_INPUT");
  EXPECT_EQ(member(reply, "capability"), "reynolds_number");
}

// The letters books write for the integral thicknesses of a boundary layer name them, alone or
// beside their names; the boundary layer's own thickness δ is not the starred one.
TEST(AskFluidsWording, TheLettersOfTheBoundaryLayerThicknessesNameThem) {
  const Solved cases[] = {
      {"delta* for a laminar flat plate boundary layer at x = 0.5 m with Re_x = 250000?",
       "blasius_displacement_thickness", "ds", 0.0017208000000000002},
      {"Find the displacement thickness δ* at x = 0.5 m on a flat plate, Re_x = 250000 (laminar).",
       "blasius_displacement_thickness", "ds", 0.0017208000000000002},
      {"Calculate θ 50 cm from the leading edge of a flat plate where Re_x = 250 000 (laminar).",
       "blasius_momentum_thickness", "th", 0.000664},
      {"Find the momentum thickness θ at x = 0.5 m on a flat plate, Re_x = 250000 (laminar).",
       "blasius_momentum_thickness", "th", 0.0006640000000000001},
  };
  for (const Solved& c : cases) expect_solved(c);
  const tq::json::Value reply = tq::ask_question(
      tq::subject_model(), "Estimate δ for a laminar boundary layer 0.2 m from the leading edge, where Re_x = 80 000.");
  EXPECT_NE(member(reply, "capability"), "blasius_displacement_thickness");
}

// Of two densities, the one written in a fluid's description is the fluid's and the other the
// body's; a density written after the bare letter of the symbol is in kg/m³. Where both values
// stand with a fluid's name and no word names the body, the reply asks.
TEST(AskFluidsWording, TheFluidsNamePlacesItsDensity) {
  const Solved cases[] = {
      {"A 1 mm steel ball (ρ = 7800 kg/m³) sinks through glycerin (ρ = 1260 kg/m³, μ = 1.41 Pa·s). Estimate its "
       "terminal velocity, assuming Stokes flow.",
       "stokes_terminal_velocity", "v", 0.002527009101654846},
      {"Water (ρ = 1000 kg/m³, μ = 0.001 Pa·s) surrounds a glass bead (ρ = 2500 kg/m³) of diameter 40 µm. Find the "
       "settling velocity.",
       "stokes_terminal_velocity", "v", 0.0013075533333333329},
      // the droplet is water, but the droplet names the body
      {"A water droplet (ρ = 1000 kg/m³) of diameter 50 µm falls through air (ρ = 1.2 kg/m³, μ = 1.8e-5 Pa·s). "
       "Find its terminal velocity.",
       "stokes_terminal_velocity", "v", 0.07557779336419751},
      {"settling velocity of a pollen grain 20 microns, rho 1200, in air rho 1.2 mu 1.8e-5",
       "stokes_terminal_velocity", "v", 0.014513841999999996},
  };
  for (const Solved& c : cases) expect_solved(c);
  const tq::json::Value reply = tq::ask_question(
      tq::subject_model(),
      "An air bubble (ρ = 1.2 kg/m³) of diameter 0.1 mm rises through water (ρ = 1000 kg/m³, μ = 0.001 Pa·s). Find "
      "its terminal velocity.");
  EXPECT_NE(member(reply, "outcome"), "SOLVED");
}

// Typed without units, a number after a symbol's letter is in SI units even when a word of the
// subject follows it; a word the model does not know after it may be a unit, so the reply asks.
TEST(AskFluidsWording, BareNumbersBeforeAWordOfTheSubjectKeepTheirSymbol) {
  const Solved cases[] = {
      {"re for oil rho 900 mu 0.05 pipe diameter 0.1 m speed 2 m/s", "reynolds_number", "Re", 3600.0},
      {"re for seawater rho 1025 mu 1.2e-3 ship hull length 100 m speed 6 m/s", "reynolds_number", "Re",
       512500000.0},
  };
  for (const Solved& c : cases) expect_solved(c);
  const tq::json::Value reply =
      tq::ask_question(tq::subject_model(), "re for oil rho 900 mu 0.05 poises pipe diameter 0.1 m speed 2 m/s");
  EXPECT_NE(member(reply, "outcome"), "SOLVED");
}

// A radius is no diameter: where one section is given by its radius the reply asks for the
// diameters, and the other section's diameter waits with it instead of dropping the reading.
TEST(AskFluidsWording, ASectionGivenByItsRadiusMakesTheContinuityReadingAsk) {
  const char* const questions[] = {
      "Water flows at 2 m/s in a pipe of radius 4 cm that narrows to a section of diameter 4 cm. Find the velocity "
      "in the second section.",
      "Oil moves at 1.2 m/s through a pipe of diameter 12 cm which joins a section of radius 3 cm. Find the velocity "
      "in the second section.",
  };
  for (const char* q : questions) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_EQ(member(reply, "outcome"), "NEEDS_INPUT");
    EXPECT_EQ(member(reply, "capability"), "continuity_speed");
  }
}

// "Solve ... for X" asks for X, wherever the formula is named; "convert ... to X" asks for X.
TEST(AskFluidsWording, WhatIsSolvedForIsAsked) {
  const Solved cases[] = {
      {"Solve the Colebrook equation for the Darcy friction factor at Re = 50 000 and a relative roughness of 0.0005.",
       "colebrook_friction_factor", "f", 0.022564968596574184},
      {"Solve for the Darcy friction factor with the Colebrook equation, Re = 50 000, relative roughness 0.0005.",
       "colebrook_friction_factor", "f", 0.022564968596574184},
      {"Solve Bernoulli's equation for the downstream pressure: water 1000 kg/m3, upstream pressure 200 kPa, "
       "upstream speed 2 m/s, downstream speed 5 m/s.",
       "bernoulli_horizontal", "P2", 189500.0},
  };
  for (const Solved& c : cases) expect_solved(c);
  // what a value is converted to is asked, the stated one is given
  const Solved conversions[] = {
      {"convert 2 cP to kinematic, density 800 kg/m3", "kinematic_viscosity", "nu", 2.5e-06},
      {"Convert a kinematic viscosity of 1.5e-5 m²/s to dynamic viscosity for air of density 1.2 kg/m³.",
       "kinematic_viscosity", "mu", 1.8e-05},
  };
  for (const Solved& c : conversions) expect_solved(c);
  // solved for the upstream speed, not the stated downstream one
  expect_solved({"Solve Bernoulli's equation for the upstream speed: water 1000 kg/m3, upstream pressure 200 kPa, "
                 "downstream pressure 190 kPa, downstream speed 5 m/s.",
                 "bernoulli_horizontal", "v1", 2.23606797749979});
}

// A fitting's angle is part of its name; a density written in a fluid's description does not
// hold back a formula whose result does not depend on it. A pressure stated in the same way is
// no property of the fluid: the formula without it must not answer.
TEST(AskFluidsWording, WordsThatDescribeTheFittingOrTheFluidAreNoStatedInputs) {
  const Solved cases[] = {
      {"A 45° standard elbow (K = 0.4) carries oil at 2.5 m/s. What head is lost?", "minor_loss_head", "hL",
       0.12746452662224106},
      {"A 90 degree threaded bend (K = 0.9) carries water at 1.6 m/s. Find the head loss in the bend.",
       "minor_loss_head", "hL", 0.11747130773505737},
      {"Oil (ρ = 900 kg/m³) flows at 2 m/s through a 100 m long, 10 cm pipe with a friction factor of 0.025. Find "
       "the head loss.",
       "darcy_weisbach_head_loss", "hL", 5.0985810648896415},
      {"Water (ρ = 1000 kg/m³) drains from a tank through an opening 5 m below the free surface. What is the jet "
       "speed?",
       "torricelli_efflux", "v", 9.902853124226372},
      // the density the pressure drop needs is still its input
      {"Oil (ρ = 900 kg/m³) flows at 2 m/s through a 100 m long, 10 cm pipe with a friction factor of 0.025. Find "
       "the pressure drop.",
       "darcy_weisbach_pressure_drop", "dP", 45000.0},
  };
  for (const Solved& c : cases) expect_solved(c);
  const char* const traps[] = {
      "A closed tank of water (ρ = 1000 kg/m³) is pressurised to 150 kPa gauge; water leaves through a hole 3 m "
      "below the surface. Find the jet velocity.",
      // the angle of a pipe's slope is no fitting's name
      "Water flows at 2 m/s down a pipe sloping at 30° with K = 0.5 at its end. What is the head loss?",
  };
  for (const char* q : traps) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_NE(member(reply, "outcome"), "SOLVED");
  }
}

// "10 kPa lower than at point 1" is the other point's pressure less 10 kPa between the two points
// of a flow; written without what it is lower than, or for a formula that takes a pressure drop,
// it stays a step and the reply asks.
TEST(AskFluidsWording, APressureWrittenAgainstTheOtherPointsIsCountedFromIt) {
  expect_solved({"Water (ρ = 1000 kg/m³) flows in a horizontal pipe. At point 1 the pressure is 250 kPa and the speed "
                 "3 m/s; the pressure at point 2 is 10 kPa lower than at point 1. Find the speed at point 2.",
                 "bernoulli_horizontal", "v2", 5.385164807134504});
  const char* const traps[] = {
      "Water (ρ = 1000 kg/m³) flows in a horizontal pipe. At point 1 the pressure is 250 kPa and the speed 3 m/s; at "
      "point 2 the pressure is 10 kPa lower. Find the speed at point 2.",
      "Oil (ρ = 900 kg/m³) flows at 2 m/s through a 100 m long, 10 cm pipe; the outlet pressure is 45 kPa lower than "
      "the inlet pressure of 300 kPa. Find the friction factor.",
  };
  for (const char* q : traps) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_NE(member(reply, "outcome"), "SOLVED");
  }
}

// Two lengths whose product is the stated area are its sides, which the area already states;
// lengths that do not make the area stay values the formula cannot place.
TEST(AskFluidsWording, TheSidesOfAStatedAreaAreNoFurtherInputs) {
  const Solved cases[] = {
      {"A 3-m-wide, 2-m-high rectangular gate (area 6 m²) stands vertically in water of density 1000 kg/m³ with its "
       "centroid 5 m below the surface. Find the hydrostatic force on it.",
       "hydrostatic_force_plane", "F", 294199.5},
      {"A panel 0.5 m × 0.2 m, area 0.1 m², water 1000 kg/m³, centroid 1.5 m deep, g 9.81: force on the panel?",
       "hydrostatic_force_plane", "F", 1471.5000000000002},
      // the thickness is still the wall's input
      {"A brick wall 4 m by 2.5 m (area 10 m²) and 0.2 m thick has k = 0.7 W/m·K; its faces are at 20 °C and 5 °C. "
       "Find the heat loss.",
       "plane_wall_conduction", "q", 525.0},
  };
  for (const Solved& c : cases) expect_solved(c);
  const tq::json::Value reply = tq::ask_question(
      tq::subject_model(),
      "A 3-m-wide, 4-m-high rectangular gate (area 6 m²) stands vertically in water of density 1000 kg/m³ with its "
      "centroid 5 m below the surface. Find the hydrostatic force on it.");
  EXPECT_NE(member(reply, "outcome"), "SOLVED");
}

// A range written with its unit once shares it: "from 20 to 50 m/s", "from 20 m/s to 50"; "8 times"
// after a pressure is no pressure, and a pure number outside a range keeps no unit.
TEST(AskFluidsWording, APairWrittenWithOneUnitSharesIt) {
  const Solved cases[] = {
      {"Air (ρ = 1.2 kg/m³) speeds up from 20 to 50 m/s in a horizontal nozzle; the upstream pressure is 102 kPa. "
       "Find the pressure at the throat.",
       "bernoulli_horizontal", "P2", 100740.0},
      {"Air (ρ = 1.2 kg/m³) speeds up from 20 m/s to 50 in a horizontal nozzle; the upstream pressure is 102 kPa. "
       "Find the pressure at the throat.",
       "bernoulli_horizontal", "P2", 100740.0},
      {"Water (cp = 4.18 kJ/kg·K) flowing at 0.5 kg/s is heated from 20 to 60 °C. Find the heat rate.",
       "sensible_heat_rate", "Q", 83600.0},
  };
  for (const Solved& c : cases) expect_solved(c);
  const char* const traps[] = {
      "A gas is compressed from 100 kPa to 8 times its pressure. Find the final temperature if it starts at 300 K.",
  };
  for (const char* q : traps) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_NE(member(reply, "outcome"), "SOLVED");
  }
}

// A property stated for a substance the question names only to give it ("the viscosity of air" in
// a question about glycerin) is no property of the flow: the reply asks for the flow's own value
// and says why. The flow's own property, wherever it is written, is read.
TEST(AskFluidsWording, APropertyOfAnotherSubstanceIsAskedAbout) {
  const char* const asked[] = {
      "What is the Reynolds number of oil flowing at 2 m/s in a 5 cm pipe if water has a kinematic viscosity of "
      "1e-6 m2/s?",
      "Glycerin moves at 0.5 m/s in a 2 cm pipe; its density is 1260 kg/m3 and the viscosity of air is 1.8e-5 Pa*s. "
      "Find the Reynolds number.",
      "Air flows at 3 m/s over a 0.5 m plate. The kinematic viscosity of water is 1e-6 m2/s. What is the Reynolds "
      "number at the trailing edge?",
      // a correlation's Prandtl number
      "Air flows across a cylinder at Re = 20000; water has a Prandtl number of 7. Find the Churchill-Bernstein "
      "Nusselt number of the air.",
  };
  for (const char* q : asked) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_EQ(member(reply, "outcome"), "NEEDS_INPUT");
    EXPECT_NE(member(reply, "message").find("' is stated for "), std::string::npos);
  }
  const Solved cases[] = {
      {"Water flows at 1.5 m/s through a 30 mm tube; the kinematic viscosity of water at this temperature is "
       "1.0e-6 m²/s. Find the Reynolds number.",
       "reynolds_number_kinematic", "Re", 45000.0},
      {"Engine oil flows at 1 m/s in a 4 cm pipe. Use the kinematic viscosity of SAE 30 oil, 1e-4 m2/s. Reynolds "
       "number?",
       "reynolds_number_kinematic", "Re", 400.0},
      {"Water at 20 °C (ν = 1.0e-6 m²/s) flows at 2 m/s in a 5 cm pipe; find the Reynolds number.",
       "reynolds_number_kinematic", "Re", 100000.0},
  };
  for (const Solved& c : cases) expect_solved(c);
}

}  // namespace
