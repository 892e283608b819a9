// Convection, radiation, fin and transient-conduction questions in the words people use, read
// through the real entry and the real model: subscripted symbols asked by name, the setting a
// correlation's groups were formed from, and values that name another value's quantity are read
// rightly, and a question that leaves out what a formula needs asks instead of answering.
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

TEST(AskConvWording, SubscriptedSymbolsAskedByNameAreTheirQuantities) {
  const Solved cases[] = {
      {"Calculate Nu_D for water being cooled in a tube, Re_D = 20000, Pr = 4.", "dittus_boelter_cooling", "Nu",
       96.19883883839718},
      {"Determine Nu_x at Re_x = 1e5 and Pr = 0.7 on a laminar flat plate.", "flat_plate_laminar_local_nusselt",
       "Nux", 93.2189264376131},
      {"A vertical plate: beta 0.0033 1/K, Ts 60 °C, Tinf 20 °C, L 0.4 m, nu 1.6e-5 m2/s, g 9.81 m/s2. Compute Gr_L.",
       "grashof_number", "Gr", 323730000.00000006},
      // a subscript that goes on after a comma still names the local value
      {"Find c_f,x for a laminar plate at Re_x = 2e5 using Blasius.", "blasius_local_skin_friction", "cfx",
       0.0014847491370598605},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskConvWording, TheSettingOfAGivenFlowGroupIsNoValueTheCorrelationLacks) {
  const Solved cases[] = {
      {"Oil (Pr = 7) flows along a 2-m-long flat plate at Re_L = 2 × 10⁵. What is the average Nusselt number?",
       "flat_plate_laminar_average_nusselt", "Nu", 568.0445845752405},
      {"Water heated from 20 °C flows through a pipe at Re = 40000 with Pr = 3. Find the Nusselt number.",
       "dittus_boelter_heating", "Nu", 171.48428656680227},
  };
  for (const Solved& c : cases) expect_solved(c);
  // The exponent the cooling form writes as n restates it; giving up heat is being cooled.
  expect_solved({"Hot oil gives up heat to the pipe wall; Re_D = 40,000, Pr = 20. Estimate Nu_D with Dittus-Boelter, "
                 "n = 0.3.",
                 "dittus_boelter_cooling", "Nu", 271.4468634509966});
  // An exponent that contradicts the situation is no answer of either form.
  const tq::json::Value contradicted = tq::ask_question(
      tq::subject_model(), "Water is heated in a tube at Re = 30000, Pr = 5; Dittus-Boelter with n = 0.3. Find Nu.");
  EXPECT_NE(member(contradicted, "outcome"), "SOLVED") << member(contradicted, "capability");
  // Without the flow group the plate's length and speed are what the correlation needs: no answer.
  for (const char* q : {"Air at 25 °C flows at 4 m/s over a 0.8 m long plate, Pr = 0.71. What is the average "
                        "Nusselt number?",
                        "Air flows over a 0.5 m plate at 3 m/s with Pr = 0.71 and an average Nusselt number of 150. "
                        "What is the Reynolds number?"}) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    EXPECT_NE(member(reply, "outcome"), "SOLVED") << q << " -> " << member(reply, "capability");
  }
}

TEST(AskConvWording, APhraseThatRunsIntoTheNextValueNamesThatValue) {
  const Solved cases[] = {
      {"A 0.2 m² plate at 500 K in large surroundings at 290 K radiates 400 W net. What is its emissivity?",
       "radiation_net_exchange", "eps", 0.636349046022151},
      {"A 2 m² panel at 350 K in a large room at 290 K loses 500 W by radiation; find its emissivity.",
       "radiation_net_exchange", "eps", 0.555733696230584},
  };
  for (const Solved& c : cases) expect_solved(c);
  // A name written right after its value stays that value's, though "at" ties on the next one.
  const tq::json::Value reply = tq::ask_question(
      tq::subject_model(), "Air at 30 °C and 40 % relative humidity is at 101.325 kPa. Determine the dew point temperature.");
  const tq::json::Value* inputs = reply.get("inputs");
  const tq::json::Value* rh = inputs == nullptr ? nullptr : inputs->get("RH");
  ASSERT_NE(rh, nullptr) << member(reply, "message");
  EXPECT_EQ(rh->to_f64(), 0.4);
}

