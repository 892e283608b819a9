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
# Incropera's range for Dittus-Boelter: Re >= 10000, 0.6 <= Pr <= 160 and L/D >= 10.
DITTUS_BOELTER = ["fully developed turbulent flow in a smooth pipe or tube, Re >= 10000",
                  "0.6 <= Pr <= 160, in a pipe at least 10 diameters long"]
DITTUS_BOELTER_LIMITS = ["Re >= 10000", "0.6 <= Pr <= 160"]
# Not for flow over a plate, across a cylinder or around a sphere.
DITTUS_BOELTER_EXCLUDES = ["laminar", "flat_plate", "cross_flow_cylinder", "spherical"]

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
        "assumptions": ["laminar flow over an isothermal flat plate, ReL < 5*10^5", "Pr >= 0.6"],
        "limits": ["ReL < 5*10^5", "Pr >= 0.6"],
        "requires": ["flat_plate"],
        "excludes": ["turbulent"],
        "examples": [
            "Air with a Prandtl number of 0.7 flows over a flat plate in laminar flow with a "
            "Reynolds number of 100000 based on the plate length. What is the average Nusselt "
            "number?",
            "What is the mean Nusselt number for laminar flow of water (Pr = 6) along a plate with "
            "Re_L = 200000?",
        ],
        "conditions": [
            "laminar flow over an isothermal flat plate, $ReL < 5*10^5$",
            "$Pr >= 0.6$",
        ],
        "explain": {
            "short": ("Laminar flow with Re_L = {val:ReL} and Pr = {val:Pr} gives an average Nu = "
                      "{val:Nu}."),
            "standard": ("For laminar flow over an isothermal flat plate the boundary-layer "
                         "solution gives the average Nusselt number over the length L as Nu = "
                         "0.664 Re_L^0.5 Pr^(1/3), twice the local value at the trailing edge. "
                         "With the Reynolds number based on the plate length Re_L = {val:ReL} and "
                         "the Prandtl number Pr = {val:Pr}, the average Nusselt number is Nu = "
                         "{val:Nu}. The mean heat transfer coefficient is Nu times the fluid "
                         "conductivity divided by L."),
        },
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
        "assumptions": DITTUS_BOELTER + ["the fluid is cooled: exponent n = 0.3 on Pr"],
        "limits": DITTUS_BOELTER_LIMITS,
        "requires": ["cooled_fluid", "pipe"],
        "excludes": ["heated_fluid"] + DITTUS_BOELTER_EXCLUDES,
        "examples": [
            "Oil with a Prandtl number of 10 is cooled in turbulent pipe flow at a Reynolds number"
            " of 20000. What is the Nusselt number from the Dittus-Boelter equation?",
            "Hot water (Pr = 3) is cooled while flowing through a tube at Re = 60000. What is the "
            "Nusselt number from the Dittus-Boelter equation?",
        ],
        "conditions": [
            "fully developed turbulent flow in a smooth pipe, $Re >= 10000$",
            "$0.6 <= Pr <= 160$ and $L/D >= 10$",
            "the fluid is cooled (exponent 0.3 on Pr)",
        ],
        "explain": {
            "short": ("A cooled fluid at Re = {val:Re} and Pr = {val:Pr} has Nu = {val:Nu} "
                      "(Dittus-Boelter)."),
            "standard": ("The Dittus-Boelter correlation gives the Nusselt number of fully "
                         "developed turbulent flow in a smooth pipe as Nu = 0.023 Re^0.8 Pr^n, "
                         "with n = 0.3 when the fluid is cooled. With the Reynolds number Re = "
                         "{val:Re} and the Prandtl number Pr = {val:Pr}, the Nusselt number is Nu "
                         "= {val:Nu}. It is good to about 25 % for moderate temperature "
                         "differences; the Gnielinski correlation is more accurate."),
        },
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
        "assumptions": DITTUS_BOELTER + ["the fluid is heated: exponent n = 0.4 on Pr"],
        "limits": DITTUS_BOELTER_LIMITS,
        "requires": ["heated_fluid", "pipe"],
        "excludes": ["cooled_fluid"] + DITTUS_BOELTER_EXCLUDES,
        "examples": [
            "Water with a Prandtl number of 5 is heated in fully developed turbulent pipe flow at a "
            "Reynolds number of 50000. What is the Nusselt number from the Dittus-Boelter equation?",
            "Air (Pr = 0.7) is heated in a duct at Re = 30000. Estimate the Nusselt number with "
            "Dittus-Boelter.",
        ],
        "conditions": [
            "fully developed turbulent flow in a smooth pipe, $Re >= 10000$",
            "$0.6 <= Pr <= 160$ and $L/D >= 10$",
            "the fluid is heated (exponent 0.4 on Pr)",
        ],
        "explain": {
            "short": ("A heated fluid at Re = {val:Re} and Pr = {val:Pr} has Nu = {val:Nu} "
                      "(Dittus-Boelter)."),
            "standard": ("The Dittus-Boelter correlation gives the Nusselt number of fully "
                         "developed turbulent flow in a smooth pipe as Nu = 0.023 Re^0.8 Pr^n, "
                         "with n = 0.4 when the fluid is heated. With the Reynolds number Re = "
                         "{val:Re} and the Prandtl number Pr = {val:Pr}, the Nusselt number is Nu "
                         "= {val:Nu}. It is good to about 25 % for moderate temperature "
                         "differences; the Gnielinski correlation is more accurate."),
        },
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
                  "desc": "characteristic length (plate length L or diameter D)",
                  "range": (0.001, 10.0)},
        },
        "assumptions": ["the Nusselt number and the fluid conductivity belong to the same "
                        "characteristic length"],
        "requires": ["nusselt"],
        "examples": [
            "The Nusselt number is 100 for air with a thermal conductivity of 0.026 W/(m*K) flowing "
            "over a plate of characteristic length 0.5 m. What is the heat transfer coefficient?",
            "A tube of diameter 0.02 m has Nu = 250 with water of conductivity 0.6 W/(m*K); find h.",
        ],
        "explain": {
            "short": "Nu = {val:Nu} with k = {val:k} over L = {val:L} gives h = {val:h}.",
            "standard": ("The Nusselt number is the convection heat transfer coefficient made "
                         "dimensionless with the fluid's conductivity and a characteristic "
                         "length, Nu = h L/k; correlations give Nu, and this relation turns it "
                         "back into h = Nu k/L. With Nu = {val:Nu}, a fluid thermal conductivity "
                         "k = {val:k} and a characteristic length L = {val:L}, the heat transfer "
                         "coefficient is h = {val:h}. Nu and L must belong to the same length "
                         "(plate length, pipe diameter)."),
        },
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
        "assumptions": ["laminar flow over an isothermal flat plate, Rex < 5*10^5", "Pr >= 0.6"],
        "limits": ["Rex < 5*10^5", "Pr >= 0.6"],
        "requires": ["flat_plate"],
        "excludes": ["turbulent"],
        "examples": [
            "What is the local Nusselt number on a flat plate in laminar flow where the local "
            "Reynolds number is 200000 and the Prandtl number is 0.7?",
            "Find the local Nusselt number at Re_x = 50000 for oil with Pr = 40 flowing over a flat "
            "plate.",
        ],
        "conditions": [
            "laminar flow over an isothermal flat plate, $Rex < 5*10^5$",
            "$Pr >= 0.6$",
        ],
        "explain": {
            "short": ("Laminar flow with Re_x = {val:Rex} and Pr = {val:Pr} gives a local Nu_x = "
                      "{val:Nux}."),
            "standard": ("On an isothermal flat plate in laminar flow the local Nusselt number at "
                         "a distance x from the leading edge is Nu_x = 0.332 Re_x^0.5 Pr^(1/3). "
                         "The heat transfer coefficient falls as the boundary layer thickens "
                         "downstream. With the local Reynolds number Re_x = {val:Rex} and the "
                         "Prandtl number Pr = {val:Pr}, the local Nusselt number is Nu_x = "
                         "{val:Nux}."),
        },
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
        "explain": {
            "short": ("A surface A = {val:A} at {val:Ts} in fluid at {val:Tinf} with h = {val:h} "
                      "loses q = {val:q}."),
            "standard": ("Newton's law of cooling writes the convection heat rate from a surface "
                         "as proportional to its area and to the difference between the surface "
                         "temperature and the fluid temperature far away: q = h A (T_s − T_∞). "
                         "With a heat transfer coefficient h = {val:h}, an area A = {val:A}, a "
                         "surface temperature T_s = {val:Ts} and a fluid temperature T_∞ = "
                         "{val:Tinf}, the heat rate from the surface is q = {val:q}. All the "
                         "physics of the flow is in h."),
        },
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
        "explain": {
            "short": ("μ = {val:mu}, c_p = {val:cp} and k = {val:k} give a Prandtl number Pr = "
                      "{val:Pr}."),
            "standard": ("The Prandtl number compares how fast momentum and heat diffuse in a "
                         "fluid: Pr = μ c_p/k, the kinematic viscosity over the thermal "
                         "diffusivity. It fixes the relative thickness of the velocity and "
                         "thermal boundary layers. With a dynamic viscosity μ = {val:mu}, a "
                         "specific heat c_p = {val:cp} and a thermal conductivity k = {val:k}, "
                         "the Prandtl number is Pr = {val:Pr}. Gases are near 0.7, water about 7 "
                         "at room temperature, oils in the hundreds."),
        },
        "worked": {"inputs": {"mu": "0.001 Pa*s", "cp": "4180 J/(kg*K)", "k": "0.6 W/(m*K)"},
                   "target": "Pr", "answer": 6.966666666666667},
    },
]
