# The documented questions of the model. Every example question of a relation is documented;
# the first is the worked example, whose reading is the relation's "worked" entry, and the others
# are read here: (asked symbol, {symbol: value as the question states it}). The generator adds
# the outcome, the values in SI units and, for each stated value, a copy of the question with
# that value changed, so that the reader recognises the question with any numbers in it.

READINGS = {
    "thin_airfoil_lift_coefficient": [
        ("alpha", {"CL": "0.4"}),
        ("CL", {"alpha": "3 deg"}),
    ],
    "blasius_average_skin_friction": [
        ("Cf", {"ReL": "50000"}),
    ],
    "blasius_displacement_thickness": [
        ("ds", {"x": "0.2 m", "Rex": "80000"}),
    ],
    "blasius_local_skin_friction": [
        ("cfx", {"Rex": "3e5"}),
    ],
    "blasius_momentum_thickness": [
        ("th", {"x": "1 m", "Rex": "400000"}),
    ],
    "adiabatic_flame_temperature_simple": [
        ("T_ad", {"T0": "300 K", "LHV": "46.35 MJ/kg", "afr": "20", "cp": "1250 J/(kg*K)"}),
    ],
    "stagnation_pressure_air": [
        ("P0", {"P": "30 kPa", "M": "2"}),
    ],
    "mach_number": [
        ("v", {"M": "0.85", "a": "295 m/s"}),
    ],
    "normal_shock_mach_air": [
        ("M1", {"M2": "0.6"}),
    ],
    "speed_of_sound_ideal_gas": [
        ("a", {"gamma": "1.667", "R": "2077 J/(kg*K)", "T": "20 °C"}),
    ],
    "stagnation_temperature_mach": [
        ("T0", {"T": "-50 °C", "M": "0.9"}),
    ],
    "normal_shock_pressure_air": [
        ("P1", {"P2": "450 kPa", "M1": "3"}),
    ],
    "critical_insulation_radius": [
        ("r", {"k": "0.13 W/(m*K)", "h": "15 W/(m^2*K)"}),
    ],
    "plane_wall_conduction": [
        ("L", {"q": "50 W", "k": "0.04 W/(m*K)", "A": "5 m^2", "T1": "20 °C", "T2": "0 °C"}),
    ],
    "overall_heat_rate": [
        ("U", {"q": "2 kW", "A": "40 m^2", "dT": "25 K"}),
    ],
    "wall_generation_max_temperature": [
        ("q", {"Tmax": "70 °C", "Ts": "20 °C", "L": "2 cm", "k": "15 W/(m*K)"}),
    ],
    "overall_u_plane_wall": [
        ("U", {"h1": "10 W/(m^2*K)", "L": "5 mm", "k": "0.8 W/(m*K)", "h2": "25 W/(m^2*K)"}),
    ],
    "cylinder_conduction": [
        ("T2", {"q": "200 W", "k": "0.5 W/(m*K)", "T1": "150 °C", "r1": "2 cm", "r2": "5 cm",
                "L": "1 m"}),
    ],
    "sphere_conduction": [
        ("q", {"k": "0.05 W/(m*K)", "T1": "-196 °C", "T2": "20 °C", "r1": "1 m", "r2": "1.1 m"}),
    ],
    "thermal_diffusivity": [
        ("alpha", {"k": "0.6 W/(m*K)", "rho": "997 kg/m^3", "cp": "4180 J/(kg*K)"}),
    ],
    "flat_plate_laminar_average_nusselt": [
        ("Nu", {"ReL": "200000", "Pr": "6"}),
    ],
    "dittus_boelter_cooling": [
        ("Nu", {"Re": "60000", "Pr": "3"}),
    ],
    "dittus_boelter_heating": [
        ("Nu", {"Re": "30000", "Pr": "0.7"}),
    ],
    "nusselt_heat_transfer_coefficient": [
        ("h", {"Nu": "250", "k": "0.6 W/(m*K)", "L": "0.02 m"}),
    ],
    "flat_plate_laminar_local_nusselt": [
        ("Nux", {"Rex": "50000", "Pr": "40"}),
    ],
    "newton_cooling": [
        ("Ts", {"q": "400 W", "h": "20 W/(m^2*K)", "A": "0.5 m^2", "Tinf": "25 °C"}),
    ],
    "prandtl_number": [
        ("Pr", {"mu": "1.85e-5 Pa*s", "cp": "1007 J/(kg*K)", "k": "0.026 W/(m*K)"}),
    ],
    "drag_force": [
        ("CD", {"FD": "500 N", "rho": "1.2 kg/m^3", "v": "40 m/s", "A": "1.5 m^2"}),
    ],
    "lift_force": [
        ("v", {"FL": "12 kN", "rho": "1.225 kg/m^3", "CL": "1.2", "A": "20 m^2"}),
    ],
    "stokes_drag": [
        ("F", {"mu": "1.8e-5 Pa*s", "D": "10 um", "v": "5 mm/s"}),
    ],
    "stokes_terminal_velocity": [
        ("v", {"rho_p": "1000 kg/m^3", "rho_f": "1.2 kg/m^3", "D": "20 um", "mu": "1.8e-5 Pa*s"}),
    ],
    "infinite_fin_heat_rate": [
        ("q", {"h": "15 W/(m^2*K)", "P": "0.0157 m", "k": "400 W/(m*K)", "Ac": "1.96e-5 m^2",
               "Tb": "80 °C", "Tinf": "20 °C"}),
    ],
    "bernoulli_horizontal": [
        ("v2", {"P2": "120 kPa", "P1": "150 kPa", "rho": "1000 kg/m^3", "v1": "3 m/s"}),
    ],
    "continuity_speed": [
        ("D2", {"v2": "1 m/s", "v1": "4 m/s", "D1": "50 mm"}),
    ],
    "dynamic_pressure": [
        ("v", {"q": "1 kPa", "rho": "1.225 kg/m^3"}),
    ],
    "torricelli_efflux": [
        ("h", {"v": "10 m/s"}),
    ],
    "absolute_pressure_depth": [
        ("h", {"P": "300 kPa", "rho": "1025 kg/m^3"}),
    ],
    "buoyant_force": [
        ("V", {"F": "5 kN", "rho": "1025 kg/m^3"}),
    ],
    "hydrostatic_gauge_pressure": [
        ("h", {"P": "50 kPa", "rho": "850 kg/m^3"}),
    ],
    "hydrostatic_force_plane": [
        ("F", {"rho": "1025 kg/m^3", "hc": "20 m", "A": "1.5 m^2"}),
    ],
    "compressor_outlet_temperature_air": [
        ("eta", {"T2": "520 K", "T1": "290 K", "P1": "1 bar", "P2": "6 bar"}),
    ],
    "entropy_change_incompressible": [
        ("ds", {"c": "385 J/(kg*K)", "T1": "400 K", "T2": "300 K"}),
    ],
    "ideal_gas_law": [
        ("V", {"P": "101325 Pa", "n": "3 mol", "T": "273.15 K"}),
        ("n", {"P": "500 kPa", "V": "10 L", "T": "25 °C"}),
    ],
    "entropy_change_ideal_gas": [
        ("ds", {"T1": "500 K", "T2": "350 K", "P1": "600 kPa", "P2": "100 kPa"}),
    ],
    "isentropic_temperature_pressure_air": [
        ("P2", {"T2": "500 K", "T1": "290 K", "P1": "1 bar"}),
    ],
    "isentropic_temperature_volume_air": [
        ("V2", {"T2": "600 K", "T1": "300 K", "V1": "1 L"}),
    ],
    "isothermal_work_ideal_gas": [
        ("W", {"n": "1 mol", "T": "350 K", "V1": "20 L", "V2": "5 L"}),
    ],
    "effectiveness_phase_change": [
        ("NTU", {"eps": "0.9"}),
    ],
    "effectiveness_parallel_flow": [
        ("N", {"eps": "0.45", "Cr": "0.8"}),
    ],
    "sensible_heat_rate": [
        ("T2", {"Q": "25 kW", "m": "0.2 kg/s", "cp": "4180 J/(kg*K)", "T1": "15 °C"}),
    ],
    "heat_rate_effectiveness": [
        ("eps", {"Q": "20 kW", "Cmin": "500 W/K", "Th_in": "90 °C", "Tc_in": "15 °C"}),
    ],
    "ntu_definition": [
        ("A", {"NTU": "3", "U": "250 W/(m^2*K)", "Cmin": "1200 W/K"}),
    ],
    "grashof_number": [
        ("Gr", {"beta": "3e-4 K^-1", "Ts": "80 °C", "Tinf": "20 °C", "L": "0.1 m",
                "nu": "6.6e-7 m^2/s"}),
    ],
    "rayleigh_number": [
        ("Gr", {"Ra": "1e9", "Pr": "7"}),
    ],
    "froude_number": [
        ("v", {"Fr": "1", "h": "2 m"}),
    ],
    "blasius_friction_factor": [
        ("Re", {"f": "0.025"}),
    ],
    "laminar_friction_factor": [
        ("Re", {"f": "0.04"}),
    ],
    "darcy_weisbach_head_loss": [
        ("f", {"hL": "5 m", "L": "200 m", "D": "0.15 m", "v": "1.5 m/s"}),
    ],
    "darcy_weisbach_pressure_drop": [
        ("v", {"dP": "20 kPa", "f": "0.03", "L": "30 m", "D": "25 mm", "rho": "998 kg/m^3"}),
    ],
    "haaland_friction_factor": [
        ("f", {"eps": "0.26 mm", "D": "0.3 m", "Re": "1e6"}),
    ],
    "hagen_poiseuille": [
        ("dP", {"Q": "1e-6 m^3/s", "D": "1 mm", "mu": "0.001 Pa*s", "L": "0.5 m"}),
    ],
    "kinematic_viscosity": [
        ("mu", {"nu": "1e-4 m^2/s", "rho": "880 kg/m^3"}),
    ],
    "minor_loss_head": [
        ("K", {"hL": "0.2 m", "v": "2 m/s"}),
    ],
    "reynolds_number": [
        ("v", {"Re": "2300", "rho": "900 kg/m^3", "D": "0.1 m", "mu": "0.05 Pa*s"}),
    ],
    "reynolds_number_kinematic": [
        ("D", {"Re": "10000", "v": "0.5 m/s", "nu": "1e-6 m^2/s"}),
    ],
    "swamee_jain_friction_factor": [
        ("f", {"eps": "0.15 mm", "D": "0.1 m", "Re": "5e5"}),
    ],
    "humidity_ratio_vapour_pressure": [
        ("pv", {"W": "0.01", "P": "101325 Pa"}),
    ],
    "moist_air_enthalpy": [
        ("h", {"W": "0.0075", "T": "20 °C"}),
    ],
    "moist_air_specific_volume": [
        ("v", {"T": "35 °C", "W": "0.02"}),
    ],
    "hydraulic_power": [
        ("H", {"P": "5 kW", "rho": "1000 kg/m^3", "Q": "0.02 m^3/s"}),
    ],
    "pump_shaft_power": [
        ("eta", {"Ps": "15 kW", "rho": "1000 kg/m^3", "Q": "0.04 m^3/s", "H": "30 m"}),
    ],
    "blackbody_emissive_power": [
        ("T", {"Eb": "1 MW/m^2"}),
    ],
    "radiation_heat_transfer_coefficient": [
        ("hr", {"eps": "0.95", "Ts": "600 K", "Tsur": "290 K"}),
    ],
    "radiation_parallel_plates": [
        ("qf", {"T1": "600 K", "T2": "300 K", "e1": "0.9", "e2": "0.7"}),
    ],
    "radiation_net_exchange": [
        ("Ts", {"q": "1 kW", "eps": "0.8", "A": "0.2 m^2", "Tsur": "300 K"}),
    ],
    "wien_displacement": [
        ("T", {"lam": "10 um"}),
    ],
    "carnot_efficiency": [
        ("Th", {"eta": "0.5", "Tc": "27 °C"}),
    ],
    "carnot_cop_heat_pump": [
        ("cop", {"Th": "20 °C", "Tc": "-5 °C"}),
    ],
    "carnot_cop_refrigerator": [
        ("cop", {"Th": "22 °C", "Tc": "-18 °C"}),
    ],
    "brayton_efficiency_air": [
        ("rp", {"eta": "0.4"}),
    ],
    "diesel_efficiency_air": [
        ("r", {"eta": "0.6", "rc": "2.5"}),
    ],
    "otto_efficiency_air": [
        ("r", {"eta": "0.6"}),
    ],
    "biot_number": [
        ("Bi", {"h": "500 W/(m^2*K)", "Lc": "0.005 m", "k": "237 W/(m*K)"}),
    ],
    "fourier_number": [
        ("t", {"Fo": "0.2", "alpha": "1.2e-7 m^2/s", "Lc": "0.02 m"}),
    ],
    "lumped_capacitance_temperature": [
        ("t", {"T": "50 °C", "Ti": "200 °C", "Tinf": "20 °C", "h": "40 W/(m^2*K)",
               "A": "1.26e-3 m^2", "rho": "8933 kg/m^3", "V": "4.19e-6 m^3", "c": "385 J/(kg*K)"}),
    ],
    "lumped_time_constant": [
        ("tau", {"rho": "8500 kg/m^3", "V": "5e-10 m^3", "c": "400 J/(kg*K)",
                 "h": "500 W/(m^2*K)", "A": "3e-7 m^2"}),
    ],
}

