// Textbook problems of every topic solved through the solve core with the built-in model, each
// against a value worked out by hand from the standard formula (written next to it), not taken
// from the program. Exact formulas must agree to 1e-9; so must the procedures, whose iterations
// and root finders converge to the last digit.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine.h"
#include "subject_model.h"

namespace {

tq::InputValue q(const char* text) { return tq::InputValue{std::string(text)}; }
tq::InputValue n(double value) { return tq::InputValue{value}; }

struct Case {
  const char* key;
  tq::SolveInputs inputs;
  const char* target;  // nullptr for a procedure
  const char* output;  // the value compared: the target, or a procedure output
  double expected;     // by hand, SI
};

// g = 9.80665 m/s^2, sigma = 5.670374419e-8 W/(m^2 K^4), R = 8.314462618 J/(mol K) where the
// relation defaults them; temperatures in °C are T + 273.15.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      // Aerodynamics: CL = 2 pi alpha, alpha = 5 deg = pi/36 rad -> pi^2/18.
      {"thin_airfoil_lift_coefficient", {{"alpha", q("5 deg")}}, "CL", "CL", 0.5483113556160755},

      // Boundary layers.
      // cf,x = 0.664 / sqrt(250000) = 0.664 / 500.
      {"blasius_local_skin_friction", {{"Rex", n(250000)}}, "cfx", "cfx", 0.001328},
      // delta* = 1.7208 x / sqrt(Re_x) = 1.7208 * 0.5 / 316.2278.
      {"blasius_displacement_thickness", {{"x", q("0.5 m")}, {"Rex", n(1e5)}}, "ds", "ds", 0.0027208236988088734},
      // Inverse: Cf = 1.328 / sqrt(Re_L) with Cf = 0.002656 -> Re_L = 500^2.
      {"blasius_average_skin_friction", {{"Cf", n(0.002656)}}, "ReL", "ReL", 250000.0},

      // Combustion: T_ad = T0 + LHV / ((1 + AFR) cp) = 298 + 50e6 / (18.2 * 1200).
      {"adiabatic_flame_temperature_simple",
       {{"T0", q("298 K")}, {"LHV", q("50 MJ/kg")}, {"afr", n(17.2)}, {"cp", q("1200 J/(kg*K)")}},
       "T_ad", "T_ad", 2587.3772893772893},
      // CH4 + 2 (O2 + 3.76 N2): AFR = 2 * 137.33064 / (12.011 + 4 * 1.008) = 274.66128 / 16.043.
      {"stoichiometric_air_fuel_ratio", {{"fuel", q("methane")}}, nullptr, "afr_stoich", 17.120319142305053},
      {"stoichiometric_air_fuel_ratio", {{"fuel", q("methane")}}, nullptr, "air_moles", 9.52},
      // C3H8: 5 mol O2; AFR = 5 * 137.33064 / (3 * 12.011 + 8 * 1.008) = 686.6532 / 44.097.
      {"stoichiometric_air_fuel_ratio", {{"fuel", q("propane")}}, nullptr, "afr_stoich", 15.571426627661744},
      // phi = AFR_st / AFR = 17.1203191 / 20; excess air = 20 / 17.1203191 - 1.
      {"equivalence_ratio", {{"fuel", q("methane")}, {"afr", n(20)}}, nullptr, "phi", 0.8560159571152527},
      {"equivalence_ratio", {{"fuel", q("methane")}, {"afr", n(20)}}, nullptr, "excess_air", 0.16820252203004382},

      // Compressible flow (air, gamma = 1.4).
      // P0 = P (1 + 0.2 M^2)^3.5 = 1e5 * 1.128^3.5.
      {"stagnation_pressure_air", {{"P", q("100 kPa")}, {"M", n(0.8)}}, "P0", "P0", 152434.00095586485},
      // M2 = sqrt((M1^2 + 5) / (7 M1^2 - 1)) = sqrt(9 / 27) = 1 / sqrt(3).
      {"normal_shock_mach_air", {{"M1", n(2)}}, "M2", "M2", 0.5773502691896257},
      // P2 = P1 (7 M1^2 - 1) / 6 = 1e5 * 27 / 6.
      {"normal_shock_pressure_air", {{"P1", q("100 kPa")}, {"M1", n(2)}}, "P2", "P2", 450000.0},
      // a = sqrt(1.4 * 287 * 300) = sqrt(120540).
      {"speed_of_sound_ideal_gas", {{"T", q("300 K")}}, "a", "a", 347.18870949384285},
      // T0 = T (1 + 0.2 M^2) = 300 * 1.8.
      {"stagnation_temperature_mach", {{"T", q("300 K")}, {"M", n(2)}}, "T0", "T0", 540.0},
      // Inverse: M = v / a -> v = 0.5 * 340.
      {"mach_number", {{"M", n(0.5)}, {"a", q("340 m/s")}}, "v", "v", 170.0},

