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
  // Without the flow group the plate's length and speed are what the correlation needs: no answer.
  for (const char* q : {"Air at 25 °C flows at 4 m/s over a 0.8 m long plate, Pr = 0.71. What is the average "
                        "Nusselt number?",
                        "Air flows over a 0.5 m plate at 3 m/s with Pr = 0.71 and an average Nusselt number of 150. "
                        "What is the Reynolds number?"}) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), q);
    EXPECT_NE(member(reply, "outcome"), "SOLVED") << q << " -> " << member(reply, "capability");
  }
}

}  // namespace
