# Symbols that several relations share: physical constants and the standard conditions the model
# assumes when a question leaves them out. Each is a plain symbol entry (see README.md);
# topics copy them with dict(...) so one relation can never change another's.
# "range" is the span the validator samples; a symbol with a default and no range is held at it.

GRAVITY = {
    "kind": "acceleration", "role": "gravity", "sign": "positive", "desc": "",
    "default": {"value": 9.80665, "unit": "m/s^2",
                "assumption": "standard gravity g = 9.80665 m/s^2 near Earth's surface",
                "unless": ["non_earth"]},
}

STEFAN_BOLTZMANN = {
    "kind": "stefan_boltzmann_constant", "sign": "positive", "desc": "Stefan-Boltzmann constant",
    "default": {"value": 5.670374419e-8, "unit": "W/(m^2*K^4)",
                "assumption": "Stefan-Boltzmann constant sigma = 5.670374419e-8 W/(m^2*K^4)"},
}

MOLAR_GAS_CONSTANT = {
    "kind": "molar_gas_constant", "sign": "positive", "desc": "universal gas constant",
    "default": {"value": 8.314462618, "unit": "J/(mol*K)",
                "assumption": "universal gas constant R = 8.314462618 J/(mol*K)"},
}

AIR_GAS_CONSTANT = {
    "kind": "specific_gas_constant", "sign": "positive", "desc": "specific gas constant of the gas",
    "default": {"value": 287.0, "unit": "J/(kg*K)",
                "assumption": "air as an ideal gas, R = 287 J/(kg*K)", "unless": ["non_air"]},
    "range": (200.0, 2100.0),
}

AIR_CP = {
    "kind": "specific_heat_capacity", "sign": "positive",
    "desc": "specific heat at constant pressure",
    "default": {"value": 1005.0, "unit": "J/(kg*K)",
                "assumption": "air, cp = 1005 J/(kg*K)", "unless": ["non_air"]},
    "range": (500.0, 15000.0),
}

AIR_GAMMA = {
    "kind": "heat_capacity_ratio", "sign": "positive", "desc": "ratio of specific heats",
    "default": {"value": 1.4, "unit": "1",
                "assumption": "air, ratio of specific heats gamma = 1.4", "unless": ["non_air"]},
    "range": (1.1, 1.67),
}

ATMOSPHERIC_PRESSURE = {
    "kind": "pressure", "sign": "positive", "desc": "total pressure of the moist air",
    "default": {"value": 101325.0, "unit": "Pa",
                "assumption": "standard atmospheric pressure P = 101325 Pa"},
    "range": (70000.0, 110000.0),
}

WIEN_CONSTANT = {
    "kind": "wien_constant", "sign": "positive", "desc": "Wien displacement constant",
    "default": {"value": 2.897771955e-3, "unit": "m*K",
                "assumption": "Wien displacement constant b = 2.897771955e-3 m*K"},
}
