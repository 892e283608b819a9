# Psychrometrics: moist air as a mixture of ideal gases, with the constants of the ASHRAE
# handbook (0.621945 = M_water / M_dry air). Saturation, dew point, wet bulb and the humidity ratio
# from relative humidity are procedures.

TOPIC = "Psychrometrics"
FAMILY = "psychrometrics"

from constants import ATMOSPHERIC_PRESSURE

HUMIDITY_RATIO = {"kind": "humidity_ratio", "sign": "nonnegative",
                  "desc": "humidity ratio (kg of water vapour per kg of dry air)",
                  "range": (0.0005, 0.04)}
DRY_BULB = {"kind": "temperature", "sign": "positive", "desc": "dry-bulb temperature of the air",
            "range": (253.15, 333.15)}
MIXTURE = "moist air as an ideal-gas mixture of dry air and water vapour"

RELATIONS = [
    {
        "key": "humidity_ratio_vapour_pressure",
        "name": "Humidity ratio from the vapour pressure",
        "equation": "W = 0.621945*pv/(P - pv)",
        "symbols": {
            "W": dict(HUMIDITY_RATIO),
            "pv": {"kind": "pressure", "role": "vapour", "sign": "positive",
                   "desc": "partial pressure of the water vapour", "range": (100.0, 8000.0)},
            "P": dict(ATMOSPHERIC_PRESSURE),
        },
        "assumptions": [MIXTURE, "the vapour pressure is below the total pressure, pv < P",
                        "P is the absolute total pressure"],
        "limits": ["pv < P"],
        "requires": ["moist_air"],
        "examples": [
            "Moist air at atmospheric pressure has a water vapour partial pressure of 2 kPa. What "
            "is its humidity ratio?",
            "Moist air at 101325 Pa has a humidity ratio of 0.01. What is the vapour pressure?",
        ],
        "explain": {
            "short": ("Vapour at p_v = {val:pv} in moist air at P = {val:P} gives a humidity "
                      "ratio W = {val:W}."),
            "standard": ("The humidity ratio is the mass of water vapour per unit mass of dry "
                         "air. Treating both as ideal gases, it follows from the vapour's partial "
                         "pressure as W = 0.621945 p_v/(P − p_v), where 0.621945 is the ratio of "
                         "the molar masses of water and dry air. With a vapour pressure p_v = "
                         "{val:pv} and a total pressure P = {val:P}, the humidity ratio is W = "
                         "{val:W} kg of water per kg of dry air."),
        },
        "worked": {"inputs": {"pv": "2 kPa"}, "target": "W", "answer": 0.012523433173923985},
    },
    {
        "key": "moist_air_enthalpy",
        "name": "Specific enthalpy of moist air",
        "equation": "h = cpa*(T - 273.15) + W*(hg + cpv*(T - 273.15))",
        "symbols": {
            "h": {"kind": "specific_enthalpy", "sign": "any",
                  "desc": "specific enthalpy of the moist air per kg of dry air (zero for dry air "
                          "at 0 °C)"},
            "W": dict(HUMIDITY_RATIO),
            "T": dict(DRY_BULB),
            "cpa": {"kind": "specific_heat_capacity", "show": "c_p,a", "sign": "positive",
                    "desc": "specific heat of dry air",
                    "default": {"value": 1006.0, "unit": "J/(kg*K)",
                                "assumption": "specific heat of dry air cpa = 1006 J/(kg*K)"}},
            "cpv": {"kind": "specific_heat_capacity", "show": "c_p,v", "sign": "positive",
                    "desc": "specific heat of water vapour",
                    "default": {"value": 1860.0, "unit": "J/(kg*K)",
                                "assumption": "specific heat of water vapour cpv = 1860 J/(kg*K)"}},
            "hg": {"kind": "latent_heat", "sign": "positive",
                   "desc": "enthalpy of saturated water vapour at 0 °C",
                   "default": {"value": 2501000.0, "unit": "J/kg",
                               "assumption": "enthalpy of water vapour at 0 °C hg = 2501 kJ/kg"}},
        },
        # 273.15 is the kelvin temperature of 0 °C, the reference of the enthalpies.
        "dimensional_constants": {"273.15": "temperature"},
        "assumptions": [MIXTURE, "enthalpies measured from dry air and liquid water at 0 °C"],
        "requires": ["moist_air"],
        "examples": [
            "Moist air at 30 °C has a humidity ratio of 0.015. What is its specific enthalpy?",
            "What is the enthalpy of moist air at 20 °C with a humidity ratio of 0.0075?",
        ],
        "explain": {
            "short": ("Moist air at T = {val:T} with W = {val:W} has a specific enthalpy h = "
                      "{val:h}."),
            "standard": ("The enthalpy of moist air per kilogram of dry air adds the sensible "
                         "heat of the dry air to that of the vapour it carries, measured from dry "
                         "air and liquid water at 0 °C: h = c_p,a (T − 273.15) + W (h_g + c_p,v "
                         "(T − 273.15)). With c_p,a = {val:cpa}, h_g = {val:hg}, c_p,v = "
                         "{val:cpv}, a temperature T = {val:T} and a humidity ratio W = {val:W}, "
                         "the enthalpy is h = {val:h} per kg of dry air."),
        },
        "worked": {"inputs": {"T": "30 °C", "W": "0.015"}, "target": "h", "answer": 68532.0},
    },
    {
        "key": "moist_air_specific_volume",
        "name": "Specific volume of moist air",
        "equation": "v = Rda*T*(1 + 1.607858*W)/P",
        "symbols": {
            "v": {"kind": "specific_volume", "sign": "positive",
                  "desc": "specific volume of the moist air per kg of dry air"},
            "Rda": {"kind": "specific_gas_constant", "sign": "positive",
                    "desc": "gas constant of dry air",
                    "default": {"value": 287.042, "unit": "J/(kg*K)",
                                "assumption": "gas constant of dry air Rda = 287.042 J/(kg*K)"}},
            "T": dict(DRY_BULB),
            "W": dict(HUMIDITY_RATIO),
            "P": dict(ATMOSPHERIC_PRESSURE),
        },
        "assumptions": [MIXTURE],
        "requires": ["moist_air"],
        "examples": [
            "Moist air at 25 °C and 101325 Pa has a humidity ratio of 0.01. What is its specific "
            "volume per kg of dry air?",
            "What is the specific volume of moist air at 35 °C with a humidity ratio of 0.02 at "
            "standard pressure?",
        ],
        "explain": {
            "short": ("Moist air at T = {val:T} and P = {val:P} with W = {val:W} takes v = "
                      "{val:v} per kg of dry air."),
            "standard": ("Moist air behaves as a mixture of ideal gases, and its volume per "
                         "kilogram of dry air is v = R_da T (1 + 1.607858 W)/P, where 1.607858 is "
                         "the ratio of the molar masses of dry air and water. With the gas "
                         "constant of dry air R_da = {val:Rda}, a temperature T = {val:T}, a "
                         "humidity ratio W = {val:W} and a total pressure P = {val:P}, the "
                         "specific volume is v = {val:v}. Fans and ducts are sized with it."),
        },
        "worked": {"inputs": {"T": "25 °C", "P": "101325 Pa", "W": "0.01"}, "target": "v",
                   "answer": 0.8582048108240939},
    },
]
