// Values whose own words name a quantity of another kind, values stated relative to another, and
// quantities written the way books and students write them, read through the real entry and the
// real model: each question is answered rightly or the reply asks; none is answered with a radius
// taken as a diameter, a Rayleigh number taken as a Reynolds number, and the like.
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
using ask_replies::solved_value;

struct Case {
  const char* question;
  const char* capability;  // the right answer when the reader may solve it, else nullptr
  const char* target;
  double value;
};

// Solved only as the right capability with the right value; otherwise a reply that asks.
void expect_right_or_asks(const Case& c) {
  const tq::json::Value reply = tq::ask_question(tq::subject_model(), c.question);
  const std::string outcome = member(reply, "outcome");
  SCOPED_TRACE(std::string(c.question) + " -> " + outcome + " " + member(reply, "capability") + ": " +
               member(reply, "message"));
  if (outcome == "SOLVED") {
    ASSERT_NE(c.capability, nullptr);
    EXPECT_EQ(member(reply, "capability"), c.capability);
    EXPECT_EQ(member(reply, "target"), c.target);
    const std::optional<double> got = solved_value(reply);
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(*got, c.value, 1e-6 * std::fabs(c.value));
    return;
  }
  EXPECT_TRUE(outcome == "NEEDS_INPUT" || outcome == "AMBIGUOUS" || outcome == "OUT_OF_SCOPE");
}

TEST(AskNaming, AValueNamedAsAnotherQuantityIsNeverPlacedOnASymbolOfTheSameDimension) {
  const Case cases[] = {
      {"Water flows at 2 m/s in a pipe of radius 0.05 m; the kinematic viscosity is 1e-6 m^2/s. What is the "
       "Reynolds number?",
       nullptr, nullptr, 0},
      {"A sphere of radius 0.5 mm moves slowly at 2 mm/s through oil with a viscosity of 0.1 Pa*s. Find the Stokes "
       "drag force.",
       nullptr, nullptr, 0},
      {"Air flows through a tube of radius 1 cm; the Nusselt number is 50 and k = 0.026 W/(m*K). What is the heat "
       "transfer coefficient?",
       nullptr, nullptr, 0},
      {"A spherical shell has an inner diameter of 0.2 m and an outer radius of 0.15 m, k = 0.5 W/(m*K); the "
       "surfaces are at 100 °C and 20 °C. What is the heat rate?",
       nullptr, nullptr, 0},
      {"The Rayleigh number is 5e8 and Pr = 0.71; what is the average Nusselt number from the Churchill-Chu "
       "correlation?",
       "churchill_chu_vertical_plate", "Nu", 99.29702744839993},
      {"A vertical plate in air has Ra_L = 1 × 10⁹ with Pr = 0.71. Determine the average Nusselt number.",
       "churchill_chu_vertical_plate", "Nu", 122.85653487620696},
      {"The Grashof number is 4e9 and the Prandtl number is 0.7. What is the local Nusselt number on the flat "
       "plate?",
       nullptr, nullptr, 0},
      {"What is the critical radius of insulation for a sphere with k = 0.05 W/(m*K) and h = 10 W/(m^2*K)?", nullptr,
       nullptr, 0},
      {"An aircraft flies at Mach 0.8 where the temperature is 250 K. What is the speed of sound?", nullptr, nullptr,
       0},
      {"Air at 25 °C has a relative humidity of 50% and a vapour pressure of 1.6 kPa at 101.325 kPa. What is the "
       "humidity ratio?",
       nullptr, nullptr, 0},
      {"normal shock P1 100 kPa M1 3, P2?", "normal_shock_pressure_air", "P2", 1033333.3333333331},
      {"Methane burns with 12 moles of air per mole of fuel. What is the equivalence ratio?", nullptr, nullptr, 0},
  };
  for (const Case& c : cases) expect_right_or_asks(c);
}

TEST(AskNaming, AValueStatedRelativeToAnotherIsNeverBoundAsAnAbsoluteValue) {
  const Case cases[] = {
      {"The inner surface of a 0.2 m thick wall with k = 0.8 W/(m*K) is at 30 °C and the outer surface is 18 °C "
       "colder. What is the heat flux?",
       nullptr, nullptr, 0},
      {"The air temperature rises by 20 K in a duct; the inlet temperature is 300 K. What is the outlet "
       "temperature?",
       nullptr, nullptr, 0},
      {"What is the boundary layer displacement thickness at the midpoint of a 1 m plate where Rex = 2e5?", nullptr,
       nullptr, 0},
  };
  for (const Case& c : cases) expect_right_or_asks(c);
}

