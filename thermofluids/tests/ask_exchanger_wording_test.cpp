// Conduction and heat-exchanger questions typed the way people write them, read through the real
// entry and the real model: a symbol asked alone ("Find ε."), units typed with a superscript
// power glued to the next unit, streams told apart by their temperatures, and the traps where
// such readings would answer wrongly.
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

TEST(AskExchangerWording, ASymbolAskedAloneIsTheFormulasSymbolOfThatName) {
  const Solved cases[] = {
      // a Greek letter that symbols spell out ("α" is alpha)
      {"Copper: k = 401 W/m·K, ρ = 8933 kg/m³, cp = 385 J/kg·K. Find α.", "thermal_diffusivity", "alpha",
       401.0 / (8933.0 * 385.0)},
      // "ε" is an exchanger's effectiveness where the formula has no emissivity, before another phrase
      {"An exchanger where steam condenses on one side has NTU = 1.5. Determine ε.", "effectiveness_phase_change",
       "eps", 0.7768698398515702},
      {"Calculate ε for a parallel-flow exchanger with NTU = 2 and C_min/C_max = 0.5.", "effectiveness_parallel_flow",
       "eps", 0.6334752877547574},
      // the words before the letter may name the formula
      {"parallel flow eps, NTU 1.5, Cr 0.5", "effectiveness_parallel_flow", "eps", 0.5964005169587571},
      // a capacity ratio of zero restates what the phase-change formula assumes
      {"With C_r = 0 (the steam condenses) and NTU = 2, find ε.", "effectiveness_phase_change", "eps",
       0.8646647167633873},
      // a one-letter symbol with its value after it is given, not asked; "W/m²K" is one unit
      {"A wall of 12 m² with U = 0.4 W/m²K has 25 K between the inside and outside air. Find q.", "overall_heat_rate",
       "q", 120.0},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskExchangerWording, StreamsAreToldApartByTheWayTheirTemperaturesGo) {
  const Solved cases[] = {
      // the stream that falls is the hot one and the one that rises the cold one, whatever the verb
      {"Oil is cooled from 110 °C to 60 °C by water going from 15 °C to 40 °C in a counterflow unit. Determine the "
       "LMTD.",
       "lmtd", "lmtd", 56.582496139198085},
      // "to" between two temperatures goes from the first to the second, with or without "from"
      {"counterflow: oil 150 °C to 90 °C, water 20 °C to 60 °C. LMTD?", "lmtd", "lmtd", 79.5815828673595},
      // a symbol typed from the initials of the result's name
      {"Parallel flow: water heated from 10 °C to 45 °C by oil that goes from 150 °C to 80 °C. ΔT_lm?", "lmtd", "lmtd",
       75.74148964667059},
      // the place written right after the asked quantity tells the end differences apart
      {"Counterflow unit, oil from 150 °C to 90 °C, water from 20 °C to 60 °C: find the temperature difference at "
       "the hot-inlet end.",
       "lmtd", "dT1", 90.0},
  };
  for (const Solved& c : cases) expect_solved(c);
}

// A port word right after a value and closing its clause ("80 °C in,") is that value's own, never
// the next value's: outlets that cross are no contradiction, inlets that cross still are.
TEST(AskExchangerWording, APortWordAfterAValueIsThatValuesPort) {
  const Solved cases[] = {
      {"Counterflow unit: oil 140 °C in, 70 °C out; water 25 °C in, 75 °C out. Find the LMTD.", "lmtd", "lmtd",
       54.38850216508166},
      {"counterflow, hot stream 90 °C in, 45 °C out, cold stream 30 °C in, 46 °C out, LMTD?", "lmtd", "lmtd",
       26.94818079857231},
  };
  for (const Solved& c : cases) expect_solved(c);
  EXPECT_EQ(member(tq::ask_question(tq::subject_model(), "Counterflow exchanger; hot fluid 40 °C in, 30 °C out; cold "
                                                         "fluid 60 °C in, 70 °C out. Find the LMTD."),
                   "outcome"),
            "INVALID_INPUT");
}

// Each of these would be answered wrongly if the words or the values were read alone.
TEST(AskExchangerWording, StreamsWhoseWordsAndValuesDisagreeOrAnUnnamedEndMakeTheReplyAsk) {
  const char* const questions[] = {
      // "hot" for a stream that warms: the words and the values disagree
      "Hot oil goes from 60 °C to 110 °C while water cools from 40 °C to 15 °C in a counterflow exchanger. Find the "
      "LMTD.",
      // the hot inlet is named only inside the aside that places the asked end
      "In a counterflow exchanger the oil goes from 150 °C to 90 °C and the water from 20 °C to 60 °C. What is the "
      "temperature difference at the outlet end (the end away from the hot inlet)?",
  };
  for (const char* q : questions) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_NE(member(reply, "outcome"), "SOLVED");
  }
}

