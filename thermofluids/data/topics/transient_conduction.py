# Transient conduction: the Biot and Fourier numbers and the lumped-capacitance model.

TOPIC = "Transient conduction"
FAMILY = "transient_conduction"

CHARACTERISTIC_LENGTH = {"kind": "length", "sign": "positive",
                         "desc": "characteristic length of the body (volume over surface area)",
                         "range": (1.0e-4, 1.0)}
LUMPED = ["lumped capacitance: uniform temperature inside the body (Biot number below 0.1)",
          "constant properties and heat transfer coefficient, surroundings at a fixed temperature"]
# The lumped model holds where the body's Biot number, on its volume over its surface, is below
# 0.1; the relations do not take the body's conductivity, so a question that states it is checked.
LUMPED_BIOT = {"limit": "h*V/(A*k) < 0.1",
               "symbols": {"k": {"kind": "thermal_conductivity", "sign": "positive",
                                 "desc": "thermal conductivity of the body"}}}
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
        "conditions": [
            "$Bi < 0.1$: the body may be treated as lumped",
        ],
        "explain": {
            "short": ("h = {val:h}, L_c = {val:Lc} and k = {val:k} give a Biot number Bi = "
                      "{val:Bi}."),
            "standard": ("The Biot number compares the resistance to conduction inside a body "
                         "with the resistance to convection at its surface: Bi = h L_c/k, with "
                         "the characteristic length L_c = volume over surface area. Below about "
                         "0.1 the inside stays nearly uniform in temperature and the lumped model "
                         "holds. With h = {val:h}, L_c = {val:Lc} and a body conductivity k = "
                         "{val:k}, the Biot number is Bi = {val:Bi}."),
        },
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
        "explain": {
            "short": ("α = {val:alpha} over t = {val:t} with L_c = {val:Lc} gives a Fourier "
                      "number Fo = {val:Fo}."),
            "standard": ("The Fourier number is the dimensionless time of transient conduction: "
                         "Fo = α t/L_c², the time elapsed compared with the time heat needs to "
                         "diffuse across the characteristic length. Beyond about 0.2 a single "
                         "term of the series solutions suffices. With a thermal diffusivity α = "
                         "{val:alpha}, a time t = {val:t} and a characteristic length L_c = "
                         "{val:Lc}, the Fourier number is Fo = {val:Fo}."),
        },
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
        "outer_limits": [LUMPED_BIOT],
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
        "conditions": [
            "lumped capacitance: uniform temperature inside the body, $Bi < 0.1$",
            ("constant properties and heat transfer coefficient, surroundings at a fixed "
             "temperature"),
        ],
        "explain": {
            "short": ("A lumped body from {val:Ti} in fluid at {val:Tinf} reaches T = {val:T} "
                      "after t = {val:t}."),
            "standard": ("A body whose inside stays at one temperature exchanges heat with the "
                         "surrounding fluid by convection only, so its excess temperature decays "
                         "exponentially: T = T_∞ + (T_i − T_∞) exp(−h A t/(ρ V c)). With ρ = "
                         "{val:rho}, c = {val:c}, a volume V = {val:V}, a surface A = {val:A}, h "
                         "= {val:h}, an initial temperature T_i = {val:Ti} and a fluid at T_∞ = "
                         "{val:Tinf}, after t = {val:t} the temperature is T = {val:T}."),
        },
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
        "outer_limits": [LUMPED_BIOT],
        "requires": ["lumped"],
        "examples": [
            "A lumped copper sphere of volume 4.19e-6 m^3 and surface area 1.26e-3 m^2, with a "
            "density of 8933 kg/m^3 and a specific heat of 385 J/(kg*K), is cooled with a heat "
            "transfer coefficient of 50 W/(m^2*K). What is its thermal time scale?",
            "What is the thermal time scale of a thermocouple bead (density 8500 kg/m^3, c = 400 "
            "J/(kg*K), volume 5e-10 m^3, area 3e-7 m^2) in a gas with h = 500 W/(m^2*K)?",
        ],
        "conditions": [
            "lumped capacitance: uniform temperature inside the body, $Bi < 0.1$",
            ("constant properties and heat transfer coefficient, surroundings at a fixed "
             "temperature"),
        ],
        "explain": {
            "short": ("A lumped body with ρ = {val:rho}, c = {val:c}, V = {val:V}, h = {val:h}, A "
                      "= {val:A} has τ = {val:tau}."),
            "standard": ("The thermal time constant of a lumped body is its heat capacity times "
                         "its convection resistance: τ = ρ V c/(h A). After one time constant its "
                         "excess temperature over the fluid has fallen to 1/e, about 37 %, of the "
                         "initial value. With ρ = {val:rho}, a volume V = {val:V}, c = {val:c}, a "
                         "heat transfer coefficient h = {val:h} and a surface A = {val:A}, the "
                         "time constant is τ = {val:tau}. Thermocouples are judged by it."),
        },
        "worked": {"inputs": {"V": "4.19e-6 m^3", "A": "1.26e-3 m^2", "rho": "8933 kg/m^3",
                              "c": "385 J/(kg*K)", "h": "50 W/(m^2*K)"},
                   "target": "tau", "answer": 228.7344277777778},
    },
]