// Book and student notation: units with everything after "/" dividing, powers of ten, "what's".
TEST(AskNaming, QuantitiesAreReadAsBooksWriteThem) {
  const Case cases[] = {
      {"Water (ρ = 999.1 kg/m³ and μ = 1.138 × 10⁻³ kg/m·s) flows in a pipe with a diameter of 5 cm at an "
       "average velocity of 2.4 m/s. Determine the Reynolds number.",
       "reynolds_number", "Re", 105353.25131810195},
      {"What's the Reynolds number for water at 2 m/s in a pipe of diameter 0.05 m with a kinematic viscosity of "
       "1x10^-6 m2/s?",
       "reynolds_number_kinematic", "Re", 100000.0},
      {"Water (k = 0.6 W/m·K) flows in a tube with a diameter of 2 cm and the Nusselt number is 120. What is the "
       "heat transfer coefficient?",
       "nusselt_heat_transfer_coefficient", "h", 3600.0},
  };
  for (const Case& c : cases) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), c.question);
    SCOPED_TRACE(std::string(c.question) + " -> " + member(reply, "message"));
    EXPECT_EQ(member(reply, "outcome"), "SOLVED");
    expect_right_or_asks(c);
  }
}

// As students and books type them: hyphenated sizes, digits grouped by blanks, units after a
// blank or a full stop, a number after a symbol without its unit, the temperature a fluid's
// properties were taken at, no question verb, and two values written as a pair.
TEST(AskNaming, QuestionsTypedAsPeopleTypeThemAreRead) {
  const Case cases[] = {
      {"Oil (ρ = 900 kg/m³, μ = 0.1 Pa·s) at 30 °C flows at 1 m/s in a 4-cm-diameter tube. What is the Reynolds "
       "number?",
       "reynolds_number", "Re", 360.0},
      {"Mercury (ρ = 13 600 kg/m³, μ = 1.5e-3 Pa s) flows at 0.5 m/s in a 2 cm pipe. Find the Reynolds number.",
       "reynolds_number", "Re", 90666.66666666666},
      {"dynamic pressure, rho 1.2, v 30 m/s?", "dynamic_pressure", "q", 540.0},
      {"froude number, depth 2 m, velocity 1.2 m/s", "froude_number", "Fr", 0.27096045345107256},
      {"A 10 cm thick wall (k = 0.8 W/m·K, area 5 m²) has its faces at 40 °C and 10 °C. Find the heat rate.",
       "plane_wall_conduction", "q", 1200.0},
      {"A Carnot engine works between 300 K and 900 K. Find its thermal efficiency.", "carnot_efficiency", "eta",
       0.6666666666666667},
      {"Water (cp = 4.18 kJ/kg·K) flowing at 2 kg/s is heated from 20 °C to 50 °C. What is the heat rate?",
       "sensible_heat_rate", "Q", 250800.0},
      {"A liquid has a viscosity of 2 cP and a density of 800 kg/m3. What is its kinematic viscosity?",
       "kinematic_viscosity", "nu", 2.5e-06},
      {"buoyant force on a ball of volume 3 litres in water, rho 1000, g 9.81", "buoyant_force", "F", 29.43},
  };
  for (const Case& c : cases) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), c.question);
    SCOPED_TRACE(std::string(c.question) + " -> " + member(reply, "message"));
    EXPECT_EQ(member(reply, "outcome"), "SOLVED");
    expect_right_or_asks(c);
  }
}

