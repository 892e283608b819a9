# Transient conduction: the Biot and Fourier numbers and the lumped-capacitance model.

TOPIC = "Transient conduction"
FAMILY = "transient_conduction"

CHARACTERISTIC_LENGTH = {"kind": "length", "sign": "positive",
                         "desc": "characteristic length of the body (volume over surface area)",
                         "range": (1.0e-4, 1.0)}
LUMPED = ["lumped capacitance: uniform temperature inside the body (Biot number below 0.1)",
          "constant properties and heat transfer coefficient, surroundings at a fixed temperature"]
BODY = {
    "h": {"kind": "heat_transfer_coefficient", "sign": "positive",
          "desc": "heat transfer coefficient at the surface", "range": (5.0, 50.0)},
    "A": {"kind": "area", "sign": "positive", "desc": "surface area of the body",
          "range": (1.0e-3, 2.0e-3)},
    "rho": {"kind": "density", "sign": "positive", "desc": "density of the body",
            "range": (2000.0, 9000.0)},
    "V": {"kind": "volume", "sign": "positive", "desc": "volume of the body",
          "range": (1.0e-5, 2.0e-5)},
    "c": {"kind": "specific_heat_capacity", "sign": "positive", "desc": "specific heat of the body",
          "range": (380.0, 900.0)},
}