      // Conduction.
      // q = k A (T1 - T2) / L = 1.4 * 12 * 20 / 0.2.
      {"plane_wall_conduction",
       {{"k", q("1.4 W/(m*K)")}, {"A", q("12 m^2")}, {"T1", q("25 °C")}, {"T2", q("5 °C")}, {"L", q("0.2 m")}},
       "q", "q", 1680.0},
      // U = 1 / (1/10 + 0.2/0.8 + 1/40) = 1 / 0.375.
      {"overall_u_plane_wall",
       {{"h1", q("10 W/(m^2*K)")}, {"L", q("0.2 m")}, {"k", q("0.8 W/(m*K)")}, {"h2", q("40 W/(m^2*K)")}},
       "U", "U", 2.6666666666666665},
      // q = 2 pi L k (T1 - T2) / ln(r2 / r1) = 2 pi * 0.04 * 70 / ln 2.
      {"cylinder_conduction",
       {{"k", q("0.04 W/(m*K)")}, {"T1", q("100 °C")}, {"T2", q("30 °C")}, {"r1", q("0.05 m")}, {"r2", q("0.1 m")},
        {"L", q("1 m")}},
       "q", "q", 25.381216794232284},
      // q = 4 pi k (T1 - T2) / (1/r1 - 1/r2) = 4 pi * 0.04 * 100 / 5.
      {"sphere_conduction",
       {{"k", q("0.04 W/(m*K)")}, {"T1", q("400 K")}, {"T2", q("300 K")}, {"r1", q("0.1 m")}, {"r2", q("0.2 m")}},
       "q", "q", 10.05309649148734},
      // r_cr = k / h = 0.05 / 10.
      {"critical_insulation_radius", {{"k", q("0.05 W/(m*K)")}, {"h", q("10 W/(m^2*K)")}}, "r", "r", 0.005},
      // Tmax = Ts + q L^2 / (2k) = 323.15 + 1e6 * 1e-4 / 40.
      {"wall_generation_max_temperature",
       {{"Ts", q("50 °C")}, {"q", q("1e6 W/m^3")}, {"L", q("0.01 m")}, {"k", q("20 W/(m*K)")}},
       "Tmax", "Tmax", 325.65},

      // Convection.
      // Nu = 0.023 Re^0.8 Pr^0.4 and ^0.3, Re = 50000, Pr = 5.
      {"dittus_boelter_heating", {{"Re", n(50000)}, {"Pr", n(5)}}, "Nu", "Nu", 251.4732770069541},
      {"dittus_boelter_cooling", {{"Re", n(50000)}, {"Pr", n(5)}}, "Nu", "Nu", 214.08924016314808},
      // q = h A (Ts - Tinf) = 25 * 2 * 60.
      {"newton_cooling",
       {{"h", q("25 W/(m^2*K)")}, {"A", q("2 m^2")}, {"Ts", q("80 °C")}, {"Tinf", q("20 °C")}}, "q", "q", 3000.0},
      // Pr = mu cp / k = 1.8e-5 * 1005 / 0.026.
      {"prandtl_number", {{"mu", q("1.8e-5 Pa*s")}, {"cp", q("1005 J/(kg*K)")}, {"k", q("0.026 W/(m*K)")}},
       "Pr", "Pr", 0.6957692307692309},
      // Nu = 0.664 Re_L^0.5 Pr^(1/3) = 0.664 * 316.2278 * 0.7^(1/3).
      {"flat_plate_laminar_average_nusselt", {{"ReL", n(1e5)}, {"Pr", n(0.7)}}, "Nu", "Nu", 186.4378528752262},
      // Nu = (f/8)(Re - 1000) Pr / (1 + 12.7 sqrt(f/8) (Pr^(2/3) - 1)), Re 50000, Pr 5, f 0.021.
      {"gnielinski_nusselt", {{"Re", n(50000)}, {"Pr", n(5)}, {"f", n(0.021)}}, nullptr, "Nu", 285.58931252195663},
      // Nu = 0.3 + 0.62 Re^0.5 Pr^(1/3) / (1 + (0.4/Pr)^(2/3))^0.25 (1 + (Re/282000)^0.625)^0.8.
      {"churchill_bernstein_cylinder", {{"Re", n(10000)}, {"Pr", n(0.7)}}, nullptr, "Nu", 53.32778867020997},
      // Nu = (0.825 + 0.387 Ra^(1/6) / (1 + (0.492/Pr)^(9/16))^(8/27))^2, Ra 1e9, Pr 0.71.
      {"churchill_chu_vertical_plate", {{"Ra", n(1e9)}, {"Pr", n(0.71)}}, nullptr, "Nu", 122.85653487620696},

