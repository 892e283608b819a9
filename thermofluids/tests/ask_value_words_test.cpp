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
}

}  // namespace
