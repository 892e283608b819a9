# The model's thirteen procedures: capabilities computed by the subject's own code (root finding,
# iterations, table look-ups, piecewise correlations) rather than by a formula of the pack. This
# file declares what the engine and the question reader need to know of each: its inputs with
# their kinds and accepted ranges, its outputs, the method in one line, the conditions under which
# it holds, and example questions. All inputs are required and given in SI units; the worked
# `example` becomes the pack's structured example.
#
# Input entry: `symbol`, `kind` (a quantity kind, or "number" for a pure number), `meaning`, and
# optionally `min`/`max` (the accepted range in SI, which the figures sweep within) or
# `choices` (the input is then a choice and its kind "number").

PSYCHROMETRIC_TEMPERATURE = {"symbol": "T", "kind": "temperature", "meaning": "dry-bulb temperature of the air",
                             "min": 173.15, "max": 473.15}
RELATIVE_HUMIDITY = {"symbol": "RH", "kind": "relative_humidity",
                     "meaning": "relative humidity as a fraction (0 to 1)", "min": 0, "max": 1}
BAROMETRIC_PRESSURE = {"symbol": "P", "kind": "pressure", "meaning": "total (barometric) pressure of the moist air",
                       "min": 0}
ARRANGEMENT = {"symbol": "arrangement", "kind": "number", "meaning": "flow arrangement",
               "choices": ["counterflow", "parallel"]}
FUEL = {"symbol": "fuel", "kind": "number", "meaning": "fuel burnt in air",
        "choices": ["methane", "ethane", "propane", "ethylene", "acetylene", "hydrogen"]}
MOIST_AIR = "moist air as an ideal-gas mixture of dry air and water vapour"
SATURATION_RANGE = "saturation pressure from the Hyland-Wexler correlation, valid from -100 °C to 200 °C"
COMPLETE_COMBUSTION = "complete combustion in air taken as O2 + 3.76 N2"