      // External flow.
      // F_D = 0.5 rho v^2 CD A = 0.5 * 1.2 * 900 * 0.3 * 2.
      {"drag_force", {{"rho", q("1.2 kg/m^3")}, {"v", q("30 m/s")}, {"CD", n(0.3)}, {"A", q("2 m^2")}}, "FD", "FD",
       324.0},
      // v = (rho_p - rho_f) g D^2 / (18 mu) = 1500 * 9.80665 * 1e-8 / 0.018.
      {"stokes_terminal_velocity",
       {{"rho_p", q("2500 kg/m^3")}, {"rho_f", q("1000 kg/m^3")}, {"D", q("0.1 mm")}, {"mu", q("0.001 Pa*s")}},
       "v", "v", 0.008172208333333332},

      // Fins.
      // q = sqrt(h P k Ac) (Tb - Tinf) = sqrt(25 * 0.0157 * 200 * 1.96e-5) * 75.
      {"infinite_fin_heat_rate",
       {{"h", q("25 W/(m^2*K)")}, {"P", q("0.0157 m")}, {"k", q("200 W/(m*K)")}, {"Ac", q("1.96e-5 m^2")},
        {"Tb", q("100 °C")}, {"Tinf", q("25 °C")}},
       "q", "q", 2.9418744024855985},
      // m = sqrt(4h / (kD)) = sqrt(200), mL = 0.70710678; efficiency = tanh(mL) / mL.
      {"pin_fin_efficiency", {{"h", n(50)}, {"k", n(200)}, {"D", n(0.005)}, {"L", n(0.05)}}, nullptr, "efficiency",
       0.8610571715805476},

      // Fluid dynamics.
      // v = sqrt(2 g h) = sqrt(98.0665).
      {"torricelli_efflux", {{"h", q("5 m")}}, "v", "v", 9.90285312422637},
      // v2 = v1 (D1/D2)^2 = 2 * 4.
      {"continuity_speed", {{"v1", q("2 m/s")}, {"D1", q("0.1 m")}, {"D2", q("0.05 m")}}, "v2", "v2", 8.0},
      // P2 = P1 + 0.5 rho (v1^2 - v2^2) = 200000 + 500 * (4 - 64).
      {"bernoulli_horizontal",
       {{"P1", q("200 kPa")}, {"rho", q("1000 kg/m^3")}, {"v1", q("2 m/s")}, {"v2", q("8 m/s")}}, "P2", "P2",
       170000.0},

      // Fluid statics.
      // P = rho g h = 1000 * 9.80665 * 12.
      {"hydrostatic_gauge_pressure", {{"rho", q("1000 kg/m^3")}, {"h", q("12 m")}}, "P", "P", 117679.8},
      // P = P0 + rho g h = 101325 + 98066.5.
      {"absolute_pressure_depth", {{"rho", q("1000 kg/m^3")}, {"h", q("10 m")}}, "P", "P", 199391.5},
      // Inverse: F = rho g V -> V = 5000 / (1025 * 9.80665).
      {"buoyant_force", {{"F", q("5 kN")}, {"rho", q("1025 kg/m^3")}}, "V", "V", 0.4974225429160626},

