# Combustion: the flame temperature from a one-line energy balance. (The stoichiometry of named
# fuels is computed by procedures, not by formulas.)

TOPIC = "Combustion"
FAMILY = "combustion"

RELATIONS = [
    {
        "key": "adiabatic_flame_temperature_simple",
        "name": "Adiabatic flame temperature from a simple energy balance",
        "equation": "T_ad = T0 + LHV/((1 + afr)*cp)",
        "symbols": {
            "T_ad": {"kind": "temperature", "sign": "positive",
                     "desc": "adiabatic flame temperature"},
            "T0": {"kind": "temperature", "role": "initial", "sign": "positive",
                   "desc": "temperature of the fuel and air before burning", "range": (270.0, 700.0)},
            "LHV": {"kind": "heating_value", "sign": "positive",
                    "desc": "lower heating value of the fuel", "range": (1.0e7, 1.2e8)},
            "afr": {"kind": "air_fuel_ratio", "sign": "positive", "desc": "air-fuel ratio by mass",
                    "range": (10.0, 60.0)},
            "cp": {"kind": "specific_heat_capacity", "sign": "positive",
                   "desc": "mean specific heat of the combustion products",
                   "range": (1000.0, 1500.0)},
        },
        "assumptions": [
            "complete combustion with no dissociation and no heat loss",
            "the whole lower heating value heats the products, whose mean specific heat is constant",
            "a mixture at or leaner than stoichiometric, so all the fuel burns",
        ],
        "requires": ["combustion"],
        "examples": [
            "In the complete combustion of methane (lower heating value 50 MJ/kg) in air at an "
            "air-fuel ratio of 17.2, starting from 298 K, and taking the mean specific heat of the "
            "products as 1.4 kJ/(kg*K), what is the adiabatic flame temperature?",
            "Propane (lower heating value 46.35 MJ/kg) burns with an air-fuel ratio of 20 from 300 K; "
            "with cp = 1250 J/(kg*K) for the products, estimate the adiabatic flame temperature.",
        ],
        "explain": {
            "short": ("Burning with LHV = {val:LHV} at AFR = {val:afr} from T_0 = {val:T0} "
                      "reaches T_ad = {val:T_ad}."),
            "standard": ("In this energy balance one kilogram of fuel releases its lower heating "
                         "value LHV = {val:LHV} into the products of 1 + AFR kilograms of "
                         "mixture, with the air-fuel ratio AFR = {val:afr}. With no heat loss and "
                         "a mean specific heat of the products c_p = {val:cp}, the temperature "
                         "rises from T_0 = {val:T0} by LHV/((1 + AFR) c_p), giving the adiabatic "
                         "flame temperature T_ad = {val:T_ad}. Dissociation of the products at "
                         "high temperatures makes real flames somewhat cooler."),
        },
        "worked": {"inputs": {"LHV": "50 MJ/kg", "afr": "17.2", "T0": "298 K",
                              "cp": "1.4 kJ/(kg*K)"},
                   "target": "T_ad", "answer": 2260.3233908948196},
    },
]