TEST(AskExchangerWording, AnExchangersEffectivenessAndCapacityRateAreReadAsTheExchangers) {
  const Solved cases[] = {
      // a letter that is the symbol's own name places its value, though a label gives it to emissivity
      {"ε = 0.75, C_min = 1200 W/K; hot oil enters at 140 °C and cold water at 20 °C. Find the heat transfer rate.",
       "heat_rate_effectiveness", "Q", 108000.0},
      // a heat capacity rate states that the question is about an exchanger
      {"Cmin = 2 kW/K and effectiveness 0.5; hot inlet 100 °C, cold inlet 30 °C. Heat rate?", "heat_rate_effectiveness",
       "Q", 70000.0},
      // two symbols set equal to one value both take it; "heat rate" is the heat transfer rate
      {"parallel flow, C_h = C_c = 1500 W/K, UA = 1500 W/K, Th,in = 120 °C, Tc,in = 20 °C. Find the heat rate.",
       "hx_effectiveness_ntu", "Q", 64849.85375725405},
  };
  for (const Solved& c : cases) expect_solved(c);

  // Without the capacity rate the reply asks for it, not for a whole exchanger's rating.
  const tq::json::Value open = tq::ask_question(
      tq::subject_model(),
      "A heat exchanger with an effectiveness of 0.6 has hot water entering at 90 °C and cold water at 10 °C. Find the "
      "heat rate.");
  EXPECT_EQ(member(open, "outcome"), "NEEDS_INPUT");
  EXPECT_EQ(member(open, "capability"), "heat_rate_effectiveness");

  // An emissivity named in words is no effectiveness, and a grey surface is no exchanger.
  const char* const traps[] = {
      "emissivity 0.8, C_min = 1200 W/K, the hot fluid enters at 140 °C and the cold at 20 °C. Find the heat rate.",
      "A grey plate with ε = 0.8 at 500 K faces surroundings at 300 K. Find the heat rate.",
  };
  for (const char* q : traps) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_NE(member(reply, "outcome"), "SOLVED");
    const tq::json::Value* inputs = reply.get("inputs");
    if (member(reply, "capability") == "heat_rate_effectiveness") {
      EXPECT_TRUE(inputs == nullptr || inputs->get("eps") == nullptr);
    }
  }
}

TEST(AskExchangerWording, WallValuesTheWordsCannotTellApartArePlacedWhereTheFormulaAllows) {
  const Solved cases[] = {
      // the two film coefficients of a wall enter its overall coefficient alike
      {"A 2 cm glass pane (k = 0.8 W/m·K) separates room air (h = 10 W/m²K) from outdoor air (h = 30 W/m²K). Find U.",
       "overall_u_plane_wall", "U", 6.315789473684211},
      // of a plane wall's faces the warmer is the one the heat leaves
      {"A 10 cm foam panel (k = 0.03 W/m·K) of 3 m² has its cold face at 5 °C and its warm face at 35 °C. Find the heat "
       "rate through the panel.",
       "plane_wall_conduction", "q", 26.999999999999996},
      {"A 0.3 m thick brick wall of area 15 m² (k = 0.7 W/mK) has a cold side at -5 °C and a warm side at 20 °C. Find q.",
       "plane_wall_conduction", "q", 875.0},
      // the log-mean difference of an exchanger is the difference U A ΔT takes
      {"The overall heat transfer coefficient of a condenser is 1500 W/m²K and its area is 10 m². With a log-mean "
       "temperature difference of 20 K, find the heat transfer rate.",
       "overall_heat_rate", "q", 300000.0},
      {"An exchanger with U = 800 W/m²·K and an LMTD of 30 °C must transfer 120 kW. What area is needed?",
       "overall_heat_rate", "A", 5.0},
  };
  for (const Solved& c : cases) expect_solved(c);

  // A cylinder's or a sphere's faces are told apart by their radii, which warm and cold do not name.
  const char* const questions[] = {
      "A pipe wall (inner radius 2 cm, outer radius 3 cm, k = 15 W/m·K, length 1 m) has a warm surface at 80 °C and a "
      "cold surface at 20 °C. Find q.",
      "A spherical shell (inner radius 0.1 m, outer radius 0.2 m, k = 0.5 W/m·K) has a warm surface at 80 °C and a "
      "cold surface at 20 °C. What is the heat rate?",
  };
  for (const char* q : questions) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_NE(member(reply, "outcome"), "SOLVED");
  }
}