      // Gas processes.
      // P = nRT / V = 8.314462618 * 273.15 / 0.0224 (one mole near 22.4 L: about one atmosphere).
      {"ideal_gas_law", {{"n", q("1 mol")}, {"T", q("273.15 K")}, {"V", q("0.0224 m^3")}}, "P", "P",
       101388.19036190625},
      // T2 = T1 (P2/P1)^(2/7) = 300 * 10^(2/7).
      {"isentropic_temperature_pressure_air", {{"T1", q("300 K")}, {"P1", q("100 kPa")}, {"P2", q("1 MPa")}}, "T2",
       "T2", 579.2093186649751},
      // T2 = T1 (V1/V2)^0.4 = 300 * 8^0.4.
      {"isentropic_temperature_volume_air", {{"T1", q("300 K")}, {"V1", q("0.8 m^3")}, {"V2", q("0.1 m^3")}}, "T2",
       "T2", 689.219012998221},
      // Inverse: T2 = T1 (P2/P1)^(2/7) -> T1 = 579.2093186649751 / 10^(2/7) = 300.
      {"isentropic_temperature_pressure_air",
       {{"T2", n(579.2093186649751)}, {"P1", q("100 kPa")}, {"P2", q("1 MPa")}}, "T1", "T1", 300.0},
      // ds = cp ln(T2/T1) - R ln(P2/P1) = 1005 ln 2 - 287 ln 5.
      {"entropy_change_ideal_gas",
       {{"T1", q("300 K")}, {"T2", q("600 K")}, {"P1", q("100 kPa")}, {"P2", q("500 kPa")}}, "ds", "ds",
       234.70423559415826},
      // W = nRT ln(V2/V1) = 2 * 8.314462618 * 300 * ln 3.
      {"isothermal_work_ideal_gas", {{"n", q("2 mol")}, {"T", q("300 K")}, {"V1", q("0.01 m^3")}, {"V2", q("0.03 m^3")}},
       "W", "W", 5480.622483483855},

      // Heat exchangers.
      // eps = 1 - exp(-NTU) = 1 - e^-2.
      {"effectiveness_phase_change", {{"NTU", n(2)}}, "eps", "eps", 0.8646647167633873},
      // eps = (1 - exp(-N (1 + Cr))) / (1 + Cr) = (1 - e^-1.5) / 1.5.
      {"effectiveness_parallel_flow", {{"N", n(1)}, {"Cr", n(0.5)}}, "eps", "eps", 0.5179132265677134},
      // NTU = U A / Cmin = 500 * 10 / 2500.
      {"ntu_definition", {{"U", q("500 W/(m^2*K)")}, {"A", q("10 m^2")}, {"Cmin", q("2500 W/K")}}, "NTU", "NTU", 2.0},
      // Counterflow 150 -> 90 °C against 30 -> 70 °C: dT1 = 80, dT2 = 60, LMTD = 20 / ln(4/3).
      {"lmtd",
       {{"Th_in", n(423.15)}, {"Th_out", n(363.15)}, {"Tc_in", n(303.15)}, {"Tc_out", n(343.15)},
        {"arrangement", q("counterflow")}},
       nullptr, "lmtd", 69.52118993564416},
      // Parallel flow, same temperatures: dT1 = 120, dT2 = 20, LMTD = 100 / ln 6.
      {"lmtd",
       {{"Th_in", n(423.15)}, {"Th_out", n(363.15)}, {"Tc_in", n(303.15)}, {"Tc_out", n(343.15)},
        {"arrangement", q("parallel")}},
       nullptr, "lmtd", 55.81106265512473},
      // Cmin 2000, Cr 0.5, NTU 1.5, counterflow: eps = (1 - e) / (1 - 0.5 e), e = exp(-0.75);
      // Q = eps * 2000 * 120; Th_out = 423.15 - Q / 2000.
      {"hx_effectiveness_ntu",
       {{"C_hot", n(2000)}, {"C_cold", n(4000)}, {"UA", n(3000)}, {"Th_in", n(423.15)}, {"Tc_in", n(303.15)},
        {"arrangement", q("counterflow")}},
       nullptr, "Q", 165788.4979795},
      {"hx_effectiveness_ntu",
       {{"C_hot", n(2000)}, {"C_cold", n(4000)}, {"UA", n(3000)}, {"Th_in", n(423.15)}, {"Tc_in", n(303.15)},
        {"arrangement", q("counterflow")}},
       nullptr, "Th_out", 340.25575101025},