// Numbers, symbols, method names and sizes as people type them: "20,000", "ε = 0.045 mm", a pipe's
// size in millimetres before the pipe, "rho 1000 g 9.81", a specific gravity, subscript digits,
// "neglecting losses", a flow "from ... to ..." along a streamline, "total temperature".
TEST(AskNaming, NumbersSymbolsAndMethodsAsPeopleTypeThemAreRead) {
  const Case cases[] = {
      {"Use Haaland's equation for the friction factor at Re = 150,000 in a steel pipe (ε = 0.045 mm) of 80 mm bore.",
       "haaland_friction_factor", "f", 0.019447325108664593},
      {"Using the Swamee-Jain formula, find the friction factor at Re = 3 × 10⁵ in a 150 mm tube with ε = 0.15 mm.",
       "swamee_jain_friction_factor", "f", 0.020746555505367116},
      {"gauge pressure 8 m under freshwater, rho 1000 kg/m3, g = 9.81 m/s^2", "hydrostatic_gauge_pressure", "P",
       78480.0},
      {"Oil with a specific gravity of 0.9 stands 3 m deep in a tank. What is the gauge pressure at the bottom? "
       "g = 9.81 m/s²",
       "hydrostatic_gauge_pressure", "P", 26487.0},
      {"pressure drop pipe f 0.025 L 40m D 5cm water rho 1000 v 2 m/s", "darcy_weisbach_pressure_drop", "dP",
       40000.0},
      {"laminar friction factor Re=1500", "laminar_friction_factor", "f", 0.042666666666666665},
      {"In air a normal shock has M₁ = 2.5; find M₂.", "normal_shock_mach_air", "M2", 0.5129891760425771},
      {"Neglecting losses, how fast does water leave a hole 5 m below the surface of a tank? g = 9.81 m/s²",
       "torricelli_efflux", "v", 9.904544411531507},
      {"A flow accelerates from 2 m/s to 6 m/s in a horizontal pipe carrying water (ρ = 1000 kg/m³); the upstream "
       "pressure is 150 kPa. What is the downstream pressure?",
       "bernoulli_horizontal", "P2", 134000.0},
      {"What is the total temperature of air (γ = 1.4) at Mach 2 and a static temperature of 250 K?",
       "stagnation_temperature_mach", "T0", 450.0},
      {"What head loss does a 100 m run of 50 mm pipe with f = 0.02 give at 2 m/s? g = 9.81 m/s²",
       "darcy_weisbach_head_loss", "hL", 8.154943934760448},
      {"SAE 30 oil (ρ = 890 kg/m³, μ = 0.3 Pa·s) flows at 1 m/s in a 5 cm pipe. Find the Reynolds number.",
       "reynolds_number", "Re", 148.33333333333334},
      {"re? water 20C, nu = 1e-6 m2/s, v = 2 m/s, D = 25 mm", "reynolds_number_kinematic", "Re", 50000.0},
      {"Thin airfoil theory: lift coefficient at 5 degrees angle of attack?", "thin_airfoil_lift_coefficient", "CL",
       0.5483113556160755},
      {"Speed of sound in air at 20 degrees C? k = 1.4, R = 287 J/kg·K", "speed_of_sound_ideal_gas", "a",
       343.2020833270101},
      // The Colebrook procedure takes the relative roughness: the roughness over the diameter.
      {"Colebrook friction factor at Re = 1e5, roughness 0.05 mm, diameter 100 mm", "colebrook_friction_factor", "f",
       0.020327000158170377},
      {"A pump moves 600 litres per minute of water (rho 1000 kg/m3) against a head of 20 m. Find the hydraulic "
       "power. g = 9.81 m/s2",
       "hydraulic_power", "P", 1962.0000000000002},
      {"What friction factor gives a 30 kPa pressure drop over 50 m of 100 mm pipe carrying water "
       "(ρ = 1000 kg/m³) at 2 m/s?",
       "darcy_weisbach_pressure_drop", "f", 0.03},
  };
  for (const Case& c : cases) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), c.question);
    SCOPED_TRACE(std::string(c.question) + " -> " + member(reply, "message"));
    EXPECT_EQ(member(reply, "outcome"), "SOLVED");
    expect_right_or_asks(c);
  }
}