TEST(AskExchangerWording, ValuesAndNamesTypedShortAreRead) {
  const Solved cases[] = {
      // a bare number joined to the next one shares its unit
      {"Water at 0.5 kg/s is heated from 20 to 60 °C (cp = 4180 J/kg·K). Find the heat rate.", "sensible_heat_rate", "Q",
       83600.0},
      {"A 15 cm brick wall (k = 0.72 W/m·K) has inside and outside heat transfer coefficients of 8 and 25 W/m²·K. "
       "Determine the overall heat transfer coefficient.",
       "overall_u_plane_wall", "U", 2.678571428571429},
      // "heat gen" states the generation; the centre plane is where the temperature peaks
      {"slab with heat gen 2e6 W/m3, half-thickness 2 cm, k 20 W/mK, surfaces at 80 C. centre-plane temperature?",
       "wall_generation_max_temperature", "Tmax", 373.15},
      // "how many watts" asks for the one quantity of that unit the values leave open
      {"Our garage wall is 12 m² of brick, 0.2 m thick, k = 0.7 W/m·K, inside face at 18 °C and outside face at 3 °C. "
       "How many watts go through it?",
       "plane_wall_conduction", "q", 629.9999999999999},
  };
  for (const Solved& c : cases) expect_solved(c);

  // Symbols typed with a subscript: the start of a role (T_i, r_o), the pieces of a procedure's own
  // symbols (Th,in).
  const Solved subscripted[] = {
      {"sphere r_i 5 cm r_o 8 cm k 0.1 W/mK T_i 80 C T_o 30 C, heat rate?", "sphere_conduction", "q",
       8.377580409572781},
      {"LMTD for counterflow with Th,in = 200 °C, Th,out = 120 °C, Tc,in = 30 °C, Tc,out = 100 °C?", "lmtd", "lmtd",
       94.91221581029903},
  };
  for (const Solved& c : subscripted) expect_solved(c);

  // A pure number named by its symbol or by a singular name keeps no unit of the value after it.
  const char* const questions[] = {
      "A flat plate has Pr = 0.7 and 300 K air. Find the Reynolds number.",
      "Water with a Prandtl number of 7 and 20 °C flows at 0.5 kg/s with cp = 4180 J/kg·K and an inlet temperature "
      "of 30 °C. Find the heat rate.",
  };
  for (const char* q : questions) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    EXPECT_NE(member(reply, "outcome"), "SOLVED") << q << " -> " << member(reply, "message");
  }
}

TEST(AskExchangerWording, TwoStreamsWrittenWithTheirCapacityAndInletAreTheHotAndColdOnes) {
  const Solved cases[] = {
      // each stream's mass flow times its specific heat is its capacity rate; the one entering hotter is hot
      {"Oil (0.5 kg/s, cp = 2.1 kJ/kg·K) enters at 150 °C and heats water (0.4 kg/s, cp = 4.18 kJ/kg·K) entering at "
       "15 °C in a counterflow exchanger with UA = 1.5 kW/K. Find the heat transfer rate.",
       "hx_effectiveness_ntu", "Q", 92623.24829112408},
      {"Exhaust gas (C = 900 W/K) at 400 °C heats air (C = 1200 W/K) at 20 °C in a parallel-flow exchanger with "
       "UA = 600 W/K. Find the heat rate.",
       "hx_effectiveness_ntu", "Q", 134571.48424069004},
      // a capacity rate whose name gives its side, with the temperature its stream enters at after it
      {"Counterflow exchanger: Cc = 4000 W/K entering at 20 °C, Ch = 2000 W/K entering at 140 °C, UA = 3000 W/K. "
       "Find the heat rate.",
       "hx_effectiveness_ntu", "Q", 165788.4979795},
      // a symbol asked alone after the verb names the result, one letter too
      {"counterflow unit by eff-NTU, C = 3 kW/K at 150 C, C = 6 kW/K at 20 C, UA = 3 kW/K, determine Q",
       "hx_effectiveness_ntu", "Q", 220246.0266265023},
  };
  for (const Solved& c : cases) expect_solved(c);

  // A stream's own name then says which side's outlet is asked.
  expect_solved(
      {"Oil (0.5 kg/s, cp = 2.1 kJ/kg·K) enters at 150 °C and heats water (0.4 kg/s, cp = 4.18 kJ/kg·K) entering at "
       "15 °C in a counterflow exchanger with UA = 1.5 kW/K. What is the outlet temperature of the water?",
       "hx_effectiveness_ntu", "Tc_out", 343.5466795999546});

  // A named stream's words end at its inlet temperature: the asking sentence names the outlet's side.
  expect_solved({"Parallel-flow unit: C_h = 800 W/K in at 200 °C, C_c = 1600 W/K in at 30 °C, UA = 1000 W/K. Cold "
                 "outlet temperature?",
                 "hx_effectiveness_ntu", "Tc_out", 351.1265518787874});

  // "exit" says outlet; the stream's words after the asked quantity say whose.
  expect_solved(
      {"Hot oil enters at 150 °C and cold water at 20 °C in a counterflow exchanger with C_hot = 2000 W/K, C_cold = "
       "4000 W/K and UA = 3000 W/K. Find the exit temperature of the hot oil.",
       "hx_effectiveness_ntu", "Th_out", 333.3478969277708});

  const char* const questions[] = {
      // an exit temperature of no named stream
      "Hot oil enters at 150 °C and cold water at 20 °C in a counterflow exchanger with C_hot = 2000 W/K, C_cold = "
      "4000 W/K and UA = 3000 W/K. Find the exit temperature.",
      // the words call the stream that enters hotter the cold one
      "Cold water (C = 900 W/K) enters at 400 °C and hot oil (C = 1200 W/K) at 20 °C in a parallel-flow exchanger "
      "with UA = 600 W/K. Find the heat rate.",
      // the names give the sides the other way round from the temperatures the streams enter at
      "Counterflow exchanger: C_hot = 4000 W/K entering at 20 °C, C_cold = 2000 W/K entering at 140 °C, "
      "UA = 3000 W/K. Find the heat rate.",
      // a temperature where a stream leaves is no inlet
      "Oil (C = 900 W/K) leaves at 90 °C and water (C = 1200 W/K) enters at 20 °C in a counterflow exchanger with "
      "UA = 600 W/K. Find the heat rate.",
  };
  for (const char* q : questions) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_NE(member(reply, "outcome"), "SOLVED");
  }
}

