# What the rest of the system expects of the pack's content, checked by validate_pack.py:
# the capability keys of each topic, the symbols the subject figures read and evaluate, the
# context tags the question reader can produce, and the wordings it refuses to read.

# Topic headings and their capabilities; relations carry the heading's snake-case as "family".
TOPIC_FORMULAS = {
    "Aerodynamics": ["thin_airfoil_lift_coefficient"],
    "Boundary layers": ["blasius_average_skin_friction", "blasius_displacement_thickness",
                        "blasius_local_skin_friction", "blasius_momentum_thickness"],
    "Combustion": ["adiabatic_flame_temperature_simple"],
    "Compressible flow": ["stagnation_pressure_air", "mach_number", "normal_shock_mach_air",
                          "speed_of_sound_ideal_gas", "stagnation_temperature_mach",
                          "normal_shock_pressure_air"],
    "Conduction": ["critical_insulation_radius", "plane_wall_conduction", "overall_heat_rate",
                   "wall_generation_max_temperature", "overall_u_plane_wall", "cylinder_conduction",
                   "sphere_conduction", "thermal_diffusivity"],
    "Convection": ["flat_plate_laminar_average_nusselt", "dittus_boelter_cooling",
                   "dittus_boelter_heating", "nusselt_heat_transfer_coefficient",
                   "flat_plate_laminar_local_nusselt", "newton_cooling", "prandtl_number"],
    "External flow": ["drag_force", "lift_force", "stokes_drag", "stokes_terminal_velocity"],
    "Fins": ["infinite_fin_heat_rate"],
    "Fluid dynamics": ["bernoulli_horizontal", "continuity_speed", "dynamic_pressure",
                       "torricelli_efflux"],
    "Fluid statics": ["absolute_pressure_depth", "buoyant_force", "hydrostatic_gauge_pressure",
                      "hydrostatic_force_plane"],
    "Gas processes": ["compressor_outlet_temperature_air", "entropy_change_incompressible",
                      "ideal_gas_law", "entropy_change_ideal_gas",
                      "isentropic_temperature_pressure_air", "isentropic_temperature_volume_air",
                      "isothermal_work_ideal_gas"],
    "Heat exchangers": ["effectiveness_phase_change", "effectiveness_parallel_flow",
                        "sensible_heat_rate", "heat_rate_effectiveness", "ntu_definition"],
    "Natural convection": ["grashof_number", "rayleigh_number"],
    "Open channel": ["froude_number"],
    "Pipe flow": ["blasius_friction_factor", "laminar_friction_factor", "darcy_weisbach_head_loss",
                  "darcy_weisbach_pressure_drop", "haaland_friction_factor", "hagen_poiseuille",
                  "kinematic_viscosity", "minor_loss_head", "reynolds_number",
                  "reynolds_number_kinematic", "swamee_jain_friction_factor"],
    "Psychrometrics": ["humidity_ratio_vapour_pressure", "moist_air_enthalpy",
                       "moist_air_specific_volume"],
    "Pumps": ["hydraulic_power", "pump_shaft_power"],
    "Radiation": ["blackbody_emissive_power", "radiation_heat_transfer_coefficient",
                  "radiation_parallel_plates", "radiation_net_exchange", "wien_displacement"],
    "Thermodynamic cycles": ["carnot_efficiency", "carnot_cop_heat_pump", "carnot_cop_refrigerator",
                             "brayton_efficiency_air", "diesel_efficiency_air",
                             "otto_efficiency_air"],
    "Transient conduction": ["biot_number", "fourier_number", "lumped_capacitance_temperature",
                             "lumped_time_constant"],
}

PROCEDURE_KEYS = [
    "equivalence_ratio", "stoichiometric_air_fuel_ratio", "churchill_bernstein_cylinder",
    "churchill_chu_vertical_plate", "gnielinski_nusselt", "pin_fin_efficiency",
    "hx_effectiveness_ntu", "lmtd", "colebrook_friction_factor", "dew_point_temperature",
    "humidity_ratio_from_relative_humidity", "saturation_vapour_pressure", "wet_bulb_temperature",
]