// Where the flow is: the side the asking sentence names ("after", "at the throat", "downstream"),
// two sizes or pressures with the flow going on from one to the other, a length that says where a
// quantity is measured ("30 cm from the leading edge").
TEST(AskNaming, TheSideOfTheFlowAndWhereAQuantityIsMeasuredAreRead) {
  const Case cases[] = {
      {"Water flows at 2 m/s in a 12 cm pipe that narrows to 6 cm. What is the velocity after the contraction?",
       "continuity_speed", "v2", 8.0},
      {"The velocity in a 200 mm line is 1 m/s; after a reducer to 100 mm what is the velocity?", "continuity_speed",
       "v2", 4.0},
      {"In a horizontal venturi carrying water (ρ = 1000 kg/m³) the pressure falls from 150 kPa at the inlet to "
       "130 kPa at the throat; the inlet velocity is 2 m/s. Find the throat velocity.",
       "bernoulli_horizontal", "v2", 6.6332495807108},
      {"For a laminar flat-plate boundary layer, find the momentum thickness 30 cm from the leading edge where "
       "Re_x = 2 × 10⁵.",
       "blasius_momentum_thickness", "th", 0.00044542474111795816},
  };
  for (const Case& c : cases) {
    const tq::json::Value reply = tq::ask_question(tq::subject_model(), c.question);
    SCOPED_TRACE(std::string(c.question) + " -> " + member(reply, "message"));
    EXPECT_EQ(member(reply, "outcome"), "SOLVED");
    expect_right_or_asks(c);
  }
}

// What the looser reading must not let through: a value it passes over that changes the answer, a
// gas that is not air, a quantity per length, a process other than the one stated, a correlation
// the question does not choose.
TEST(AskNaming, TheLooserReadingNeverAnswersAnotherQuestion) {
  const Case cases[] = {
      {"Find the speed of sound in a gas with R = 300 J/kg·K at 350 K.", nullptr, nullptr, 0},
      {"A thin wire of 20 µm diameter moves sideways at 2 mm/s through oil (μ = 0.05 Pa·s). Use Stokes' law to find "
       "the drag per unit length.",
       nullptr, nullptr, 0},
      {"An adiabatic air compressor (isentropic efficiency 85 %) raises the pressure from 100 kPa to 600 kPa from "
       "290 K. What would the exit temperature be if the compression were isentropic?",
       "isentropic_temperature_pressure_air", "T2", 483.86802789777937},
      {"A steel ball (ρ = 7800 kg/m³, c = 460 J/kg·K, V = 5e-6 m³, A = 1.4e-3 m²) cools from 200 °C to 80 °C in air "
       "at 20 °C with h = 20 W/m²·K. How long does it take?",
       "lumped_capacitance_temperature", "t", 703.8965878109246},
      {"air at 290 K is compressed isentropically with a ratio of 6. final temperature?",
       "isentropic_temperature_pressure_air", "T2", 483.86802789777937},
      {"friction factor for a smooth pipe at Re = 3e4?", nullptr, nullptr, 0},
      {"What is the enthalpy of superheated steam at 2 MPa and 300 °C?", nullptr, nullptr, 0},
      {"How much heat is rejected by a Carnot engine working between 800 K and 300 K?", nullptr, nullptr, 0},
      // "20,000" is twenty thousand, never 20; a Fanning factor is no Darcy factor; "without friction"
      // still asks; a length of a metre or more before "pipe" is not taken as its bore.
      {"colebrook f for Re=20,000, e/D=0.001", "colebrook_friction_factor", "f", 0.02794571302088468},
      {"Find the Fanning friction factor by Colebrook for Re = 1e5 and e/D = 0.001.", nullptr, nullptr, 0},
      {"A 25 m pipe of 30 mm radius carries water (ρ = 1000 kg/m³) at 1.5 m/s with f = 0.025. Find the pressure "
       "drop.",
       nullptr, nullptr, 0},
      {"concrete wall k 1.4 W/mK, area 10 m2, 20 cm thick, inside surface 22C outside surface 2C. heat loss?",
       "plane_wall_conduction", "q", 1400.0},
      // A radius is no diameter to divide the roughness by.
      {"Colebrook friction factor at Re = 1e5 with ε = 0.26 mm in a pipe of radius 50 mm", nullptr, nullptr, 0},
      // The name after 25C is the next value's: neither face may be taken for the other.
      {"inside surface 25C outside surface 5C, wall k 0.8 W/mK, area 12 m2, 20 cm thick. heat loss?",
       "plane_wall_conduction", "q", 960.0},
  };
  for (const Case& c : cases) expect_right_or_asks(c);
}

}  // namespace
