// Heat-transfer questions typed the way people write them, read through the real entry and the
// real model: values written as pairs, streams written "from ... to", "in ... out" or with an
// arrow, symbols written before their values or with a subscript, and a formula named instead of
// a quantity are answered rightly; words that set another situation make the reply ask instead.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "ask_entry.h"
#include "ask_replies.h"
#include "json.h"
#include "subject_model.h"

namespace {

using ask_replies::member;

using ask_replies::expect_solved;
using ask_replies::Solved;

TEST(AskHeatWording, QuestionsWrittenAsPeopleTypeThemAreSolvedRightly) {
  const Solved cases[] = {
      // a pair of values after a shared name, placed in the order the names are written
      {"A long pipe has inner and outer radii of 4 cm and 5 cm, k = 15 W/m·K and length 2 m; the inner and outer "
       "surfaces are at 200 °C and 180 °C. Find the heat loss.",
       "cylinder_conduction", "q", 16894.555823391536},
      // words that run on into the next value name that value, not this one
      {"concrete wall k 1.2 W/mK, area 10 m2, 20 cm thick, inside surface 22C outside surface 2C. heat loss?",
       "plane_wall_conduction", "q", 1200.0},
      // two densities: the particle's takes its input, the other goes to the one left open
      {"Particles (ρ = 2500 kg/m³) of 40 µm diameter settle in water (ρ = 1000 kg/m³, μ = 0.001 Pa·s). Find the "
       "terminal velocity, g = 9.81 m/s².",
       "stokes_terminal_velocity", "v", 0.0013079999999999997},
      // streams written from-to, with an arrow and one unit, and with "in ... out"
      {"The hot oil cools from 120 °C to 70 °C while the cold water warms from 20 °C to 50 °C in a counterflow "
       "exchanger. Find the LMTD.",
       "lmtd", "lmtd", 59.440268239769225},
      {"Counter-flow: hot 180 → 100 °C, cold 30 → 90 °C. LMTD?", "lmtd", "lmtd", 79.5815828673595},
      {"parallel flow exchanger, hot in 150C out 100C, cold in 20C out 60C, lmtd?", "lmtd", "lmtd", 76.35822210854354},
      // shortened symbols before their values
      {"Determine the heat transfer rate in a parallel-flow exchanger with C_h = 4000 W/K, C_c = 2000 W/K, "
       "UA = 2500 W/K, T_h,in = 120 °C and T_c,in = 20 °C.",
       "hx_effectiveness_ntu", "Q", 112886.00442067621},
      // a symbol written before its value ends the asked words; bare numbers after named symbols
      {"prandtl number mu 1e-3 Pa s cp 4180 J/kgK k 0.6 W/mK", "prandtl_number", "Pr", 6.966666666666667},
      {"thermal diffusivity of concrete k 1.4 rho 2300 cp 880", "thermal_diffusivity", "alpha", 6.91699604743083e-07},
      // a formula named with no asked quantity asks for what it gives; a reciprocal unit "1/K"
      {"newtons law of cooling h=20 W/m2K A=2 m2 Ts 50C Tinf 20C", "newton_cooling", "q", 1200.0},
      {"grashof: beta 0.003 1/K, Ts 70C, Tinf 20C, L 0.5 m, nu 1.5e-5 m2/s, g 9.81", "grashof_number", "Gr",
       817500000.0000001},
      {"Find the Grashof number: beta 0.0034 K⁻¹, Ts 80 °C, Tinf 20 °C, L 0.3 m, nu 1.6e-5 m²/s, g 9.81 m/s².",
       "grashof_number", "Gr", 211068281.25},
      // a subscripted symbol names the input and the output it subscripts
      {"Water in cross flow over a pipe: Re_D = 5 × 10⁴, Pr = 6. Determine Nu_D from Churchill-Bernstein.",
       "churchill_bernstein_cylinder", "Nu", 306.64363142515924},
      // a method named with no quantity gives its main result
      {"gnielinski Re 5e4 Pr 0.7 f 0.0209", "gnielinski_nusselt", "Nu", 103.87892629629924},
  };
  for (const Solved& c : cases) expect_solved(c);
}

// A stream that warms or cools by some kelvin from the one temperature stated ends at that
// temperature plus the change; never the change itself as its outlet temperature.
TEST(AskHeatWording, AStreamThatWarmsBySomeKelvinEndsAtItsStartPlusTheRise) {
  const Solved cases[] = {
      {"Water enters a heater at 15 °C and warms by 25 °C while flowing at 0.1 kg/s (cp = 4.18 kJ/kg·K). How much "
       "heat does it take up?",
       "sensible_heat_rate", "Q", 10450.0},
      {"Oil at 0.5 kg/s (cp 2 kJ/kgK) enters at 120 °C and is cooled by 40 °C. Heat rate?", "sensible_heat_rate", "Q",
       -40000.0},
  };
  for (const Solved& c : cases) expect_solved(c);
}

// Each of these would be answered wrongly if read by the words alone: the reply must ask.
TEST(AskHeatWording, WordsOfAnotherSituationOrARelativeValueMakeTheReplyAsk) {
  const char* const questions[] = {
      // a cylinder's correlation for a sphere
      "Air flows past a sphere at Re_D = 2 × 10⁴ with Pr = 0.7. Determine the Nusselt number from Churchill-Bernstein.",
      // a Fanning factor is not the Darcy factor the correlation takes
      "Gnielinski: Re = 30 000, Pr = 5, Fanning friction factor 0.006. Find Nu.",
      // "heated by 90 °C oil" names what heats it, not a rise of 90 K
      "Water at 20 °C flowing at 0.1 kg/s (cp = 4.18 kJ/kg·K) is heated by 90 °C oil. How much heat does it take up?",
      // a rise with two temperatures to count from, or none, stays a rise
      "Water enters a heater at 15 °C and warms by 25 °C in a room at 20 °C while flowing at 0.1 kg/s (cp = 4.18 "
      "kJ/kg·K). How much heat does it take up?",
      "Water warms by 25 °C while flowing at 0.1 kg/s (cp = 4.18 kJ/kg·K). What is its outlet temperature?",
      // a generic quantity of a method with several results is no call for its main one
      "For a counterflow exchanger with the hot stream going from 150 °C to 100 °C and the cold stream from 20 °C "
      "to 60 °C, what is the temperature difference at the cold-inlet end?",
      // Re_L is not the diameter's Reynolds number the cylinder correlation takes
      "Cross flow over a cylinder: Re_L = 5 × 10⁴, Pr = 6. Determine Nu from Churchill-Bernstein.",
  };
  for (const char* q : questions) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    SCOPED_TRACE(std::string(q) + " -> " + member(reply, "capability") + ": " + member(reply, "message"));
    EXPECT_NE(member(reply, "outcome"), "SOLVED");
  }
}