TEST(AskConvWording, LossesSkiesAndRadiationCoefficientsAreNamedAsPeopleSayThem) {
  const Solved cases[] = {
      {"A satellite panel (A = 1.5 m², ε = 0.8) at 280 K faces deep space at 4 K. Find the net radiation heat loss.",
       "radiation_net_exchange", "q", 418.2395416467935},
      {"A pipe surface at 80 °C (ε = 0.7, A = 2 m²) radiates to the night sky at -10 °C. Net radiative loss?",
       "radiation_net_exchange", "q", 854.0690716825164},
      {"What is the radiation coefficient of a surface (emissivity 0.9) at 400 K in surroundings at 300 K?",
       "radiation_heat_transfer_coefficient", "hr", 8.930839709925001},
      // a power glued to the next unit letter ("W/m²K") is the product under the slash
      {"A 0.5 m² plate at 60 °C sits in air at 20 °C with h = 10 W/m²K. Convective loss?", "newton_cooling", "q",
       200.0},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskConvWording, WhenAndWhereATemperatureHoldsChoosesItsSymbol) {
  const Solved cases[] = {
      // "after" a time asks for the final temperature, not the initial or the surrounding one
      {"A steel ball (ρ = 7800 kg/m³, c = 460 J/kg·K, V = 5e-5 m³, A = 0.0065 m²) at 500 °C is cooled in air at 30 °C "
       "with h = 25 W/m²·K. Treating it as a lumped body, what is its temperature after 10 min?",
       "lumped_capacitance_temperature", "T", 576.0906667999409},
      // "reaches" names the final temperature; "quenched from" the one it starts at
      {"An aluminium plate (ρ = 2700 kg/m³, c = 900 J/kg·K, V = 2e-4 m³, A = 0.04 m²) is quenched from 450 °C in oil "
       "at 40 °C with h = 200 W/m²·K. How long until it reaches 120 °C?",
       "lumped_capacitance_temperature", "t", 99.27342939523668},
      {"A lumped steel ball cools from 400 °C in air at 25 °C; rho 7800 kg/m3, c 460 J/kgK, V 1e-5 m3, A 0.0023 m2, "
       "h 30 W/m2K. How long until it reaches 100 °C?",
       "lumped_capacitance_temperature", "t", 836.9077144657322},
      // a formula without a surface symbol may describe its one temperature as the surface's
      {"A hot star has its peak emission at 0.4 µm. Estimate its surface temperature with Wien's law.",
       "wien_displacement", "T", 7244.4298875},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskConvWording, ValuesThatCouldSwapPlacesMakeTheReplyAsk) {
  // The start and the surroundings of a lumped body must not trade places, and a name with its
  // value after it ("a gas stream at 150 °C") is no quantity the question asks for.
  for (const char* q :
       {"A lumped copper bead (ρ = 8900 kg/m³, c = 385 J/kg·K, V = 1e-7 m³, A = 1.2e-4 m²) is heated from 20 °C in a "
        "gas at 300 °C with h = 100 W/m²·K. Find its temperature after 5 s.",
        "A thermocouple bead (V = 1e-9 m³, A = 5e-6 m², ρ = 8500 kg/m³, c = 400 J/kg·K) initially at 20 °C is placed "
        "in a gas stream at 150 °C with h = 150 W/m²·K. What does it read after 3 s?"}) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    const tq::json::Value* inputs = reply.get("inputs");
    const tq::json::Value* start = inputs == nullptr ? nullptr : inputs->get("Ti");
    if (member(reply, "outcome") != "SOLVED") continue;
    EXPECT_NE(member(reply, "target"), "Tinf") << q;
    ASSERT_NE(start, nullptr) << q;
    EXPECT_EQ(start->as_string() == nullptr ? std::string() : *start->as_string(), "20 °C") << q;
  }
}

TEST(AskConvWording, CorrelationsReadTheWordsTheirSituationIsDescribedIn) {
  const Solved cases[] = {
      // an ending of the capability's own word ("cylindrical", "heated"), a rod as the cylinder
      {"A heated cylindrical rod in cross flow of air: Re_D = 2000, Pr = 0.7. Find the Nusselt number with "
       "Churchill-Bernstein.",
       "churchill_bernstein_cylinder", "Nu", 22.677171344010645},
      {"A heated vertical wall in still air has Ra = 5e9 and Pr = 0.71. Find the average Nusselt number.",
       "churchill_chu_vertical_plate", "Nu", 202.78831325377024},
      // "fully developed" says how the flow is, not what is asked
      {"For fully developed turbulent flow with Re = 50000, Pr = 0.7 and f = 0.021, use Gnielinski to find the "
       "Nusselt number.",
       "gnielinski_nusselt", "Nu", 104.41568751192648},
      // a subscript that says what the group is based on names the procedure's input
      {"Gnielinski: water in a tube, Re_D = 20000, Pr = 4, friction factor 0.026. Nusselt number?",
       "gnielinski_nusselt", "Nu", 117.59760012650216},
      // the plate's height beside its Rayleigh number is the setting, not a value left over
      {"Churchill-Chu average Nusselt number for a 2 m tall heated wall with Ra_L = 3e9 and Pr = 0.7?",
       "churchill_chu_vertical_plate", "Nu", 172.46003780498054},
  };
  for (const Solved& c : cases) expect_solved(c);
  // Without the flow group the speed and the size are what the correlation needs; another shape
  // than the correlation's own is still a doubt.
  for (const char* q : {"Air at 20 °C flows at 5 m/s across a 2 cm cylinder; Pr = 0.71. Find the Nusselt number with "
                        "Churchill-Bernstein.",
                        "Air flows over a spherical particle with Re_D = 300 and Pr = 0.7. Find the Nusselt number."}) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    EXPECT_NE(member(reply, "outcome"), "SOLVED") << q << " -> " << member(reply, "capability");
  }
}