TEST(AskExchangerWording, ACapacityRateInWordsAndAStreamNamedByItsSideAreRead) {
  const Solved cases[] = {
      {"In a counterflow exchanger, oil with a capacity rate of 800 W/K enters at 150 °C and water with a capacity "
       "rate of 1600 W/K enters at 15 °C. UA is 1000 W/K. Find the outlet temperature of the water.",
       "hx_effectiveness_ntu", "Tc_out", 330.9833822645905},
      {"parallel flow exchanger; hot side: C = 2000 W/K, 120 °C in. cold side: C = 4000 W/K, 20 °C in. UA 3000 W/K. "
       "cold side outlet temperature?",
       "hx_effectiveness_ntu", "Tc_out", 322.97002584793785},
  };
  for (const Solved& c : cases) expect_solved(c);
  const char* const questions[] = {
      // a rate that is no capacity rate by name stays with the conductance's unit, unplaced
      "In a counterflow exchanger, oil with a flow of 800 W/K enters at 150 °C and water with a flow of 1600 W/K "
      "enters at 15 °C. UA is 1000 W/K. Find the outlet temperature of the water.",
      // the side words contradict the temperatures the streams enter at
      "counterflow exchanger: the cold side C = 4000 W/K enters at 90 °C, the hot side C = 2000 W/K enters at 20 °C; "
      "UA 3000 W/K. cold side outlet temperature?",
  };
  for (const char* q : questions) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_NE(member(reply, "outcome"), "SOLVED");
  }
}

// A diameter where the formula takes a radius is never placed as the radius: the reply asks for
// the radius, from the capability the question is about, whether the result is named or written
// as its symbol.
TEST(AskExchangerWording, ADiameterBesideARadiusFormulaAsksForTheRadius) {
  const char* const questions[] = {
      "A tube has an inside diameter of 5 cm and an outer radius of 4 cm (k = 16 W/m·K, L = 2 m); its surfaces are at "
      "120 °C and 100 °C. Find q.",
      "A tube has an inside diameter of 5 cm and an outer radius of 4 cm (k = 16 W/m·K, L = 2 m); its surfaces are at "
      "120 °C and 100 °C. Find the heat rate.",
  };
  for (const char* q : questions) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "message"));
    EXPECT_EQ(member(reply, "outcome"), "NEEDS_INPUT");
    EXPECT_EQ(member(reply, "capability"), "cylinder_conduction");
  }
}

// Each of these would be answered wrongly if the asked letter were taken without its situation.
TEST(AskExchangerWording, AnAskedLetterWithoutItsSituationMakesTheReplyAsk) {
  const char* const questions[] = {
      // no arrangement and no phase change: no effectiveness formula holds
      "A heat exchanger has NTU = 1 and Cr = 0.5. Find ε.",
      // a capacity ratio that is not zero is no phase change, whatever the question says of steam
      "A heat exchanger in which steam condenses has NTU = 1 and Cr = 0.5. Find ε.",
  };
  for (const char* q : questions) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_NE(member(reply, "outcome"), "SOLVED");
  }
}

}  // namespace