RELATIONS = [
    {
        "key": "biot_number",
        "name": "Biot number",
        "equation": "Bi = h*Lc/k",
        "symbols": {
            "Bi": {"kind": "biot_number", "sign": "positive", "desc": "Biot number"},
            "h": {"kind": "heat_transfer_coefficient", "sign": "positive",
                  "desc": "heat transfer coefficient at the surface", "range": (1.0, 10000.0)},
            "Lc": dict(CHARACTERISTIC_LENGTH),
            "k": {"kind": "thermal_conductivity", "sign": "positive",
                  "desc": "thermal conductivity of the solid", "range": (0.05, 430.0)},
        },
        "assumptions": ["below about 0.1 the body may be treated as lumped"],
        "requires": ["biot"],
        "examples": [
            "A steel ball with a characteristic length of 0.005 m and a thermal conductivity of 40"
            " W/(m*K) is cooled with a heat transfer coefficient of 100 W/(m^2*K). What is the "
            "Biot number?",
            "What is the Biot number of an aluminium plate (k = 237 W/(m*K)) cooled on both sides "
            "with h = 500 W/(m^2*K), using a characteristic length of 0.005 m?",
        ],
        "worked": {"inputs": {"Lc": "0.005 m", "k": "40 W/(m*K)", "h": "100 W/(m^2*K)"},
                   "target": "Bi", "answer": 0.0125},
    },
    {
        "key": "fourier_number",
        "name": "Fourier number",
        "equation": "Fo = alpha*t/Lc^2",
        "symbols": {
            "Fo": {"kind": "fourier_number", "sign": "positive", "desc": "Fourier number"},
            "alpha": {"kind": "thermal_diffusivity", "sign": "positive",
                      "desc": "thermal diffusivity of the body", "range": (1.0e-8, 2.0e-4)},
            "t": {"kind": "time", "sign": "positive", "desc": "elapsed time", "range": (0.1, 1.0e5)},
            "Lc": dict(CHARACTERISTIC_LENGTH, desc="characteristic length of the body"),
        },
        "assumptions": ["dimensionless time of transient conduction"],
        "requires": ["fourier_number"],
        "examples": [
            "A slab with a thermal diffusivity of 1e-5 m^2/s and a characteristic length of 0.05 m"
            " has been heating for 600 s. What is the Fourier number?",
            "How long must a body with alpha = 1.2e-7 m^2/s and a characteristic length of 0.02 m "
            "be heated for a Fourier number of 0.2?",
        ],
        "worked": {"inputs": {"alpha": "1e-5 m^2/s", "Lc": "0.05 m", "t": "600 s"},
                   "target": "Fo", "answer": 2.4},
    },
    {
        "key": "lumped_capacitance_temperature",
        "name": "Temperature of a lumped body after a time",
        "equation": "T = Tinf + (Ti - Tinf)*exp(-h*A*t/(rho*V*c))",
        "symbols": {
            "T": {"kind": "temperature", "role": "final", "sign": "positive",
                  "desc": "temperature of the body at time t"},
            "Ti": {"kind": "temperature", "role": "initial", "sign": "positive",
                   "desc": "initial temperature of the body", "range": (350.0, 1000.0)},
            "Tinf": {"kind": "temperature", "role": "fluid", "sign": "positive",
                     "desc": "temperature of the surrounding fluid", "range": (250.0, 320.0)},
            "h": dict(BODY["h"]),
            "A": dict(BODY["A"]),
            "t": {"kind": "time", "sign": "positive", "desc": "elapsed time", "range": (10.0, 300.0)},
            "rho": dict(BODY["rho"]),
            "V": dict(BODY["V"]),
            "c": dict(BODY["c"]),
        },
        # The solver's own answer for Tinf divides by exp(x) - 1, which overflows for long times.
        "forms": {"Tinf": ["(T - Ti*exp(-h*A*t/(rho*V*c)))/(1 - exp(-h*A*t/(rho*V*c)))"]},
        "assumptions": LUMPED,
        "requires": ["lumped"],
        "examples": [
            "A lumped steel ball (density 7800 kg/m^3, specific heat 460 J/(kg*K), volume 5.24e-4 "
            "m^3, surface area 0.0314 m^2) initially at 300 °C is cooled in surrounding air at 25 "
            "°C with a heat transfer coefficient of 20 W/(m^2*K). What is its final temperature "
            "after 600 s?",
            "A lumped copper sphere (density 8933 kg/m^3, specific heat 385 J/(kg*K), volume "
            "4.19e-6 m^3, surface area 1.26e-3 m^2) cools in surrounding air at 20 °C with h = 40 "
            "W/(m^2*K); its initial temperature is 200 °C and its final temperature is 50 °C. How "
            "long does it take?",
        ],
        "worked": {"inputs": {"rho": "7800 kg/m^3", "c": "460 J/(kg*K)", "V": "5.24e-4 m^3",
                              "A": "0.0314 m^2", "Ti": "300 °C", "Tinf": "25 °C",
                              "h": "20 W/(m^2*K)", "t": "600 s"},
                   "target": "T", "answer": 523.2078556302063},
    },
    {
        "key": "lumped_time_constant",
        "name": "Time constant of a lumped body",
        "equation": "tau = rho*V*c/(h*A)",
        "symbols": {
            "tau": {"kind": "time", "sign": "positive",
                    "desc": "thermal time scale of the lumped body"},
            "rho": dict(BODY["rho"]),
            "V": dict(BODY["V"]),
            "c": dict(BODY["c"]),
            "h": dict(BODY["h"]),
            "A": dict(BODY["A"]),
        },
        "assumptions": LUMPED,
        "requires": ["lumped"],
        "examples": [
            "A lumped copper sphere of volume 4.19e-6 m^3 and surface area 1.26e-3 m^2, with a "
            "density of 8933 kg/m^3 and a specific heat of 385 J/(kg*K), is cooled with a heat "
            "transfer coefficient of 50 W/(m^2*K). What is its thermal time scale?",
            "What is the thermal time scale of a thermocouple bead (density 8500 kg/m^3, c = 400 "
            "J/(kg*K), volume 5e-10 m^3, area 3e-7 m^2) in a gas with h = 500 W/(m^2*K)?",
        ],
        "worked": {"inputs": {"V": "4.19e-6 m^3", "A": "1.26e-3 m^2", "rho": "8933 kg/m^3",
                              "c": "385 J/(kg*K)", "h": "50 W/(m^2*K)"},
                   "target": "tau", "answer": 228.7344277777778},
    },
]
