// Conduction and heat-exchanger questions typed the way people write them, read through the real
// entry and the real model: a symbol asked alone ("Find ε."), units typed with a superscript
// power glued to the next unit, and the traps where such readings would answer wrongly.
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
      // a capacity ratio of zero restates what the phase-change formula assumes
      {"With C_r = 0 (the steam condenses) and NTU = 2, find ε.", "effectiveness_phase_change", "eps",
       0.8646647167633873},
      // a one-letter symbol with its value after it is given, not asked; "W/m²K" is one unit
      {"A wall of 12 m² with U = 0.4 W/m²K has 25 K between the inside and outside air. Find q.", "overall_heat_rate",
       "q", 120.0},
  };
  for (const Solved& c : cases) expect_solved(c);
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