      // Natural convection.
      // Gr = g beta (Ts - Tinf) L^3 / nu^2 = 9.80665 * 0.003 * 50 * 0.125 / (1.6e-5)^2.
      {"grashof_number",
       {{"beta", q("0.003 1/K")}, {"Ts", q("350 K")}, {"Tinf", q("300 K")}, {"L", q("0.5 m")},
        {"nu", q("1.6e-5 m^2/s")}},
       "Gr", "Gr", 718260498.046875},
      // Ra = Gr Pr.
      {"rayleigh_number", {{"Gr", n(1e8)}, {"Pr", n(0.7)}}, "Ra", "Ra", 7e7},

      // Open channel: Fr = v / sqrt(g h) = 3 / sqrt(4.903325).
      {"froude_number", {{"v", q("3 m/s")}, {"h", q("0.5 m")}}, "Fr", "Fr", 1.3548022672553628},

      // Pipe flow.
      // Re = rho v D / mu = 998 * 2 * 0.05 / 0.001.
      {"reynolds_number", {{"rho", q("998 kg/m^3")}, {"v", q("2 m/s")}, {"D", q("0.05 m")}, {"mu", q("0.001 Pa*s")}},
       "Re", "Re", 99800.0},
      // Inverse: D = Re mu / (rho v) = 2000 * 0.001 / (1000 * 0.1).
      {"reynolds_number", {{"Re", n(2000)}, {"rho", q("1000 kg/m^3")}, {"v", q("0.1 m/s")}, {"mu", q("0.001 Pa*s")}},
       "D", "D", 0.02},
      // f = 64 / Re.
      {"laminar_friction_factor", {{"Re", n(1600)}}, "f", "f", 0.04},
      // f = 0.3164 / Re^0.25 = 0.3164 / 17.7828.
      {"blasius_friction_factor", {{"Re", n(1e5)}}, "f", "f", 0.017792479529022645},
      // dP = f (L/D) rho v^2 / 2 = 0.02 * 1000 * 1000 * 4 / 2.
      {"darcy_weisbach_pressure_drop",
       {{"f", n(0.02)}, {"L", q("100 m")}, {"D", q("0.1 m")}, {"rho", q("1000 kg/m^3")}, {"v", q("2 m/s")}}, "dP",
       "dP", 40000.0},
      // hL = f (L/D) v^2 / (2g) = 80 / 19.6133.
      {"darcy_weisbach_head_loss", {{"f", n(0.02)}, {"L", q("100 m")}, {"D", q("0.1 m")}, {"v", q("2 m/s")}}, "hL",
       "hL", 4.078864851911713},
      // Haaland: f = (-1.8 log10((eps/(3.7D))^1.11 + 6.9/Re))^-2, eps/D = 4.5e-4, Re = 1e5.
      {"haaland_friction_factor", {{"eps", q("0.045 mm")}, {"D", q("0.1 m")}, {"Re", n(1e5)}}, "f", "f",
       0.019855485513514345},
      // Swamee-Jain: f = 0.25 / log10(eps/(3.7D) + 5.74/Re^0.9)^2, same pipe.
      {"swamee_jain_friction_factor", {{"eps", q("0.045 mm")}, {"D", q("0.1 m")}, {"Re", n(1e5)}}, "f", "f",
       0.02019570290604238},
      // Q = pi D^4 dP / (128 mu L) = pi * 1e-8 * 1000 / 0.128.
      {"hagen_poiseuille",
       {{"D", q("0.01 m")}, {"dP", q("1000 Pa")}, {"mu", q("0.001 Pa*s")}, {"L", q("1 m")}}, "Q", "Q",
       0.00024543692606170255},
      // Colebrook at Re 1e5, eD 2e-4: x = -2 log10(eD/3.7 + 2.51 x / Re) iterated to its fixed point,
      // f = 1 / x^2 (about 0.0190, as the Moody chart reads).
      {"colebrook_friction_factor", {{"Re", n(1e5)}, {"eD", n(2e-4)}}, nullptr, "f", 0.01900543522195957},