# Symbols each subject figure reads from the answer of a relation.
FIGURE_READS = {
    "haaland_friction_factor": ["eps", "D", "Re", "f"],
    "swamee_jain_friction_factor": ["eps", "D", "Re", "f"],
    "laminar_friction_factor": ["Re", "f"],
    "blasius_friction_factor": ["Re", "f"],
    "normal_shock_mach_air": ["M1", "M2"],
    "normal_shock_pressure_air": ["M1", "P1", "P2"],
    "blasius_displacement_thickness": ["x", "Rex", "ds"],
    "blasius_momentum_thickness": ["x", "Rex", "th"],
    "bernoulli_horizontal": ["P1", "rho", "v1", "v2", "P2"],
    "radiation_parallel_plates": ["T1", "T2", "e1", "e2", "qf"],
    "plane_wall_conduction": ["k", "A", "T1", "T2", "L", "q"],
    "absolute_pressure_depth": ["h", "P", "P0", "rho"],
    "hydrostatic_gauge_pressure": ["h", "P", "rho"],
    "continuity_speed": ["D1", "D2", "v1", "v2"],
    "hagen_poiseuille": ["D", "dP", "mu", "L", "Q"],
    "sphere_conduction": ["k", "T1", "T2", "r1", "r2", "q"],
    "cylinder_conduction": ["k", "T1", "T2", "r1", "r2", "q", "L"],
    "wall_generation_max_temperature": ["Ts", "q", "L", "k", "Tmax"],
    "overall_u_plane_wall": ["h1", "L", "k", "h2", "U"],
    "infinite_fin_heat_rate": ["h", "P", "k", "Ac", "Tb", "Tinf", "q"],
    "lumped_capacitance_temperature": ["T", "Ti", "h", "Tinf"],
    "lumped_time_constant": ["tau", "h", "rho"],
    "critical_insulation_radius": ["r", "h", "k"],
    "carnot_efficiency": ["Th", "Tc", "eta"],
    "carnot_cop_refrigerator": ["Th", "Tc", "cop"],
    "carnot_cop_heat_pump": ["Th", "Tc", "cop"],
    "otto_efficiency_air": ["r", "eta"],
    "diesel_efficiency_air": ["r", "rc", "eta"],
    "brayton_efficiency_air": ["rp", "eta"],
    "entropy_change_ideal_gas": ["T1", "T2", "P1", "P2", "ds", "cp", "R"],
    "compressor_outlet_temperature_air": ["T1", "P1", "P2", "eta", "T2"],
    "isothermal_work_ideal_gas": ["n", "T", "V1", "V2", "W"],
    "mach_number": ["M", "v", "a"],
    "buoyant_force": ["F", "rho", "V"],
    "froude_number": ["Fr", "v", "h"],
    "minor_loss_head": ["hL", "v", "K"],
    "dynamic_pressure": ["q", "v", "rho"],
    "kinematic_viscosity": ["nu", "mu", "rho"],
    "rayleigh_number": ["Ra", "Gr", "Pr"],
    "dittus_boelter_heating": ["Nu", "Re", "Pr"],
    "dittus_boelter_cooling": ["Nu", "Re", "Pr"],
    "flat_plate_laminar_local_nusselt": ["Nux", "Rex", "Pr"],
    "flat_plate_laminar_average_nusselt": ["Nu", "ReL", "Pr"],
    "humidity_ratio_vapour_pressure": ["W", "pv", "P"],
    "moist_air_enthalpy": ["h", "W", "T"],
    "effectiveness_parallel_flow": ["eps", "N", "Cr"],
}