PROCEDURES = [
    {
        "key": "lmtd",
        "name": "Log-mean temperature difference of a heat exchanger",
        "topic": "heat exchangers / LMTD method",
        "method": "(dT1 - dT2) / ln(dT1 / dT2) from the terminal differences of the chosen arrangement",
        "inputs": [
            {"symbol": "Th_in", "kind": "temperature", "meaning": "hot stream inlet temperature"},
            {"symbol": "Th_out", "kind": "temperature", "meaning": "hot stream outlet temperature"},
            {"symbol": "Tc_in", "kind": "temperature", "meaning": "cold stream inlet temperature"},
            {"symbol": "Tc_out", "kind": "temperature", "meaning": "cold stream outlet temperature"},
            dict(ARRANGEMENT),
        ],
        "outputs": [
            {"symbol": "lmtd", "kind": "temperature_difference", "meaning": "log-mean temperature difference"},
            {"symbol": "dT1", "kind": "temperature_difference",
             "meaning": "temperature difference at the hot-inlet end"},
            {"symbol": "dT2", "kind": "temperature_difference", "meaning": "temperature difference at the other end"},
        ],
        "primary": "lmtd",
        "assumptions": ["both terminal temperature differences positive",
                        "the hot stream cools and the cold stream warms"],
        "keywords": ["lmtd", "log mean temperature difference", "heat exchanger", "counterflow", "parallel flow",
                     "terminal temperature difference", "hot stream cools", "cold stream warms", "heated", "cooled"],
        "questions": [
            "Log-mean temperature difference: Th_in = 150 °C, Th_out = 90 °C, Tc_in = 30 °C, Tc_out = 70 °C, "
            "counterflow",
            "Log-mean temperature difference: Th_in = 150 °C, Th_out = 60 °C, Tc_in = 30 °C, Tc_out = 70 °C, "
            "parallel",
            "Log-mean temperature difference: Th_in = 150 °C, Th_out = 90 °C, Tc_in = 30 °C, counterflow",
        ],
        "example": {"Th_in": 423.15, "Th_out": 363.15, "Tc_in": 303.15, "Tc_out": 343.15,
                    "arrangement": "counterflow"},
    },
    {
        "key": "equivalence_ratio",
        "name": "Equivalence ratio of a fuel-air mixture",
        "topic": "combustion / mixture strength",
        "method": "phi = afr_stoich / afr, excess air = afr / afr_stoich - 1, afr_stoich from the atom balance "
                  "of the fuel",
        "inputs": [
            dict(FUEL),
            {"symbol": "afr", "kind": "air_fuel_ratio", "meaning": "actual air-fuel ratio by mass", "min": 0},
        ],
        "outputs": [
            {"symbol": "phi", "kind": "equivalence_ratio",
             "meaning": "equivalence ratio (fuel-air ratio over the stoichiometric one)"},
            {"symbol": "afr_stoich", "kind": "air_fuel_ratio", "meaning": "stoichiometric air-fuel ratio by mass"},
            {"symbol": "excess_air", "kind": "excess_air", "meaning": "excess air as a fraction"},
        ],
        "primary": "phi",
        "assumptions": [COMPLETE_COMBUSTION, "phi below 1 is a lean mixture, above 1 a rich one"],
        "keywords": ["equivalence ratio", "excess air", "lean", "rich", "mixture strength", "air-fuel ratio",
                     "combustion", "fuel", "burn"],
        "questions": [
            "Equivalence ratio: fuel = methane, afr = 20",
            "Equivalence ratio: fuel = propane, afr = 12",
            "Equivalence ratio: fuel = methane",
        ],
        "example": {"fuel": "methane", "afr": 20},
    },
    {
        "key": "gnielinski_nusselt",
        "name": "Gnielinski correlation for turbulent pipe flow",
        "topic": "convection / internal flow",
        "method": "Nu = (f/8)(Re - 1000)Pr / (1 + 12.7 sqrt(f/8)(Pr^(2/3) - 1))",
        "inputs": [
            {"symbol": "Re", "kind": "reynolds_number",
             "meaning": "Reynolds number based on the tube diameter (3000 to 5e6)",
             "min": 3000, "max": 5e6},
            {"symbol": "Pr", "kind": "prandtl_number", "meaning": "Prandtl number (0.5 to 2000)",
             "min": 0.5, "max": 2000},
            {"symbol": "f", "kind": "darcy_friction_factor", "meaning": "Darcy friction factor",
             "min": 0, "max": 0.2},
        ],
        "outputs": [{"symbol": "Nu", "kind": "nusselt_number", "meaning": "Nusselt number based on the diameter"}],
        "primary": "Nu",
        "assumptions": ["3000 <= Re <= 5e6", "0.5 <= Pr <= 2000"],
        "keywords": ["gnielinski", "nusselt number", "turbulent", "pipe", "internal flow", "forced convection",
                     "tube"],
        "questions": [
            "Gnielinski correlation: Re = 50000, Pr = 5, f = 0.021",
            "Gnielinski correlation: Re = 1000, Pr = 5, f = 0.06",
        ],
        "example": {"Re": 50000, "Pr": 5, "f": 0.021},
    },
    {
        "key": "pin_fin_efficiency",
        "name": "Efficiency of a pin fin with an insulated tip",
        "topic": "fins / extended surfaces",
        "method": "efficiency = tanh(mL) / (mL) with m = sqrt(4h / (kD))",
        "inputs": [
            {"symbol": "h", "kind": "heat_transfer_coefficient", "meaning": "heat transfer coefficient", "min": 0},
            {"symbol": "k", "kind": "thermal_conductivity", "meaning": "fin thermal conductivity", "min": 0},
            {"symbol": "D", "kind": "diameter", "meaning": "pin diameter", "min": 0},
            {"symbol": "L", "kind": "length", "meaning": "fin length", "min": 0},
        ],
        "outputs": [
            {"symbol": "efficiency", "kind": "fin_efficiency", "meaning": "fin efficiency"},
            {"symbol": "mL", "kind": "fin_parameter", "meaning": "fin parameter m L"},
        ],
        "primary": "efficiency",
        "assumptions": ["steady one-dimensional conduction along the fin",
                        "uniform heat transfer coefficient and constant conductivity",
                        "insulated (adiabatic) tip"],
        "keywords": ["pin fin", "fin efficiency", "extended surface", "insulated tip", "adiabatic tip", "spine"],
        "questions": [
            "Pin fin efficiency: h = 50 W/(m^2*K), k = 200 W/(m*K), D = 5 mm, L = 50 mm",
            "Pin fin efficiency: h = 50 W/(m^2*K), k = 200 W/(m*K), D = 0 mm, L = 50 mm",
            "Pin fin efficiency: h = 50 W/(m^2*K), k = 200 W/(m*K), D = 5 mm",
        ],
        "example": {"h": 50, "k": 200, "D": 0.005, "L": 0.05},
    },
    {
        "key": "hx_effectiveness_ntu",
        "name": "Heat exchanger rating by the effectiveness-NTU method",
        "topic": "heat exchangers / effectiveness-NTU",
        "method": "NTU = UA/Cmin, Cr = Cmin/Cmax, effectiveness of the arrangement, Q = eps Cmin (Th,in - Tc,in), "
                  "energy balances",
        "inputs": [
            {"symbol": "C_hot", "kind": "heat_capacity_rate", "meaning": "heat capacity rate of the hot stream (m cp)",
             "min": 0},
            {"symbol": "C_cold", "kind": "heat_capacity_rate",
             "meaning": "heat capacity rate of the cold stream (m cp)", "min": 0},
            {"symbol": "UA", "kind": "heat_capacity_rate", "meaning": "overall conductance U A", "min": 0},
            {"symbol": "Th_in", "kind": "temperature", "meaning": "hot inlet temperature"},
            {"symbol": "Tc_in", "kind": "temperature", "meaning": "cold inlet temperature"},
            dict(ARRANGEMENT),
        ],
        "outputs": [
            {"symbol": "Q", "kind": "power", "meaning": "heat transfer rate"},
            {"symbol": "Th_out", "kind": "temperature", "meaning": "hot outlet temperature"},
            {"symbol": "Tc_out", "kind": "temperature", "meaning": "cold outlet temperature"},
            {"symbol": "effectiveness", "kind": "heat_exchanger_effectiveness", "meaning": "effectiveness"},
            {"symbol": "NTU", "kind": "number_of_transfer_units", "meaning": "number of transfer units"},
        ],
        "primary": "Q",
        "assumptions": ["positive capacity rates and UA", "hot inlet hotter than cold inlet"],
        "keywords": ["effectiveness", "ntu", "number of transfer units", "heat exchanger", "rating",
                     "outlet temperature", "exit temperature", "counterflow", "parallel flow", "hot stream cools",
                     "cold stream warms", "heated", "cooled"],
        "questions": [
            "Effectiveness-NTU rating: C_hot = 2000 W/K, C_cold = 4000 W/K, UA = 3000 W/K, Th_in = 150 °C, "
            "Tc_in = 30 °C, counterflow",
            "Effectiveness-NTU rating: C_hot = 2000 W/K, C_cold = 4000 W/K, UA = 3000 W/K, Th_in = 20 °C, "
            "Tc_in = 30 °C, parallel",
            "Effectiveness-NTU rating: C_hot = 2000 W/K, C_cold = 4000 W/K, Th_in = 150 °C, Tc_in = 30 °C, "
            "counterflow",
        ],
        "example": {"C_hot": 2000, "C_cold": 4000, "UA": 3000, "Th_in": 423.15, "Tc_in": 303.15,
                    "arrangement": "counterflow"},
    },
    {
        "key": "wet_bulb_temperature",
        "name": "Thermodynamic wet-bulb temperature of moist air",
        "topic": "psychrometrics / wet bulb",
        "method": "the ASHRAE psychrometric equation W(T, T_wb, P) = W solved for T_wb by bisection",
        "inputs": [dict(PSYCHROMETRIC_TEMPERATURE), dict(RELATIVE_HUMIDITY), dict(BAROMETRIC_PRESSURE)],
        "outputs": [
            {"symbol": "T_wb", "kind": "temperature", "meaning": "thermodynamic wet-bulb temperature"},
            {"symbol": "W", "kind": "humidity_ratio", "meaning": "humidity ratio (kg of water vapour per kg of dry air)"},
        ],
        "primary": "T_wb",
        "assumptions": [MOIST_AIR, SATURATION_RANGE,
                        "adiabatic saturation: the water evaporated is supplied at the wet-bulb temperature"],
        "keywords": ["wet bulb", "wet-bulb temperature", "psychrometric", "adiabatic saturation", "moist air",
                     "humidity"],
        "questions": [
            "Wet-bulb temperature: T = 30 °C, RH = 0.4, P = 101325 Pa",
            "Wet-bulb temperature: T = 30 °C, RH = 40, P = 101325 Pa",
            "Wet-bulb temperature: T = 30 °C, RH = 0.4",
        ],
        "example": {"T": 303.15, "RH": 0.4, "P": 101325},
    },
    {
        "key": "dew_point_temperature",
        "name": "Dew-point temperature of moist air",
        "topic": "psychrometrics / dew point",
        "method": "p_v = RH p_ws(T), then p_ws(T_dew) = p_v solved by bisection to the last digit",
        "inputs": [dict(PSYCHROMETRIC_TEMPERATURE), dict(RELATIVE_HUMIDITY)],
        "outputs": [
            {"symbol": "T_dew", "kind": "temperature", "meaning": "dew-point temperature"},
            {"symbol": "p_v", "kind": "pressure", "meaning": "partial pressure of the water vapour"},
        ],
        "primary": "T_dew",
        "assumptions": [MOIST_AIR, SATURATION_RANGE,
                        "below 0 °C the dew point is the frost point, over ice"],
        "keywords": ["dew point", "dew-point temperature", "condensation", "frost point", "psychrometric",
                     "moist air", "humidity"],
        "questions": [
            "Dew-point temperature: T = 25 °C, RH = 0.6",
            "Dew-point temperature: T = 25 °C, RH = 60",
            "Dew-point temperature: T = 25 °C",
        ],
        "example": {"T": 298.15, "RH": 0.6},
    },
    {
        "key": "colebrook_friction_factor",
        "name": "Darcy friction factor from the Colebrook equation",
        "topic": "pipe flow / friction factor",
        "method": "Newton iteration on 1/sqrt(f) from a Swamee-Jain start, to machine precision",
        "inputs": [
            {"symbol": "Re", "kind": "reynolds_number", "meaning": "Reynolds number (turbulent, at least 4000)",
             "min": 4000},
            {"symbol": "eD", "kind": "relative_roughness", "meaning": "relative roughness (roughness / diameter)",
             "min": 0, "max": 0.05},
        ],
        "outputs": [{"symbol": "f", "kind": "darcy_friction_factor", "meaning": "Darcy friction factor"}],
        "primary": "f",
        "assumptions": ["Re >= 4000", "0 <= eD <= 0.05"],
        "keywords": ["colebrook", "friction factor", "darcy", "turbulent", "pipe", "roughness", "moody"],
        "questions": [
            "Colebrook friction factor: Re = 100000, eD = 0.0002",
            "Colebrook friction factor: Re = 1500, eD = 0.001",
            "Colebrook friction factor: Re = 100000",
        ],
        "example": {"Re": 100000, "eD": 0.0002},
    },
    {
        "key": "saturation_vapour_pressure",
        "name": "Saturation pressure of water vapour",
        "topic": "psychrometrics / saturation",
        "method": "Hyland-Wexler correlation: ln p_ws(T) over ice up to 0.01 °C, over liquid water above",
        "inputs": [{"symbol": "T", "kind": "temperature", "meaning": "temperature", "min": 173.15, "max": 473.15}],
        "outputs": [{"symbol": "p_sat", "kind": "pressure", "meaning": "saturation pressure of water vapour"}],
        "primary": "p_sat",
        "assumptions": [SATURATION_RANGE, "over ice at or below 0.01 °C, over liquid water above"],
        "keywords": ["saturation pressure", "vapour pressure", "vapor pressure", "water vapour", "boiling",
                     "hyland-wexler", "psychrometric", "psat", "p_sat"],
        "questions": [
            "Saturation vapour pressure: T = 25 °C",
            "Saturation vapour pressure: T = 250 °C",
        ],
        "example": {"T": 298.15},
    },
    {
        "key": "churchill_bernstein_cylinder",
        "name": "Churchill-Bernstein correlation for a cylinder in cross flow",
        "topic": "convection / external flow",
        "method": "Nu = 0.3 + 0.62 Re^(1/2) Pr^(1/3) / (1 + (0.4/Pr)^(2/3))^(1/4) (1 + (Re/282000)^(5/8))^(4/5)",
        "inputs": [
            {"symbol": "Re", "kind": "reynolds_number", "meaning": "Reynolds number based on the diameter", "min": 0},
            {"symbol": "Pr", "kind": "prandtl_number", "meaning": "Prandtl number", "min": 0},
        ],
        "outputs": [{"symbol": "Nu", "kind": "nusselt_number",
                     "meaning": "average Nusselt number based on the diameter"}],
        "primary": "Nu",
        "assumptions": ["Re * Pr >= 0.2"],
        "keywords": ["churchill-bernstein", "cylinder", "cross flow", "crossflow", "nusselt number",
                     "external flow", "forced convection", "wire", "tube", "rod"],
        "questions": [
            "Churchill-Bernstein correlation: Re = 10000, Pr = 0.7",
            "Churchill-Bernstein correlation: Re = 0.1, Pr = 0.7",
            "Churchill-Bernstein correlation: Re = 10000",
        ],
        "example": {"Re": 10000, "Pr": 0.7},
    },
    {
        "key": "churchill_chu_vertical_plate",
        "name": "Churchill-Chu correlation for natural convection on a vertical plate",
        "topic": "convection / natural convection",
        "method": "Nu = (0.825 + 0.387 Ra^(1/6) / (1 + (0.492/Pr)^(9/16))^(8/27))^2",
        "inputs": [
            {"symbol": "Ra", "kind": "rayleigh_number", "meaning": "Rayleigh number based on the plate height L",
             "min": 0, "max": 1e13},
            {"symbol": "Pr", "kind": "prandtl_number", "meaning": "Prandtl number", "min": 0},
        ],
        "outputs": [{"symbol": "Nu", "kind": "nusselt_number", "meaning": "average Nusselt number"}],
        "primary": "Nu",
        "assumptions": ["0 < Ra <= 1e13"],
        "keywords": ["churchill-chu", "vertical plate", "natural convection", "free convection", "nusselt number",
                     "rayleigh", "wall"],
        "questions": [
            "Churchill-Chu correlation: Ra = 1000000000, Pr = 0.71",
            "Churchill-Chu correlation: Ra = 1000000000",
        ],
        "example": {"Ra": 1e9, "Pr": 0.71},
    },
    {
        "key": "stoichiometric_air_fuel_ratio",
        "name": "Stoichiometric air-fuel ratio of a gaseous fuel",
        "topic": "combustion / stoichiometry",
        "method": "CxHy + (x + y/4)(O2 + 3.76 N2): afr = (x + y/4) 137.33064 / (12.011 x + 1.008 y)",
        "inputs": [dict(FUEL)],
        "outputs": [
            {"symbol": "afr_stoich", "kind": "air_fuel_ratio", "meaning": "stoichiometric air-fuel ratio by mass"},
            {"symbol": "o2_moles", "kind": "mole_ratio", "meaning": "moles of O2 per mole of fuel"},
            {"symbol": "air_moles", "kind": "mole_ratio", "meaning": "moles of air per mole of fuel"},
        ],
        "primary": "afr_stoich",
        "assumptions": [COMPLETE_COMBUSTION, "products CO2, H2O and N2 only"],
        "keywords": ["stoichiometric", "air-fuel ratio", "air fuel ratio", "theoretical air", "combustion",
                     "fuel", "burn", "complete combustion", "moles of air", "moles of oxygen"],
        "questions": [
            "Stoichiometric air-fuel ratio: fuel = methane",
            "Stoichiometric air-fuel ratio: fuel = propane",
        ],
        "example": {"fuel": "methane"},
    },
    {
        "key": "humidity_ratio_from_relative_humidity",
        "name": "Humidity ratio of moist air from its relative humidity",
        "topic": "psychrometrics / humidity ratio",
        "method": "p_v = RH p_ws(T), W = 0.621945 p_v / (P - p_v)",
        "inputs": [dict(PSYCHROMETRIC_TEMPERATURE), dict(RELATIVE_HUMIDITY), dict(BAROMETRIC_PRESSURE)],
        "outputs": [
            {"symbol": "W", "kind": "humidity_ratio", "meaning": "humidity ratio (kg of water vapour per kg of dry air)"},
            {"symbol": "p_v", "kind": "pressure", "meaning": "partial pressure of the water vapour"},
        ],
        "primary": "W",
        "assumptions": [MOIST_AIR, SATURATION_RANGE],
        "keywords": ["humidity ratio", "specific humidity", "moisture content", "relative humidity",
                     "psychrometric", "moist air", "vapour pressure"],
        "questions": [
            "Humidity ratio: T = 30 °C, RH = 0.5, P = 101325 Pa",
            "Humidity ratio: T = 30 °C, RH = 50, P = 101325 Pa",
            "Humidity ratio: T = 30 °C, RH = 0.5",
        ],
        "example": {"T": 303.15, "RH": 0.5, "P": 101325},
    },
]
