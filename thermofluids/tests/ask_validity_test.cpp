// The model answers only where its physics holds: questions that a relation's textbook form would
// answer wrongly (a throttling read as isentropic, a gauge pressure used as absolute, a shock below
// Mach 1, a correlation outside its range, a plane-wall form for a pipe) are refused or asked back,
// while the same questions stated where the physics holds are answered.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "ask_entry.h"
#include "engine.h"
#include "json.h"
#include "subject_model.h"

namespace {

std::string text_of(const tq::json::Value& v, std::string_view key) {
  const tq::json::Value* m = v.get(key);
  return m != nullptr && m->as_string() != nullptr ? *m->as_string() : std::string("null");
}

std::optional<double> solved_value(const tq::json::Value& reply) {
  const tq::json::Value* answer = reply.get("answer");
  const tq::json::Value* value = answer != nullptr ? answer->get("value") : nullptr;
  return value != nullptr ? value->to_f64() : std::nullopt;
}

struct Refused {
  const char* question;
  const char* outcome;
  const char* capability;  // "null" when no capability reads it
  const char* says;        // a part of the reply's message
};

TEST(AskValidity, QuestionsOutsideARelationsPhysicsAreNeverAnswered) {
  const Refused cases[] = {
      // A throttled or freely expanding ideal gas keeps its enthalpy: not isentropic.
      {"Air at an initial temperature of 300 K and an initial pressure of 500 kPa is throttled "
       "adiabatically through a valve to a final pressure of 100 kPa. What is the final temperature?",
       "NEEDS_INPUT", "entropy_change_ideal_gas", "it needs: ds"},
      {"Air at an initial temperature of 300 K and an initial pressure of 500 kPa expands adiabatically "
       "into an evacuated chamber until its final pressure is 100 kPa. What is the final temperature?",
       "NEEDS_INPUT", "entropy_change_ideal_gas", "it needs: ds"},
      // Adiabatic alone is not isentropic.
      {"Air at an initial temperature of 300 K and an initial pressure of 500 kPa expands adiabatically "
       "to a final pressure of 100 kPa. What is the final temperature?",
       "NEEDS_INPUT", "isentropic_temperature_pressure_air", "the situation 'isentropic' is not stated"},
      // Gauge pressures are never taken as absolute.
      {"How many moles of ideal gas are in a 10 L tank at a gauge pressure of 500 kPa and 25 °C?", "NEEDS_INPUT",
       "ideal_gas_law",
       "it needs: P; 1 stated value(s) could not be placed; '500 kPa' is a gauge pressure, but this formula "
       "needs the absolute pressure: give the "
       "absolute pressure, or the atmospheric pressure to add to it"},
      {"Air at an initial temperature of 300 K and an initial gauge pressure of 100 kPa is compressed "
       "isentropically to a final gauge pressure of 1 MPa. What is the final temperature?",
       "NEEDS_INPUT", "isentropic_temperature_pressure_air", "it needs: P1, P2; 2 stated value(s) could not be placed; '100 kPa' is a gauge pressure"},
      {"Air is compressed. Its initial gauge pressure is 100 kPa and its initial temperature is 300 K; its final "
       "gauge pressure is 500 kPa and its final temperature is 450 K. What is its specific entropy change?",
       "NEEDS_INPUT", "entropy_change_ideal_gas", "'500 kPa' is a gauge pressure"},
      // No normal shock below Mach 1.
      {"A normal shock stands in air flowing at Mach 0.5. What is the Mach number behind the shock?",
       "INVALID_INPUT", "normal_shock_mach_air",
       "Mach number behind a normal shock in air: the condition M1 >= 1 does not hold for these inputs."},
      // Correlations outside their ranges.
      {"What is the average Nusselt number for laminar flow over a flat plate with Re_L = 2e6 and Pr = 0.7?",
       "INVALID_INPUT", "flat_plate_laminar_average_nusselt", "the condition ReL < 5*10^5 does not hold"},
      {"Water (Pr = 5) is heated in turbulent pipe flow at Re = 3000. What is the Nusselt number from the "
       "Dittus-Boelter equation?",
       "INVALID_INPUT", "dittus_boelter_heating", "the condition Re >= 10000 does not hold"},
      {"What is the Darcy friction factor for turbulent flow in a smooth pipe at a Reynolds number of 1000000?",
       "INVALID_INPUT", "blasius_friction_factor", "the condition 4000 <= Re <= 10^5 does not hold"},
      // Dittus-Boelter is for pipes and tubes only.
      {"Air (Pr = 0.7) is heated flowing over a sphere at Re = 30000. What is the Nusselt number from the "
       "Dittus-Boelter equation?",
       "NEEDS_INPUT", "flat_plate_laminar_local_nusselt", "the situation 'flat plate' is not stated"},
      {"Air (Pr = 0.7) is heated flowing along a flat plate at Re = 30000. What is the Nusselt number from the "
       "Dittus-Boelter equation?",
       "AMBIGUOUS", "flat_plate_laminar_average_nusselt", "choose one"},
      // The wall-generation form takes the half-thickness, not the thickness.
      {"A plane wall 0.1 m thick with a thermal conductivity of 20 W/(m*K) generates 1e6 W/m^3 of heat and both "
       "faces are at 100 °C. What is the maximum temperature in the wall?",
       "NEEDS_INPUT", "wall_generation_max_temperature", "the situation 'half thickness' is not stated"},
      // Plane-wall forms answer no pipe, rod or sphere; the critical radius of a cylinder no sphere.
      {"An insulated pipe has a wall 0.2 m thick with a thermal conductivity of 1 W/(m*K), an inside heat "
       "transfer coefficient of 10 W/(m^2*K) and an outside heat transfer coefficient of 20 W/(m^2*K). What is "
       "the overall heat transfer coefficient?",
       "OUT_OF_SCOPE", "null", "No capability of this model reads this question"},
      {"A fuel rod of radius 5 mm with a thermal conductivity of 20 W/(m*K) generates 2e7 W/m^3 of heat with a "
       "surface temperature of 300 °C. What is the maximum temperature?",
       "OUT_OF_SCOPE", "null", "No capability of this model reads this question"},
      {"Insulation with a thermal conductivity of 0.05 W/(m*K) covers a sphere in air with a convection "
       "coefficient of 10 W/(m^2*K). What is the critical radius of insulation?",
       "OUT_OF_SCOPE", "null", "No capability of this model reads this question"},
      // A pitot tube above Mach 1 reads the pressure behind a shock; a cambered section lifts at zero angle.
      {"What stagnation pressure does a pitot tube read in air moving at Mach 3 where the static pressure is "
       "30 kPa?",
       "OUT_OF_SCOPE", "null", "No capability of this model reads this question"},
      {"A cambered thin airfoil is at an angle of attack of 5 deg. What is its lift coefficient?", "OUT_OF_SCOPE",
       "null", "No capability of this model reads this question"},
      // A limit that needs a value the relation does not take is tested where the question states it:
      // the laminar flow law's Reynolds number needs the density, the lumped body's Biot number its
      // conductivity.
      {"Hagen-Poiseuille: water of density 998 kg/m3 and viscosity 0.001 Pa*s in a 5 cm pipe, 10 m long, with a "
       "pressure drop of 2 kPa. Flow rate?",
       "INVALID_INPUT", "hagen_poiseuille", "the condition 4*rho*Q/(pi*D*mu) < 2300 does not hold"},
      {"A lumped plastic sphere (k = 0.2 W/(m K), density 1200 kg/m3, c = 1500 J/(kg K), volume 5e-4 m3, surface "
       "area 0.03 m2) is cooled with h = 50 W/(m2 K). What is its thermal time constant?",
       "INVALID_INPUT", "lumped_time_constant", "the condition h*V/(A*k) < 0.1 does not hold"},
  };
  const tq::SubjectModel& model = tq::subject_model();
  for (const Refused& c : cases) {
    const tq::json::Value reply = tq::ask_question(model, c.question);
    EXPECT_EQ(text_of(reply, "outcome"), c.outcome) << c.question << "\n" << tq::json::write(reply);
    EXPECT_EQ(text_of(reply, "capability"), c.capability) << c.question;
    EXPECT_NE(text_of(reply, "message").find(c.says), std::string::npos)
        << c.question << "\n" << text_of(reply, "message");
    EXPECT_FALSE(solved_value(reply)) << c.question;
  }
}

TEST(AskValidity, TheSameQuestionsStatedWhereThePhysicsHoldsAreAnswered) {
  const struct {
    const char* question;
    const char* capability;
    double value;  // by hand, SI
  } cases[] = {
      // n = PV/(RT) with the absolute pressure 500 kPa + 101.325 kPa.
      {"How many moles of ideal gas are in a 10 L tank at an absolute pressure of 601.325 kPa and 25 °C?",
       "ideal_gas_law", 601325.0 * 0.01 / (8.314462618 * 298.15)},
      // T2 = T1 (P2/P1)^(2/7) between absolute pressures.
      {"Air at an initial temperature of 300 K and an initial pressure of 201.325 kPa is compressed "
       "isentropically to a final pressure of 1101.325 kPa. What is the final temperature?",
       "isentropic_temperature_pressure_air", 300.0 * std::pow(1101.325 / 201.325, 2.0 / 7.0)},
      // M2^2 = (M1^2 + 5)/(7 M1^2 - 1) at M1 = 2.
      {"A normal shock stands in air flowing at Mach 2. What is the Mach number behind the shock?",
       "normal_shock_mach_air", std::sqrt(9.0 / 27.0)},
      // Tmax = Ts + q L^2/(2k) with the half-thickness L = 0.05 m.
      {"A plane wall of half-thickness 0.05 m with a thermal conductivity of 20 W/(m*K) generates 1e6 W/m^3 of "
       "heat and both faces are at 100 °C. What is the maximum temperature in the wall?",
       "wall_generation_max_temperature", 373.15 + 1e6 * 0.05 * 0.05 / 40.0},
      // Nu = 0.023 Re^0.8 Pr^0.4 inside its range.
      {"Water (Pr = 5) is heated in turbulent pipe flow at Re = 30000. What is the Nusselt number from the "
       "Dittus-Boelter equation?",
       "dittus_boelter_heating", 0.023 * std::pow(30000.0, 0.8) * std::pow(5.0, 0.4)},
      // Q = pi D^4 dP/(128 mu L), with a Reynolds number 4 rho Q/(pi D mu) of about 0.09.
      {"Glycerin (density 1260 kg/m3, viscosity 1.5 Pa*s) flows in laminar flow through a 1 cm tube 2 m long under "
       "a pressure drop of 10 kPa. Find the flow rate.",
       "hagen_poiseuille", M_PI * 1e-8 * 1e4 / (128.0 * 1.5 * 2.0)},
      // The law named with its possessive states the laminar case; what drives the flow is the drop.
      {"Poiseuille's law: oil (density 900 kg/m3, viscosity 0.2 Pa*s) through a 15 m tube of 1 cm diameter driven "
       "by 30 kPa; flow rate?",
       "hagen_poiseuille", M_PI * 1e-8 * 3e4 / (128.0 * 0.2 * 15.0)},
      // tau = rho V c/(h A), with a Biot number h V/(A k) of about 0.0035.
      {"A lumped aluminium sphere (k = 237 W/(m K), density 2700 kg/m3, c = 900 J/(kg K), volume 5e-4 m3, surface "
       "area 0.03 m2) is cooled with h = 50 W/(m2 K). What is its thermal time constant?",
       "lumped_time_constant", 2700.0 * 5e-4 * 900.0 / (50.0 * 0.03)},
  };
  const tq::SubjectModel& model = tq::subject_model();
  for (const auto& c : cases) {
    const tq::json::Value reply = tq::ask_question(model, c.question);
    ASSERT_EQ(text_of(reply, "outcome"), "SOLVED") << c.question << "\n" << tq::json::write(reply);
    EXPECT_EQ(text_of(reply, "capability"), c.capability) << c.question;
    const std::optional<double> value = solved_value(reply);
    ASSERT_TRUE(value) << c.question;
    EXPECT_NEAR(*value, c.value, 1e-9 * std::fabs(c.value)) << c.question;
  }
}

// Through the solve core the conditions hold whichever symbol is asked, and a value named as a
// gauge pressure never stands for an absolute one.
TEST(AskValidity, SolveRequestsOutsideTheRangeAreRefused) {
  const struct {
    const char* key;
    tq::SolveInputs inputs;
    const char* message;
  } cases[] = {
      {"normal_shock_mach_air", {{"M1", tq::InputValue{std::string("0.5")}}},
       "Mach number behind a normal shock in air: the condition M1 >= 1 does not hold for these inputs."},
      // A supersonic downstream Mach number inverts to a subsonic upstream one.
      {"normal_shock_mach_air", {{"M2", tq::InputValue{std::string("1.5")}}},
       "Mach number behind a normal shock in air: the condition M1 >= 1 does not hold for these inputs."},
      {"dittus_boelter_cooling", {{"Nu", tq::InputValue{std::string("20")}}, {"Pr", tq::InputValue{std::string("0.7")}}},
       "Dittus-Boelter Nusselt number for a fluid being cooled: the condition Re >= 10000 does not hold for these "
       "inputs."},
      {"radiation_net_exchange",
       {{"eps", tq::InputValue{std::string("1.2")}}, {"A", tq::InputValue{std::string("1 m^2")}},
        {"Ts", tq::InputValue{std::string("400 K")}}, {"Tsur", tq::InputValue{std::string("300 K")}}},
       "Net radiation from a small surface to large surroundings: the condition 0 < eps <= 1 does not hold for "
       "these inputs."},
      {"ideal_gas_law",
       {{"gauge pressure", tq::InputValue{std::string("500 kPa")}}, {"V", tq::InputValue{std::string("10 L")}},
        {"T", tq::InputValue{std::string("300 K")}}},
       "'gauge pressure' is not an input of ideal_gas_law."},
  };
  const tq::SubjectModel& model = tq::subject_model();
  for (const auto& c : cases) {
    const tq::Answer a = tq::solve_capability(model, c.key, c.inputs, std::nullopt);
    EXPECT_EQ(a.outcome, "INVALID_INPUT") << c.key << ": " << a.message;
    EXPECT_EQ(a.message.rfind(c.message, 0), 0u) << c.key << ": " << a.message;
    EXPECT_FALSE(a.value) << c.key;
  }
}

}  // namespace