# Figures that re-solve their own relation with some inputs replaced compute its left-hand side:
# the left-hand side must be the quantity drawn.
FIGURE_LHS = {
    "mach_number": "M", "buoyant_force": "F", "froude_number": "Fr", "minor_loss_head": "hL",
    "dynamic_pressure": "q", "kinematic_viscosity": "nu", "rayleigh_number": "Ra",
    "dittus_boelter_heating": "Nu", "dittus_boelter_cooling": "Nu",
    "flat_plate_laminar_local_nusselt": "Nux", "flat_plate_laminar_average_nusselt": "Nu",
    "humidity_ratio_vapour_pressure": "W", "moist_air_enthalpy": "h",
    "effectiveness_parallel_flow": "eps", "lumped_capacitance_temperature": "T",
    "lumped_time_constant": "tau", "critical_insulation_radius": "r",
    "bernoulli_horizontal": "P2", "hydrostatic_gauge_pressure": "P", "absolute_pressure_depth": "P",
    "entropy_change_ideal_gas": "ds", "haaland_friction_factor": "f",
    "swamee_jain_friction_factor": "f",
}

# Figures that solve a relation with exactly these inputs (and its defaults): the one quantity
# left open is the one they draw.
FIGURE_EVALUATIONS = [
    ("laminar_friction_factor", ["Re"], "f"),
    ("blasius_friction_factor", ["Re"], "f"),
    ("normal_shock_mach_air", ["M1"], "M2"),
    ("normal_shock_pressure_air", ["P1", "M1"], "P2"),
    ("stagnation_pressure_air", ["P", "M"], "P0"),
    ("blasius_displacement_thickness", ["x", "Rex"], "ds"),
    ("blasius_momentum_thickness", ["x", "Rex"], "th"),
    ("continuity_speed", ["v1", "D1", "v2"], "D2"),
    ("continuity_speed", ["v1", "D1", "D2"], "v2"),
    ("blackbody_emissive_power", ["T"], "Eb"),
    ("plane_wall_conduction", ["k", "A", "T1", "L", "q"], "T2"),
    ("sphere_conduction", ["k", "T1", "r1", "r2", "q"], "T2"),
    ("cylinder_conduction", ["k", "T1", "r1", "r2", "q", "L"], "T2"),
    ("wall_generation_max_temperature", ["Ts", "q", "L", "k"], "Tmax"),
    ("ideal_gas_law", ["P", "T", "V"], "n"),
    ("ideal_gas_law", ["n", "T", "V"], "P"),
    ("ideal_gas_law", ["n", "P", "V"], "T"),
    ("ideal_gas_law", ["n", "T", "P"], "V"),
    ("isentropic_temperature_volume_air", ["T1", "V1", "V2"], "T2"),
    ("isentropic_temperature_volume_air", ["T1", "V1", "T2"], "V2"),
    ("isentropic_temperature_pressure_air", ["T1", "P1", "P2"], "T2"),
    ("entropy_change_ideal_gas", ["cp", "R", "T1", "T2", "P1", "P2"], "ds"),
]

# Symbol order, defaults and units that the capability pages rely on.
SYMBOL_ORDER = {"hydrostatic_gauge_pressure": ["P", "rho", "g", "h"]}
EMPTY_DESCRIPTIONS = [("hydrostatic_gauge_pressure", "g")]
SYMBOL_UNITS = [("thin_airfoil_lift_coefficient", "alpha", "rad"), ("reynolds_number", "Re", "1"),
                ("hydrostatic_gauge_pressure", "P", "Pa"), ("hydrostatic_gauge_pressure", "g", "m/s^2")]
LEFT_HAND_SIDES = {"ideal_gas_law": "P*V", "hydrostatic_gauge_pressure": "P",
                   "reynolds_number": "Re"}

# Context tags the question reader attaches to phrases: the vocabulary of "requires",
# "excludes" and the defaults' "unless", and the thermofluids wordings the formulas do not read.
CONTEXT_TAGS = set("""
adiabatic_process air bernoulli biot blackbody boiling brayton buoyancy carnot churchill_bernstein
combustion compressible compressor conduction container_contents continuity convection cooled_fluid
counterflow critical_insulation cross_flow_cylinder cylindrical diesel diffusivity dittus_boelter
drag dynamic_pressure entropy equilibrium fanning fin fitting flat_plate flow fluid_depth fluid_flow
fourier_number friction_present frictionless gas haaland has_efficiency heat_engine heat_exchanger
heat_generation heat_pump heated_fluid horizontal hydrostatic ideal_gas incompressible_substance
isothermal kinematic laminar lift long_fin lumped medium melting moist_air natural_convection non_air
non_earth nusselt open_channel otto overall parallel_flow parallel_plates peak_emission pipe
phase_change plane_wall prandtl pump radiation rayleigh refrigerator shock smooth_pipe spherical
stokes stream_heating submerged submerged_surface swamee_jain thermal_expansion thin_airfoil
torricelli turbulent
isentropic throttling pitot cambered half_thickness
""".split())