      // Psychrometrics.
      // W = 0.621945 pv / (P - pv) = 1243.89 / 99325.
      {"humidity_ratio_vapour_pressure", {{"pv", q("2000 Pa")}}, "W", "W", 0.012523433173923985},
      // h = 1006 t + W (2501000 + 1860 t), t = 30 °C: 30180 + 0.01 * 2556800.
      {"moist_air_enthalpy", {{"T", q("30 °C")}, {"W", n(0.01)}}, "h", "h", 55748.0},
      // Hyland-Wexler over water at 298.15 K: 3169.2 Pa (tables: 3.1699 kPa at 25 °C).
      {"saturation_vapour_pressure", {{"T", n(298.15)}}, nullptr, "p_sat", 3169.2164701436277},
      // p_v = 0.5 p_ws(303.15 K) = 2123.0 Pa; W = 0.621945 p_v / (101325 - p_v).
      {"humidity_ratio_from_relative_humidity", {{"T", n(303.15)}, {"RH", n(0.5)}, {"P", n(101325)}}, nullptr, "W",
       0.01331020383863019},
      // p_ws(T_dew) = 0.6 p_ws(298.15 K) = 1901.5 Pa, solved by bisection: 289.851 K (16.7 °C).
      {"dew_point_temperature", {{"T", n(298.15)}, {"RH", n(0.6)}}, nullptr, "T_dew", 289.85113185453645},

      // Pumps.
      // P = rho g Q H = 1000 * 9.80665 * 0.05 * 20.
      {"hydraulic_power", {{"rho", q("1000 kg/m^3")}, {"Q", q("0.05 m^3/s")}, {"H", q("20 m")}}, "P", "P", 9806.65},
      // Ps = rho g Q H / eta = 9806.65 / 0.75.
      {"pump_shaft_power", {{"rho", q("1000 kg/m^3")}, {"Q", q("0.05 m^3/s")}, {"H", q("20 m")}, {"eta", n(0.75)}},
       "Ps", "Ps", 13075.533333333333},

      // Radiation.
      // Eb = sigma T^4 = 5.670374419e-8 * 1e12.
      {"blackbody_emissive_power", {{"T", q("1000 K")}}, "Eb", "Eb", 56703.74419},
      // Stefan-Boltzmann exchange: q = eps sigma A (Ts^4 - Tsur^4) = 0.8 sigma 0.5 (6.25e10 - 8.1e9).
      {"radiation_net_exchange", {{"eps", n(0.8)}, {"A", q("0.5 m^2")}, {"Ts", q("500 K")}, {"Tsur", q("300 K")}}, "q",
       "q", 1233.8734735744001},
      // hr = eps sigma (Ts^2 + Tsur^2)(Ts + Tsur) = 0.9 sigma * 250000 * 700.
      {"radiation_heat_transfer_coefficient", {{"eps", n(0.9)}, {"Ts", q("400 K")}, {"Tsur", q("300 K")}}, "hr", "hr",
       8.930839709925001},
      // q'' = sigma (T1^4 - T2^4) / (1/e1 + 1/e2 - 1) = sigma * 1.04e11 / 1.9166667.
      {"radiation_parallel_plates", {{"T1", q("600 K")}, {"T2", q("400 K")}, {"e1", n(0.8)}, {"e2", n(0.6)}}, "qf",
       "qf", 3076.794467353043},
      // lambda_max = b / T = 2.897771955e-3 / 5778 (about 0.50 um for the sun).
      {"wien_displacement", {{"T", q("5778 K")}}, "lam", "lam", 5.015181645898235e-07},

