# Convection: forced-convection correlations, the Nusselt number and Newton's law of cooling.
# (Churchill-Bernstein, Churchill-Chu and Gnielinski are procedures, not formulas.)

TOPIC = "Convection"
FAMILY = "convection"

PRANDTL = {"kind": "prandtl_number", "sign": "positive", "desc": "Prandtl number of the fluid",
           "range": (0.6, 50.0)}
PIPE_REYNOLDS = {"kind": "reynolds_number", "sign": "positive",
                 "desc": "Reynolds number based on the pipe diameter", "range": (1.0e4, 1.0e6)}
PIPE_NUSSELT = {"kind": "nusselt_number", "sign": "positive",
                "desc": "Nusselt number based on the pipe diameter (Dittus-Boelter)"}
DITTUS_BOELTER = ["fully developed turbulent flow in a smooth pipe (Re above 10000)",
                  "0.6 <= Pr <= 160 and length over diameter above 10"]

RELATIONS = [
    {
        "key": "flat_plate_laminar_average_nusselt",
        "name": "Average Nusselt number of a laminar flat plate",
        "equation": "Nu = 0.664*ReL^0.5*Pr^(1/3)",
        "symbols": {
            "Nu": {"kind": "nusselt_number", "role": "average", "sign": "positive",
                   "desc": "average Nusselt number over the plate length"},
            "ReL": {"kind": "reynolds_number", "sign": "positive",
                    "desc": "Reynolds number based on the plate length", "range": (1.0e3, 5.0e5)},
            "Pr": dict(PRANDTL),
        },
        "assumptions": ["laminar flow over an isothermal flat plate (Re_L below about 5e5)",
                        "Pr of 0.6 or more"],
        "requires": ["flat_plate"],
        "excludes": ["turbulent"],
        "examples": [
            "Air with a Prandtl number of 0.7 flows over a flat plate in laminar flow with a "
            "Reynolds number of 100000 based on the plate length. What is the average Nusselt "
            "number?",
            "What is the mean Nusselt number for laminar flow of water (Pr = 6) along a plate with "
            "Re_L = 200000?",
        ],
        "worked": {"inputs": {"Pr": "0.7", "ReL": "100000"}, "target": "Nu",
                   "answer": 186.4378528752262},
    },
    {
        "key": "dittus_boelter_cooling",
        "name": "Dittus-Boelter Nusselt number for a fluid being cooled",
        "equation": "Nu = 0.023*Re^0.8*Pr^0.3",
        "symbols": {
            "Nu": dict(PIPE_NUSSELT),
            "Re": dict(PIPE_REYNOLDS),
            "Pr": dict(PRANDTL, range=(0.6, 160.0)),
        },
        "assumptions": DITTUS_BOELTER + ["the fluid is cooled (exponent 0.3 on Pr)"],
        "requires": ["cooled_fluid"],
        "excludes": ["heated_fluid", "laminar"],
        "examples": [
            "Oil with a Prandtl number of 10 is cooled in turbulent pipe flow at a Reynolds number"
            " of 20000. What is the Nusselt number from the Dittus-Boelter equation?",
            "Hot water (Pr = 3) is cooled while flowing through a tube at Re = 60000. What is the "
            "Nusselt number from the Dittus-Boelter equation?",
        ],
        "worked": {"inputs": {"Pr": "10", "Re": "20000"}, "target": "Nu",
                   "answer": 126.63443952448333},
    },
    {
        "key": "dittus_boelter_heating",
        "name": "Dittus-Boelter Nusselt number for a fluid being heated",
        "equation": "Nu = 0.023*Re^0.8*Pr^0.4",
        "symbols": {
            "Nu": dict(PIPE_NUSSELT),
            "Re": dict(PIPE_REYNOLDS),
            "Pr": dict(PRANDTL, range=(0.6, 160.0)),
        },
        "assumptions": DITTUS_BOELTER + ["the fluid is heated (exponent 0.4 on Pr)"],
        "requires": ["heated_fluid"],
        "excludes": ["cooled_fluid", "laminar"],
        "examples": [
            "Water with a Prandtl number of 5 is heated in fully developed turbulent pipe flow at a "
            "Reynolds number of 50000. What is the Nusselt number from the Dittus-Boelter equation?",
            "Air (Pr = 0.7) is heated in a duct at Re = 30000. Estimate the Nusselt number with "
            "Dittus-Boelter.",
        ],
        "worked": {"inputs": {"Pr": "5", "Re": "50000"}, "target": "Nu",
                   "answer": 251.4732770069541},
    },
    {
        "key": "nusselt_heat_transfer_coefficient",
        "name": "Heat transfer coefficient from the Nusselt number",
        "equation": "h = Nu*k/L",
        "symbols": {
            "h": {"kind": "heat_transfer_coefficient", "sign": "positive",
                  "desc": "convection heat transfer coefficient"},
            "Nu": {"kind": "nusselt_number", "sign": "positive", "desc": "Nusselt number",
                   "range": (1.0, 5000.0)},
            "k": {"kind": "thermal_conductivity", "role": "fluid", "sign": "positive",
                  "desc": "thermal conductivity of the fluid", "range": (0.01, 100.0)},
            "L": {"kind": "length", "sign": "positive",
                  "desc": "characteristic length (plate length or diameter)", "range": (0.001, 10.0)},
        },
        "assumptions": ["the Nusselt number and the fluid conductivity belong to the same "
                        "characteristic length"],
        "requires": ["nusselt"],
        "examples": [
            "The Nusselt number is 100 for air with a thermal conductivity of 0.026 W/(m*K) flowing "
            "over a plate of characteristic length 0.5 m. What is the heat transfer coefficient?",
            "A tube of diameter 0.02 m has Nu = 250 with water of conductivity 0.6 W/(m*K); find h.",
        ],
        "worked": {"inputs": {"Nu": "100", "k": "0.026 W/(m*K)", "L": "0.5 m"}, "target": "h",
                   "answer": 5.2},
    },
    {
        "key": "flat_plate_laminar_local_nusselt",
        "name": "Local Nusselt number of a laminar flat plate",
        "equation": "Nux = 0.332*Rex^0.5*Pr^(1/3)",
        "symbols": {
            "Nux": {"kind": "nusselt_number", "role": "local", "sign": "positive",
                    "desc": "local Nusselt number at distance x"},
            "Rex": {"kind": "reynolds_number", "sign": "positive",
                    "desc": "local Reynolds number at distance x from the leading edge",
                    "range": (1.0e3, 5.0e5)},
            "Pr": dict(PRANDTL),
        },
        "assumptions": ["laminar flow over an isothermal flat plate (Re_x below about 5e5)",
                        "Pr of 0.6 or more"],
        "requires": ["flat_plate"],
        "excludes": ["turbulent"],
        "examples": [
            "What is the local Nusselt number on a flat plate in laminar flow where the local "
            "Reynolds number is 200000 and the Prandtl number is 0.7?",
            "Find the local Nusselt number at Re_x = 50000 for oil with Pr = 40 flowing over a flat "
            "plate.",
        ],
        "worked": {"inputs": {"Rex": "200000", "Pr": "0.7"}, "target": "Nux",
                   "answer": 131.83147003793232},
    },
    {
        "key": "newton_cooling",
        "name": "Newton's law of cooling",
        "equation": "q = h*A*(Ts - Tinf)",
        "symbols": {
            "q": {"kind": "heat_rate", "sign": "any", "desc": "convection heat rate from the surface"},
            "h": {"kind": "heat_transfer_coefficient", "sign": "positive",
                  "desc": "convection heat transfer coefficient", "range": (1.0, 10000.0)},
            "A": {"kind": "area", "sign": "positive", "desc": "surface area",
                  "range": (0.001, 50.0)},
            "Ts": {"kind": "temperature", "role": "surface", "sign": "positive",
                   "desc": "surface temperature", "range": (250.0, 800.0)},
            "Tinf": {"kind": "temperature", "role": "fluid", "sign": "positive",
                     "desc": "temperature of the surrounding fluid", "range": (250.0, 500.0)},
        },
        "assumptions": ["uniform surface temperature and heat transfer coefficient"],
        "examples": [
            "A surface of 2 m^2 with a surface temperature of 80 °C is cooled by surrounding air "
            "at 20 °C with a heat transfer coefficient of 25 W/(m^2*K). What is the convection "
            "heat rate?",
            "A 0.5 m^2 plate loses 400 W to air at 25 °C with h = 20 W/(m^2*K). What is the "
            "surface temperature?",
        ],
        "worked": {"inputs": {"A": "2 m^2", "Ts": "80 °C", "Tinf": "20 °C", "h": "25 W/(m^2*K)"},
                   "target": "q", "answer": 3000.0},
    },
    {
        "key": "prandtl_number",
        "name": "Prandtl number",
        "equation": "Pr = mu*cp/k",
        "symbols": {
            "Pr": {"kind": "prandtl_number", "sign": "positive", "desc": "Prandtl number"},
            "mu": {"kind": "dynamic_viscosity", "sign": "positive",
                   "desc": "dynamic viscosity of the fluid", "range": (1.0e-6, 10.0)},
            "cp": {"kind": "specific_heat_capacity", "sign": "positive",
                   "desc": "specific heat of the fluid", "range": (500.0, 15000.0)},
            "k": {"kind": "thermal_conductivity", "role": "fluid", "sign": "positive",
                  "desc": "thermal conductivity of the fluid", "range": (0.01, 100.0)},
        },
        "assumptions": ["fluid properties at the same temperature"],
        "examples": [
            "Water has a dynamic viscosity of 0.001 Pa*s, a specific heat of 4180 J/(kg*K) and a "
            "thermal conductivity of 0.6 W/(m*K). What is its Prandtl number?",
            "What is the Prandtl number of air with mu = 1.85e-5 Pa*s, cp = 1007 J/(kg*K) and "
            "k = 0.026 W/(m*K)?",
        ],
        "worked": {"inputs": {"mu": "0.001 Pa*s", "cp": "4180 J/(kg*K)", "k": "0.6 W/(m*K)"},
                   "target": "Pr", "answer": 6.966666666666667},
    },
]