TEST(AskConvWording, ADiameterIsACharacteristicLengthAndARadiusNever) {
  expect_solved({"Nu = 80, k = 0.03 W/mK, D = 5 cm. Find h.", "nusselt_heat_transfer_coefficient", "h", 48.0});
  for (const char* q : {"Nu = 80, k = 0.03 W/mK, r = 2.5 cm. Find h.", "Nu = 80, k = 0.03 W/mK, R: 2.5 cm. Find h.",
                        "The Nusselt number is 80 for air (k = 0.03 W/m·K) in a tube of radius 2.5 cm. Find the heat "
                        "transfer coefficient."}) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    EXPECT_NE(member(reply, "outcome"), "SOLVED") << q << " -> " << member(reply, "capability");
  }
}

TEST(AskConvWording, SymbolsTypedWithoutUnitsOrSentences) {
  const Solved cases[] = {
      // a number after the input's own symbol is in the kind's SI unit
      {"pin fin efficiency, D 4mm, L 6cm, k 200, h 40", "pin_fin_efficiency", "efficiency", 0.8135260602138112},
      // a question that opens with its situation's name asks for what the formula gives
      {"very long fin: h 30 W/m2K, perimeter 0.03 m, k 180 W/mK, Ac 5e-5 m2, Tb 90C, Tinf 20C",
       "infinite_fin_heat_rate", "q", 6.3},
      // the radiation coefficient's symbol says the situation is radiation
      {"hr? eps 0.8, Ts 400 K, Tsur 300 K", "radiation_heat_transfer_coefficient", "hr", 7.9385241866000005},
  };
  for (const Solved& c : cases) expect_solved(c);
  // A temperature without its scale is never read as kelvin or degrees Celsius.
  const tq::json::Value reply =
      tq::ask_question(tq::subject_model(), "pin fin heat rate: D 4mm, L 6cm, k 200, h 40, Tb 120, Tinf 20");
  EXPECT_NE(member(reply, "outcome"), "SOLVED") << member(reply, "capability");
}

TEST(AskConvWording, ABlackSurfaceHasTheEmissivityOfABlackbody) {
  const Solved cases[] = {
      {"Two large parallel black plates are held at 500 K and 350 K. Find the net radiative heat flux between them.",
       "radiation_parallel_plates", "qf", 2693.0734506238123},
      {"A black surface of area 0.5 m² at 450 K sits in large surroundings at 300 K. What is the net radiation heat "
       "rate?",
       "radiation_net_exchange", "q", 932.9537911260937},
  };
  for (const Solved& c : cases) expect_solved(c);
  // One black plate says nothing of the other plate's emissivity.
  const tq::json::Value reply = tq::ask_question(
      tq::subject_model(), "A black plate at 600 K faces a large parallel plate at 400 K. Find the net radiative flux.");
  EXPECT_NE(member(reply, "outcome"), "SOLVED") << member(reply, "capability");
}

TEST(AskConvWording, AQuestionShortOfInputsLooksLikeTheReadingThatOnlyLacksThem) {
  // The long fin's situation is not stated; Newton's law of cooling only lacks the area.
  const tq::json::Value reply = tq::ask_question(
      tq::subject_model(), "A surface at 90 °C is cooled by air at 30 °C with h = 15 W/m²·K. Find the rate of heat loss.");
  EXPECT_EQ(member(reply, "outcome"), "NEEDS_INPUT");
  EXPECT_EQ(member(reply, "capability"), "newton_cooling");
}

// A correlation that states no case of its own (the cylinder's) is one of several readings when the
// question states no case either; said of a cylinder, a wire or by the correlation's name, it answers.
TEST(AskConvWording, ACorrelationThatStatesNoCaseIsOneOfSeveralWhenTheQuestionStatesNone) {
  const tq::json::Value reply =
      tq::ask_question(tq::subject_model(), "Find the Nusselt number for Re = 20,000 and Pr = 0.7.");
  EXPECT_EQ(member(reply, "outcome"), "AMBIGUOUS") << member(reply, "capability");
  const Solved cases[] = {
      {"Find the Nusselt number for a cylinder in cross flow, Re = 20,000 and Pr = 0.7.",
       "churchill_bernstein_cylinder", "Nu", 78.86156151678045},
      {"Churchill-Bernstein Nu, Re 20000 Pr 0.7", "churchill_bernstein_cylinder", "Nu", 78.86156151678045},
      {"Air flows across a 2 cm wire: Re_D = 5000, Pr = 0.7. Average Nusselt number?",
       "churchill_bernstein_cylinder", "Nu", 36.6278315494988},
      // a formula whose own case is stated stays the answer beside one that waits for its case
      {"cop of a reversible fridge, 4C inside, 30C room", "carnot_cop_refrigerator", "cop", 10.659615384615384},
  };
  for (const Solved& c : cases) expect_solved(c);
}

}  // namespace
