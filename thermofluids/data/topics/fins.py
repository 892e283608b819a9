# Fins: heat rate of a very long fin. (The pin fin with an insulated tip is a procedure.)

TOPIC = "Fins"
FAMILY = "fins"

RELATIONS = [
    {
        "key": "infinite_fin_heat_rate",
        "name": "Heat rate from a very long fin",
        "equation": "q = sqrt(h*P*k*Ac)*(Tb - Tinf)",
        "symbols": {
            "q": {"kind": "heat_rate", "sign": "any", "desc": "heat rate from the fin"},
            "h": {"kind": "heat_transfer_coefficient", "sign": "positive",
                  "desc": "heat transfer coefficient over the fin surface", "range": (2.0, 500.0)},
            "P": {"kind": "perimeter", "sign": "positive", "desc": "perimeter of the fin cross-section",
                  "range": (0.003, 0.5)},
            "k": {"kind": "thermal_conductivity", "sign": "positive",
                  "desc": "thermal conductivity of the fin", "range": (1.0, 430.0)},
            "Ac": {"kind": "area", "sign": "positive", "desc": "cross-sectional area of the fin",
                   "range": (1.0e-6, 1.0e-3)},
            "Tb": {"kind": "temperature", "role": "base", "sign": "positive",
                   "desc": "temperature at the fin base", "range": (300.0, 600.0)},
            "Tinf": {"kind": "temperature", "role": "fluid", "sign": "positive",
                     "desc": "temperature of the surrounding fluid", "range": (250.0, 350.0)},
        },
        "assumptions": ["very long fin: the tip is at the fluid temperature",
                        "steady one-dimensional conduction along the fin, uniform cross-section and "
                        "heat transfer coefficient"],
        "requires": ["long_fin"],
        "examples": [
            "A very long fin has a perimeter of 0.02 m, a cross-sectional area of 2e-5 m^2 and a "
            "thermal conductivity of 200 W/(m*K). Its base is at 100 °C and the surrounding air at "
            "25 °C, with a heat transfer coefficient of 10 W/(m^2*K). What is the heat rate from "
            "the fin?",
            "How much heat does a long copper rod of diameter 5 mm (k = 400 W/(m*K)) lose with its "
            "base at 80 °C in air at 20 °C and h = 15 W/(m^2*K)?",
        ],
        "explain": {
            "short": ("A long fin (h = {val:h}, P = {val:P}, k = {val:k}, A_c = {val:Ac}) at base "
                      "{val:Tb} sheds q = {val:q}."),
            "standard": ("A fin so long that its tip reaches the fluid temperature loses heat "
                         "along its length; the temperature excess decays exponentially and the "
                         "heat rate through the base is q = √(h P k A_c) (T_b − T_∞). With a heat "
                         "transfer coefficient h = {val:h}, a perimeter P = {val:P}, a "
                         "conductivity k = {val:k}, a cross-section A_c = {val:Ac}, a base "
                         "temperature T_b = {val:Tb} and a fluid temperature T_∞ = {val:Tinf}, "
                         "the fin transfers q = {val:q}."),
        },
        "worked": {"inputs": {"P": "0.02 m", "Ac": "2e-5 m^2", "k": "200 W/(m*K)", "Tb": "100 °C",
                              "Tinf": "25 °C", "h": "10 W/(m^2*K)"},
                   "target": "q", "answer": 2.1213203435596424},
    },
]