# The procedures' own questions (their records list them), the other arrangement of the two
# exchangers, and the plain-English wordings textbooks use for the procedures, whose values a
# procedure reading alone cannot place: (key, question, inputs). A value with a unit is given as the question writes it, a
# percentage as the fraction it stands for, a choice as its word, and a plain number as a float
# (an integer would accept only whole numbers in its place).
LMTD = "Log-mean temperature difference: "
RATING = "Effectiveness-NTU rating: C_hot = 2000 W/K, C_cold = 4000 W/K, "
PIN_FIN = "Pin fin efficiency: h = 50 W/(m^2*K), k = 200 W/(m*K), "

PROCEDURE_QUESTIONS = [
    ("lmtd", LMTD + "Th_in = 150 °C, Th_out = 90 °C, Tc_in = 30 °C, Tc_out = 70 °C, counterflow",
     {"Th_in": "150 °C", "Th_out": "90 °C", "Tc_in": "30 °C", "Tc_out": "70 °C",
      "arrangement": "counterflow"}),
    ("lmtd", LMTD + "Th_in = 150 °C, Th_out = 90 °C, Tc_in = 30 °C, Tc_out = 70 °C, parallel",
     {"Th_in": "150 °C", "Th_out": "90 °C", "Tc_in": "30 °C", "Tc_out": "70 °C",
      "arrangement": "parallel"}),
    ("lmtd", "What is the log mean temperature difference of a counterflow heat exchanger with hot "
             "fluid entering at 150 °C and leaving at 90 °C, and cold fluid entering at 30 °C and "
             "leaving at 70 °C?",
     {"Th_in": "150 °C", "Th_out": "90 °C", "Tc_in": "30 °C", "Tc_out": "70 °C",
      "arrangement": "counterflow"}),
    ("equivalence_ratio", "Equivalence ratio: fuel = methane, afr = 20",
     {"fuel": "methane", "afr": 20.0}),
    ("equivalence_ratio", "Equivalence ratio: fuel = propane, afr = 12",
     {"fuel": "propane", "afr": 12.0}),
    ("gnielinski_nusselt", "Gnielinski correlation: Re = 50000, Pr = 5, f = 0.021",
     {"Re": 50000.0, "Pr": 5.0, "f": 0.021}),
    ("pin_fin_efficiency", PIN_FIN + "D = 5 mm, L = 50 mm",
     {"h": "50 W/(m^2*K)", "k": "200 W/(m*K)", "D": "5 mm", "L": "50 mm"}),
    ("pin_fin_efficiency", "Pin fin efficiency: h = 40 W/(m^2*K), k = 200 W/(m*K), D = 5 mm, L = 50 mm",
     {"h": "40 W/(m^2*K)", "k": "200 W/(m*K)", "D": "5 mm", "L": "50 mm"}),
    ("hx_effectiveness_ntu", RATING + "UA = 3000 W/K, Th_in = 150 °C, Tc_in = 30 °C, counterflow",
     {"C_hot": "2000 W/K", "C_cold": "4000 W/K", "UA": "3000 W/K", "Th_in": "150 °C",
      "Tc_in": "30 °C", "arrangement": "counterflow"}),
    ("hx_effectiveness_ntu", RATING + "UA = 3000 W/K, Th_in = 150 °C, Tc_in = 30 °C, parallel",
     {"C_hot": "2000 W/K", "C_cold": "4000 W/K", "UA": "3000 W/K", "Th_in": "150 °C",
      "Tc_in": "30 °C", "arrangement": "parallel"}),
    ("wet_bulb_temperature", "Wet-bulb temperature: T = 30 °C, RH = 0.4, P = 101325 Pa",
     {"T": "30 °C", "RH": 0.4, "P": "101325 Pa"}),
    ("dew_point_temperature", "Dew-point temperature: T = 25 °C, RH = 0.6",
     {"T": "25 °C", "RH": 0.6}),
    ("dew_point_temperature", "What is the dew point of air at 25 °C with a relative humidity of 60%?",
     {"T": "25 °C", "RH": 0.6}),
    ("colebrook_friction_factor", "Colebrook friction factor: Re = 100000, eD = 0.0002",
     {"Re": 100000.0, "eD": 0.0002}),
    ("saturation_vapour_pressure", "Saturation vapour pressure: T = 25 °C", {"T": "25 °C"}),
    ("saturation_vapour_pressure", "What is the saturation vapour pressure of water at 25 °C?",
     {"T": "25 °C"}),
    ("churchill_bernstein_cylinder", "Churchill-Bernstein correlation: Re = 10000, Pr = 0.7",
     {"Re": 10000.0, "Pr": 0.7}),
    ("churchill_chu_vertical_plate", "Churchill-Chu correlation: Ra = 1000000000, Pr = 0.71",
     {"Ra": 1000000000.0, "Pr": 0.71}),
    ("stoichiometric_air_fuel_ratio", "Stoichiometric air-fuel ratio: fuel = methane",
     {"fuel": "methane"}),
    ("stoichiometric_air_fuel_ratio", "Stoichiometric air-fuel ratio: fuel = propane",
     {"fuel": "propane"}),
    ("humidity_ratio_from_relative_humidity", "Humidity ratio: T = 30 °C, RH = 0.5, P = 101325 Pa",
     {"T": "30 °C", "RH": 0.5, "P": "101325 Pa"}),
    ("humidity_ratio_from_relative_humidity", "Humidity ratio: T = 30 °C, RH = 50%, P = 101325 Pa",
     {"T": "30 °C", "RH": 0.5, "P": "101325 Pa"}),
]