      // Thermodynamic cycles.
      // eta = 1 - Tc/Th = 1 - 300/800.
      {"carnot_efficiency", {{"Th", q("800 K")}, {"Tc", q("300 K")}}, "eta", "eta", 0.625},
      // Inverse: Tc = Th (1 - eta) = 800 * 0.375.
      {"carnot_efficiency", {{"eta", n(0.625)}, {"Th", q("800 K")}}, "Tc", "Tc", 300.0},
      // COP = Th / (Th - Tc) = 300 / 30; refrigerator Tc / (Th - Tc) = 270 / 30.
      {"carnot_cop_heat_pump", {{"Th", q("300 K")}, {"Tc", q("270 K")}}, "cop", "cop", 10.0},
      {"carnot_cop_refrigerator", {{"Th", q("300 K")}, {"Tc", q("270 K")}}, "cop", "cop", 9.0},
      // Otto: eta = 1 - r^(1 - gamma) = 1 - 8^-0.4.
      {"otto_efficiency_air", {{"r", n(8)}}, "eta", "eta", 0.5647247183519379},
      // Brayton: eta = 1 - rp^(-(gamma - 1)/gamma) = 1 - 10^(-2/7).
      {"brayton_efficiency_air", {{"rp", n(10)}}, "eta", "eta", 0.4820525320768788},
      // Diesel: eta = 1 - r^-0.4 (rc^1.4 - 1) / (1.4 (rc - 1)), r = 18, rc = 2.
      {"diesel_efficiency_air", {{"r", n(18)}, {"rc", n(2)}}, "eta", "eta", 0.6315775314437779},

      // Transient conduction.
      // Bi = h Lc / k = 50 * 0.01 / 200.
      {"biot_number", {{"h", q("50 W/(m^2*K)")}, {"Lc", q("0.01 m")}, {"k", q("200 W/(m*K)")}}, "Bi", "Bi", 0.0025},
      // Fo = alpha t / Lc^2 = 1e-5 * 600 / 0.0025.
      {"fourier_number", {{"alpha", q("1e-5 m^2/s")}, {"t", q("600 s")}, {"Lc", q("0.05 m")}}, "Fo", "Fo", 2.4},
      // tau = rho V c / (h A) = 8900 * 1e-6 * 385 / (50 * 6e-4).
      {"lumped_time_constant",
       {{"rho", q("8900 kg/m^3")}, {"V", q("1e-6 m^3")}, {"c", q("385 J/(kg*K)")}, {"h", q("50 W/(m^2*K)")},
        {"A", q("6e-4 m^2")}},
       "tau", "tau", 114.21666666666667},
      // T = Tinf + (Ti - Tinf) exp(-t / tau) = 293.15 + 180 exp(-60 / 114.2167).
      {"lumped_capacitance_temperature",
       {{"Ti", q("200 °C")}, {"Tinf", q("20 °C")}, {"h", q("50 W/(m^2*K)")}, {"A", q("6e-4 m^2")}, {"t", q("60 s")},
        {"rho", q("8900 kg/m^3")}, {"V", q("1e-6 m^3")}, {"c", q("385 J/(kg*K)")}},
       "T", "T", 399.5961764166871},
  };
  return table;
}

std::optional<double> output_value(const tq::Answer& a, const Case& c) {
  if (c.target) {
    if (a.solved_for != std::optional<std::string>(c.output)) return std::nullopt;
    return a.value;
  }
  for (const tq::ValueRow& row : a.values)
    if (row.name == c.output) return row.value.to_f64();
  return std::nullopt;
}

TEST(TextbookSolve, EveryCaseAgreesWithItsHandValue) {
  const tq::SubjectModel& model = tq::subject_model();
  for (const Case& c : cases()) {
    SCOPED_TRACE(std::string(c.key) + " -> " + c.output);
    const tq::Answer a = tq::solve_capability(
        model, c.key, c.inputs, c.target ? std::optional<std::string_view>(c.target) : std::nullopt);
    if (a.outcome != "SOLVED") {
      ADD_FAILURE() << a.outcome << ": " << a.message;
      continue;
    }
    const std::optional<double> got = output_value(a, c);
    if (!got) {
      ADD_FAILURE() << "no value for " << c.output;
      continue;
    }
    EXPECT_NEAR(*got, c.expected, 1e-9 * std::fabs(c.expected));
  }
}

// The table reaches every topic of the model: a topic without a case could change unnoticed.
TEST(TextbookSolve, CasesCoverEveryTopic) {
  const tq::Pack& pack = tq::subject_model().pack;
  std::set<std::string> covered, families;
  for (const tq::Relation& r : pack.relations) families.insert(r.family);
  for (const Case& c : cases())
    if (const tq::Relation* r = tq::find_capability_record(pack.relations, c.key)) covered.insert(r->family);
  EXPECT_EQ(families.size(), 20u);
  EXPECT_EQ(covered, families);
  EXPECT_GE(cases().size(), 40u);
}

}  // namespace