// A group stated on a named length ("based on its radius") is formed on that length: the length
// a formula takes beside the group is that one, converted from a stated diameter or radius (a
// round body's bare size is its diameter); another length it cannot be converted from is asked about.
TEST(AskHeatWording, AGroupBasedOnANamedLengthTakesThatLength) {
  const Solved cases[] = {
      {"A 3 mm wire in cross flow has Nu = 12 (based on the radius); air conductivity 0.025 W/mK. What is the "
       "heat transfer coefficient?",
       "nusselt_heat_transfer_coefficient", "h", 200.0},
      {"A rod 2 cm in diameter has a Nusselt number of 30 based on its radius, with a fluid conductivity of "
       "0.6 W/(m K). Find h.",
       "nusselt_heat_transfer_coefficient", "h", 1800.0},
      {"Water (nu = 1e-6 m2/s) flows in a pipe of diameter 4 cm with a Reynolds number of 500 based on the radius. "
       "Find the mean velocity.",
       "reynolds_number_kinematic", "v", 0.025},
      // the basis the stated length already is
      {"A 5 cm tube has a Nusselt number of 40 based on its diameter; k = 0.6 W/(m·K). Find h.",
       "nusselt_heat_transfer_coefficient", "h", 480.0},
  };
  for (const Solved& c : cases) expect_solved(c);
  const tq::json::Value reply = tq::ask_question(
      tq::subject_model(),
      "The Nusselt number based on the plate length is 200 for a 4 cm pipe; k = 0.6 W/(m K). Find the heat transfer "
      "coefficient.");
  EXPECT_EQ(member(reply, "outcome"), "NEEDS_INPUT") << member(reply, "message");
}

}  // namespace
