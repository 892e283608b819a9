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
REVERSIBLE = "reversible cycle between two reservoirs at fixed absolute temperatures, Tc < Th"

RELATIONS = [
    {
        "key": "carnot_efficiency",
        "name": "Efficiency of a Carnot heat engine",
        "equation": "eta = 1 - Tc/Th",
        "symbols": {
            "eta": dict(THERMAL_EFFICIENCY),
            # An engine takes its heat from the hot reservoir and rejects it to the cold one.
            "Th": dict(HOT, desc="temperature of the hot reservoir (heat source)"),
            "Tc": dict(COLD, desc="temperature of the cold reservoir (heat sink)"),
        },
        "assumptions": [REVERSIBLE],
        "limits": ["Tc < Th"],
        "requires": ["carnot"],
        "examples": [
            "A Carnot engine works between a hot reservoir at 800 K and a cold reservoir at 300 K."
            " What is its thermal efficiency?",
            "A Carnot engine has a thermal efficiency of 0.5 with its cold reservoir at 27 °C. "
            "What is the hot reservoir temperature?",
        ],
        "explain": {
            "short": ("A reversible engine between {val:Th} and {val:Tc} has an efficiency η = "
                      "{val:eta}."),
            "standard": ("No heat engine working between two reservoirs can be more efficient "
                         "than a reversible one, and the efficiency of that Carnot engine depends "
                         "only on the absolute temperatures of the reservoirs: η = 1 − T_c/T_h. "
                         "With a hot reservoir at T_h = {val:Th} and a cold one at T_c = "
                         "{val:Tc}, the Carnot efficiency is η = {val:eta}. Real engines fall "
                         "well short of it."),
        },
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
        "limits": ["Tc < Th"],
        "requires": ["heat_pump"],
        "examples": [
            "A Carnot heat pump works between a cold reservoir at 270 K and a hot reservoir at "
            "295 K. What is its coefficient of performance?",
            "What is the best possible COP of a heat pump keeping a house at 20 °C when it is "
            "-5 °C outside?",
        ],
        "explain": {
            "short": "A reversible heat pump from {val:Tc} to {val:Th} has COP = {val:cop}.",
            "standard": ("A heat pump delivers heat to a warm space while taking heat from a cold "
                         "source. The best possible coefficient of performance, heat delivered "
                         "per unit of work, belongs to the reversible Carnot cycle: COP = "
                         "T_h/(T_h − T_c), absolute temperatures. With the space at T_h = "
                         "{val:Th} and the source at T_c = {val:Tc}, the Carnot COP is COP = "
                         "{val:cop}. The smaller the temperature lift, the higher the COP."),
        },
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
        "limits": ["Tc < Th"],
        "requires": ["refrigerator"],
        "examples": [
            "A Carnot refrigerator works between a cold reservoir at 268 K and a hot reservoir at "
            "298 K. What is its coefficient of performance?",
            "What is the highest COP of a freezer whose cold space is at -18 °C while the hot side"
            " is at 22 °C?",
        ],
        "explain": {
            "short": "A reversible refrigerator between {val:Tc} and {val:Th} has COP = {val:cop}.",
            "standard": ("A refrigerator takes heat from a cold space and rejects it to warmer "
                         "surroundings. The best possible coefficient of performance, heat "
                         "removed per unit of work, belongs to the reversible Carnot cycle: COP = "
                         "T_c/(T_h − T_c), absolute temperatures. With the cold space at T_c = "
                         "{val:Tc} and the surroundings at T_h = {val:Th}, the Carnot COP is COP "
                         "= {val:cop}. Real refrigerators reach perhaps half of it."),
        },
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
                                       "rejected at constant pressure", "pressure ratio rp > 1"],
        "limits": ["rp > 1"],
        "requires": ["brayton"],
        "excludes": ["non_air"],
        "examples": [
            "An ideal Brayton cycle with air has a pressure ratio of 10. What is its thermal "
            "efficiency?",
            "An ideal air-standard gas turbine cycle has a thermal efficiency of 0.4. What is its "
            "pressure ratio?",
        ],
        "conditions": [
            "air-standard cycle: air as an ideal gas with constant specific heats, $gamma = 1.4$",
            "internally reversible processes",
            "isentropic compression and expansion, heat added and rejected at constant pressure",
            "pressure ratio $rp > 1$",
        ],
        "explain": {
            "short": ("An ideal Brayton cycle with a pressure ratio r_p = {val:rp} has η = "
                      "{val:eta}."),
            "standard": ("The ideal Brayton cycle of a gas turbine compresses air isentropically, "
                         "adds heat at constant pressure, expands it isentropically and rejects "
                         "heat at constant pressure. Its efficiency depends only on the pressure "
                         "ratio: η = 1 − r_p^(−(γ − 1)/γ), with the exponent −2/7 for air. With a "
                         "pressure ratio r_p = {val:rp}, the thermal efficiency is η = {val:eta}. "
                         "Component losses lower it in real turbines."),
        },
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
                                       "ratio, 1 < rc < r"],
        "limits": ["1 < rc < r"],
        "requires": ["diesel"],
        "excludes": ["non_air"],
        "examples": [
            "An air-standard Diesel cycle has a compression ratio of 18 and a cut-off ratio of 2. "
            "What is its thermal efficiency?",
            "A Diesel cycle has a cut-off ratio of 2.5 and a thermal efficiency of 0.6. What is "
            "its compression ratio?",
        ],
        "conditions": [
            "air-standard cycle: air as an ideal gas with constant specific heats, $gamma = 1.4$",
            "internally reversible processes",
            "heat added at constant pressure, rejected at constant volume",
            "cut-off ratio above 1 and below the compression ratio, $1 < rc < r$",
        ],
        "explain": {
            "short": "An ideal Diesel cycle with r = {val:r} and r_c = {val:rc} has η = {val:eta}.",
            "standard": ("The air-standard Diesel cycle adds its heat at constant pressure while "
                         "the piston moves out, up to the cut-off ratio r_c. Its efficiency is η "
                         "= 1 − r^(−0.4) (r_c^1.4 − 1)/(1.4 (r_c − 1)) for air with γ = 1.4, "
                         "lower than that of an Otto cycle of the same compression ratio, and "
                         "lower the longer the heat addition lasts. With a compression ratio r = "
                         "{val:r} and a cut-off ratio r_c = {val:rc}, the efficiency is η = "
                         "{val:eta}."),
        },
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
        "assumptions": AIR_STANDARD + ["heat added and rejected at constant volume",
                                       "compression ratio r > 1"],
        "limits": ["r > 1"],
        "requires": ["otto"],
        "excludes": ["non_air"],
        "examples": [
            "An air-standard Otto cycle has a compression ratio of 8. What is its thermal "
            "efficiency?",
            "What compression ratio does an Otto engine need for an ideal efficiency of 0.6?",
        ],
        "conditions": [
            "air-standard cycle: air as an ideal gas with constant specific heats, $gamma = 1.4$",
            "internally reversible processes",
            "heat added and rejected at constant volume",
            "compression ratio $r > 1$",
        ],
        "explain": {
            "short": "An ideal Otto cycle with a compression ratio r = {val:r} has η = {val:eta}.",
            "standard": ("The air-standard Otto cycle, the ideal spark-ignition engine, adds and "
                         "rejects heat at constant volume between two isentropic strokes. Its "
                         "efficiency depends only on the compression ratio: η = 1 − r^(1 − γ), "
                         "with the exponent −0.4 for air. With a compression ratio r = {val:r}, "
                         "the thermal efficiency is η = {val:eta}. Knock limits the compression "
                         "ratio of real petrol engines."),
        },
        "worked": {"inputs": {"r": "8"}, "target": "eta", "answer": 0.5647247183519379},
    },
]