# The correlations: each holds only over the ranges its source gives (Reynolds and Prandtl numbers,
# relative roughness), which its limits state and its assumptions repeat.
CORRELATIONS = [
    "blasius_average_skin_friction", "blasius_displacement_thickness", "blasius_local_skin_friction",
    "blasius_momentum_thickness", "flat_plate_laminar_average_nusselt",
    "flat_plate_laminar_local_nusselt", "dittus_boelter_cooling", "dittus_boelter_heating",
    "blasius_friction_factor", "laminar_friction_factor", "haaland_friction_factor",
    "swamee_jain_friction_factor", "stokes_terminal_velocity", "thin_airfoil_lift_coefficient",
]

# Relations with a physical domain beyond their symbols' signs: each has limits.
DOMAIN_LIMITED = [
    "normal_shock_mach_air", "normal_shock_pressure_air", "compressor_outlet_temperature_air",
    "pump_shaft_power", "carnot_efficiency", "carnot_cop_heat_pump", "carnot_cop_refrigerator",
    "brayton_efficiency_air", "otto_efficiency_air", "diesel_efficiency_air",
    "radiation_heat_transfer_coefficient", "radiation_net_exchange", "radiation_parallel_plates",
    "effectiveness_phase_change", "effectiveness_parallel_flow", "heat_rate_effectiveness",
    "humidity_ratio_vapour_pressure", "cylinder_conduction", "sphere_conduction",
    "speed_of_sound_ideal_gas", "stagnation_temperature_mach",
]

# Wordings that make the question reader doubt its reading: a worked example question must not
# use them. One-word entries of six letters or more also match words that begin with them.
DOUBTFUL_WORDINGS = [
    "%", "per cent", "percent",
    "exhausted", "expelled", "extracted", "from the center", "from the centre", "given off",
    "frequency", "period", "rejected", "removed", "store", "stored", "stores", "supplied",
    "taken out", "to the center", "to the centre", "midpoint", "mid-point", "halfway",
    "half-way", "half way", "midway",
    # methods named by their authors that the model does not hold
    "hilpert", "zukauskas", "zhukauskas", "whitaker", "sieder tate",
    "sieder and tate", "petukhov", "hausen", "ranz marshall",
    "ranz and marshall", "mcadams", "colburn", "achenbach", "grimison", "rohsenow",
    "zuber", "kutateladze", "hazen williams", "hazen and williams", "manning's", "manning equation",
    "manning formula", "chezy", "nikuradse", "serghides", "prandtl karman", "von karman",
    "raithby hollands", "globe dropkin", "globe and dropkin", "lloyd moran", "lloyd and moran",
    "fujii", "lienhard",
]

# The reader's own word lists, which the pack's "terms" carry unchanged.
TERM_LISTS = {
    "unsupported": DOUBTFUL_WORDINGS[:3],
    "sign": [],
    "refine": DOUBTFUL_WORDINGS[3:],
    "kind_tags": {},
    "role_default_tags": ["boiling", "melting", "thermal_expansion"],
    "implied": [{"kind": "emissivity", "phrase": phrase, "role": "plain", "unit": "", "value": 1.0}
                for phrase in ["black surface", "black plate", "black wall", "black body surface"]]
               + [{"kind": "emissivity", "phrase": phrase, "role": "plain", "unit": "", "value": 1.0}
                  for phrase in ["black surfaces", "black plates", "black walls", "black parallel plates",
                                 "black disks"] for _ in (1, 2)],
}

# Outcome codes a documented question may expect.
FORM_OUTCOMES = ("SOLVED", "NEEDS_INPUT", "INVALID_INPUT", "OUT_OF_SCOPE", "UNRECOGNIZED_FORMAT")
