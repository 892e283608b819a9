# Thermodynamic cycles: Carnot limits and the air-standard Otto, Diesel and Brayton cycles.
# The air-standard relations carry gamma = 1.4 in their exponents (0.4 = gamma - 1,
# 2/7 = (gamma - 1)/gamma).

TOPIC = "Thermodynamic cycles"
FAMILY = "thermodynamic_cycles"

HOT = {"kind": "temperature", "role": "hot", "sign": "positive",
       "desc": "temperature of the hot reservoir", "range": (450.0, 2000.0)}
COLD = {"kind": "temperature", "role": "cold", "sign": "positive",
        "desc": "temperature of the cold reservoir", "range": (200.0, 420.0)}
THERMAL_EFFICIENCY = {"kind": "thermal_efficiency", "sign": "positive",
                      "desc": "thermal efficiency of the cycle"}
AIR_STANDARD = ["air-standard cycle: air as an ideal gas with constant specific heats, "
                "gamma = 1.4", "internally reversible processes"]
REVERSIBLE = "reversible cycle between two reservoirs at fixed absolute temperatures"

RELATIONS = [
    {
        "key": "carnot_efficiency",
        "name": "Efficiency of a Carnot heat engine",
        "equation": "eta = 1 - Tc/Th",
        "symbols": {
            "eta": dict(THERMAL_EFFICIENCY),
            "Th": dict(HOT),
            "Tc": dict(COLD),
        },
        "assumptions": [REVERSIBLE],
        "requires": ["carnot"],
        "examples": [
            "A Carnot engine works between a hot reservoir at 800 K and a cold reservoir at 300 K."
            " What is its thermal efficiency?",
            "A Carnot engine has a thermal efficiency of 0.5 with its cold reservoir at 27 °C. "
            "What is the hot reservoir temperature?",
        ],
        "worked": {"inputs": {"Th": "800 K", "Tc": "300 K"}, "target": "eta", "answer": 0.625},
    },
    {
        "key": "carnot_cop_heat_pump",
        "name": "Coefficient of performance of a Carnot heat pump",
        "equation": "cop = Th/(Th - Tc)",
        "symbols": {
            "cop": {"kind": "coefficient_of_performance", "sign": "positive",
                    "desc": "coefficient of performance of the heat pump"},
            "Th": dict(HOT, desc="temperature of the heated space (hot reservoir)",
                       range=(280.0, 400.0)),
            "Tc": dict(COLD, desc="temperature of the heat source (cold reservoir)",
                       range=(200.0, 275.0)),
        },
        "assumptions": [REVERSIBLE],
        "requires": ["heat_pump"],
        "examples": [
            "A Carnot heat pump works between a cold reservoir at 270 K and a hot reservoir at "
            "295 K. What is its coefficient of performance?",
            "What is the best possible COP of a heat pump keeping a house at 20 °C when it is "
            "-5 °C outside?",
        ],
        "worked": {"inputs": {"Th": "295 K", "Tc": "270 K"}, "target": "cop", "answer": 11.8},
    },
    {
        "key": "carnot_cop_refrigerator",
        "name": "Coefficient of performance of a Carnot refrigerator",
        "equation": "cop = Tc/(Th - Tc)",
        "symbols": {
            "cop": {"kind": "coefficient_of_performance", "sign": "positive",
                    "desc": "coefficient of performance of the refrigerator"},
            "Th": dict(HOT, desc="temperature of the surroundings that take the rejected heat "
                                 "(hot reservoir)", range=(280.0, 400.0)),
            "Tc": dict(COLD, desc="temperature of the refrigerated space (cold reservoir)",
                       range=(200.0, 275.0)),
        },
        "assumptions": [REVERSIBLE],
        "requires": ["refrigerator"],
        "examples": [
            "A Carnot refrigerator works between a cold reservoir at 268 K and a hot reservoir at "
            "298 K. What is its coefficient of performance?",
            "What is the highest COP of a freezer whose cold space is at -18 °C while the hot side"
            " is at 22 °C?",
        ],
        "worked": {"inputs": {"Tc": "268 K", "Th": "298 K"}, "target": "cop",
                   "answer": 8.933333333333334},
    },
    {
        "key": "brayton_efficiency_air",
        "name": "Efficiency of the ideal air-standard Brayton cycle",
        "equation": "eta = 1 - rp^(-2/7)",
        "symbols": {
            "eta": dict(THERMAL_EFFICIENCY),
            "rp": {"kind": "pressure_ratio", "sign": "positive", "desc": "compressor pressure ratio",
                   "range": (1.5, 60.0)},
        },
        "assumptions": AIR_STANDARD + ["isentropic compression and expansion, heat added and "
                                       "rejected at constant pressure"],
        "requires": ["brayton"],
        "excludes": ["non_air"],
        "examples": [
            "An ideal Brayton cycle with air has a pressure ratio of 10. What is its thermal "
            "efficiency?",
            "An ideal air-standard gas turbine cycle has a thermal efficiency of 0.4. What is its "
            "pressure ratio?",
        ],
        "worked": {"inputs": {"rp": "10"}, "target": "eta", "answer": 0.4820525320768788},
    },
    {
        "key": "diesel_efficiency_air",
        "name": "Efficiency of the air-standard Diesel cycle",
        "equation": "eta = 1 - r^(-0.4)*(rc^1.4 - 1)/(1.4*(rc - 1))",
        "symbols": {
            "eta": dict(THERMAL_EFFICIENCY),
            "r": {"kind": "compression_ratio", "sign": "positive", "desc": "compression ratio",
                  "range": (8.0, 25.0)},
            "rc": {"kind": "cutoff_ratio", "sign": "positive", "desc": "cut-off ratio",
                   "range": (1.05, 4.0)},
        },
        # rc enters both as a power and linearly: no closed form, the solver reports none.
        "forms": {"rc": []},
        "assumptions": AIR_STANDARD + ["heat added at constant pressure, rejected at constant "
                                       "volume", "cut-off ratio above 1 and below the compression "
                                       "ratio"],
        "requires": ["diesel"],
        "excludes": ["non_air"],
        "examples": [
            "An air-standard Diesel cycle has a compression ratio of 18 and a cut-off ratio of 2. "
            "What is its thermal efficiency?",
            "A Diesel cycle has a cut-off ratio of 2.5 and a thermal efficiency of 0.6. What is "
            "its compression ratio?",
        ],
        "worked": {"inputs": {"r": "18", "rc": "2"}, "target": "eta", "answer": 0.6315775314437779},
    },
    {
        "key": "otto_efficiency_air",
        "name": "Efficiency of the air-standard Otto cycle",
        "equation": "eta = 1 - r^(-0.4)",
        "symbols": {
            "eta": dict(THERMAL_EFFICIENCY),
            "r": {"kind": "compression_ratio", "sign": "positive", "desc": "compression ratio",
                  "range": (1.5, 20.0)},
        },
        "assumptions": AIR_STANDARD + ["heat added and rejected at constant volume"],
        "requires": ["otto"],
        "excludes": ["non_air"],
        "examples": [
            "An air-standard Otto cycle has a compression ratio of 8. What is its thermal "
            "efficiency?",
            "What compression ratio does an Otto engine need for an ideal efficiency of 0.6?",
        ],
        "worked": {"inputs": {"r": "8"}, "target": "eta", "answer": 0.5647247183519379},
    },
]