# Questions the model refuses, with the outcome they get: (outcome, question).
REFUSED = [
    ("INVALID_INPUT", LMTD + "Th_in = 150 °C, Th_out = 60 °C, Tc_in = 30 °C, Tc_out = 70 °C, parallel"),
    ("INVALID_INPUT", "Gnielinski correlation: Re = 1000, Pr = 5, f = 0.06"),
    ("INVALID_INPUT", PIN_FIN + "D = 0 mm, L = 50 mm"),
    ("INVALID_INPUT", RATING + "UA = 3000 W/K, Th_in = 20 °C, Tc_in = 30 °C, parallel"),
    ("INVALID_INPUT", "Wet-bulb temperature: T = 30 °C, RH = 40, P = 101325 Pa"),
    ("INVALID_INPUT", "Dew-point temperature: T = 25 °C, RH = 60"),
    ("INVALID_INPUT", "Colebrook friction factor: Re = 1500, eD = 0.001"),
    ("INVALID_INPUT", "Saturation vapour pressure: T = 250 °C"),
    ("INVALID_INPUT", "Churchill-Bernstein correlation: Re = 0.1, Pr = 0.7"),
    ("INVALID_INPUT", "Humidity ratio: T = 30 °C, RH = 50, P = 101325 Pa"),
    ("NEEDS_INPUT", LMTD + "Th_in = 150 °C, Th_out = 90 °C, Tc_in = 30 °C, counterflow"),
    ("NEEDS_INPUT", "Equivalence ratio: fuel = methane"),
    ("NEEDS_INPUT", PIN_FIN + "D = 5 mm"),
    ("NEEDS_INPUT", RATING + "Th_in = 150 °C, Tc_in = 30 °C, counterflow"),
    ("NEEDS_INPUT", "Wet-bulb temperature: T = 30 °C, RH = 0.4"),
    ("NEEDS_INPUT", "Dew-point temperature: T = 25 °C"),
    ("NEEDS_INPUT", "Colebrook friction factor: Re = 100000"),
    ("NEEDS_INPUT", "Churchill-Bernstein correlation: Re = 10000"),
    ("NEEDS_INPUT", "Churchill-Chu correlation: Ra = 1000000000"),
    ("NEEDS_INPUT", "Humidity ratio: T = 30 °C, RH = 0.5"),
    ("UNRECOGNIZED_FORMAT", "solve('colebrook_friction_factor', Re=100000, eD=0.0002)"),
    ("OUT_OF_SCOPE", "What is the thermal efficiency of a Rankine cycle with a boiler pressure of "
                     "10 MPa and a condenser pressure of 10 kPa?"),
]
