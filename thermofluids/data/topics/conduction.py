# Conduction: steady one-dimensional conduction through walls, cylinders and spheres.

TOPIC = "Conduction"
FAMILY = "conduction"

STEADY = "steady one-dimensional conduction with constant thermal conductivity"
SHELL = "a wall between an inner and a larger outer radius, r2 > r1"

CONDUCTIVITY = {"kind": "thermal_conductivity", "sign": "positive",
                "desc": "thermal conductivity of the wall material", "range": (0.02, 400.0)}
INNER_TEMPERATURE = {"kind": "temperature", "role": "inner", "sign": "positive",
                     "desc": "temperature of the inner surface", "range": (280.0, 700.0)}
OUTER_TEMPERATURE = {"kind": "temperature", "role": "outer", "sign": "positive",
                     "desc": "temperature of the outer surface", "range": (250.0, 600.0)}
INNER_RADIUS = {"kind": "radius", "role": "inner", "sign": "positive", "desc": "inner radius",
                "range": (0.005, 0.2)}
OUTER_RADIUS = {"kind": "radius", "role": "outer", "sign": "positive", "desc": "outer radius",
                "range": (0.25, 1.0)}
HEAT_RATE = {"kind": "heat_rate", "sign": "any", "desc": "heat rate through the wall"}

RELATIONS = [
    {
        "key": "critical_insulation_radius",
        "name": "Critical radius of insulation for a cylinder",
        "equation": "r = k/h",
        "symbols": {
            "r": {"kind": "radius", "sign": "positive", "desc": "critical radius of insulation"},
            "k": {"kind": "thermal_conductivity", "sign": "positive",
                  "desc": "thermal conductivity of the insulation", "range": (0.01, 2.0)},
            "h": {"kind": "heat_transfer_coefficient", "sign": "positive",
                  "desc": "convection heat transfer coefficient outside the insulation",
                  "range": (2.0, 200.0)},
        },
        "assumptions": ["cylindrical layer of insulation on a long pipe or wire",
                        STEADY, "uniform outside heat transfer coefficient, radiation neglected"],
        "requires": ["critical_insulation"],
        "excludes": ["spherical"],
        "examples": [
            "Insulation with a thermal conductivity of 0.05 W/(m*K) covers a pipe in air with a "
            "convection coefficient of 10 W/(m^2*K). What is the critical radius of insulation?",
            "What is the critical insulation radius for a wire insulated with rubber "
            "(k = 0.13 W/(m*K)) in air where h = 15 W/(m^2*K)?",
        ],
        "explain": {
            "short": ("Insulation of k = {val:k} in air with h = {val:h} has a critical radius r "
                      "= {val:r}."),
            "standard": ("Adding insulation to a pipe or wire raises the conduction resistance "
                         "but also the outer surface area, which lowers the convection "
                         "resistance. Their sum is smallest, and the heat loss largest, at the "
                         "critical radius r = k/h. With an insulation conductivity k = {val:k} "
                         "and an outside heat transfer coefficient h = {val:h}, the critical "
                         "radius is r = {val:r}. Insulation on a pipe smaller than this increases "
                         "the heat loss until its outer radius passes r."),
        },
        "worked": {"inputs": {"k": "0.05 W/(m*K)", "h": "10 W/(m^2*K)"}, "target": "r",
                   "answer": 0.005},
    },
    {
        "key": "plane_wall_conduction",
        "name": "Heat conduction through a plane wall",
        "equation": "q = k*A*(T1 - T2)/L",
        "symbols": {
            "q": dict(HEAT_RATE),
            "k": dict(CONDUCTIVITY),
            "A": {"kind": "area", "sign": "positive", "desc": "area of the wall",
                  "range": (0.01, 100.0)},
            "T1": dict(INNER_TEMPERATURE, desc="temperature of the inner face"),
            "T2": dict(OUTER_TEMPERATURE, desc="temperature of the outer face"),
            "L": {"kind": "thickness", "sign": "positive", "desc": "thickness of the wall",
                  "range": (0.001, 1.0)},
        },
        "assumptions": [STEADY, "no heat generation inside the wall"],
        "excludes": ["cylindrical", "spherical"],
        "examples": [
            "A brick wall 0.2 m thick and 10 m^2 in area, with a thermal conductivity of 0.7 "
            "W/(m*K), has its inner face at 25 °C and its outer face at 5 °C. What is the heat "
            "rate through the wall?",
            "How thick must a wall of conductivity 0.04 W/(m*K) be to pass only 50 W through 5 m^2"
            " with its inner face at 20 °C and its outer face at 0 °C?",
        ],
        "explain": {
            "short": ("A wall of k = {val:k}, A = {val:A} and L = {val:L} between {val:T1} and "
                      "{val:T2} conducts q = {val:q}."),
            "standard": ("Fourier's law for steady one-dimensional conduction through a plane "
                         "wall gives a linear temperature profile and the heat rate q = k A (T_1 "
                         "− T_2)/L. The wall has a thermal conductivity k = {val:k}, an area A = "
                         "{val:A} and a thickness L = {val:L}; its faces are at T_1 = {val:T1} "
                         "and T_2 = {val:T2}. The heat rate through it is q = {val:q}, flowing "
                         "from the warmer face to the colder one. L/(k A) is the wall's thermal "
                         "resistance."),
        },
        "worked": {"inputs": {"L": "0.2 m", "A": "10 m^2", "k": "0.7 W/(m*K)", "T1": "25 °C",
                              "T2": "5 °C"},
                   "target": "q", "answer": 700.0},
    },
    {
        "key": "overall_heat_rate",
        "name": "Heat rate from the overall heat transfer coefficient",
        "equation": "q = U*A*dT",
        "symbols": {
            "q": {"kind": "heat_rate", "sign": "any", "desc": "heat rate between the two fluids"},
            "U": {"kind": "overall_heat_transfer_coefficient", "sign": "positive",
                  "desc": "overall heat transfer coefficient", "range": (0.1, 5000.0)},
            "A": {"kind": "area", "sign": "positive", "desc": "heat transfer area",
                  "range": (0.01, 500.0)},
            "dT": {"kind": "temperature_difference", "sign": "any",
                   "desc": "temperature difference between the two fluids (the log-mean one, LMTD, in an exchanger)",
                   "range": (-80.0, 150.0)},
        },
        "assumptions": ["steady heat transfer", "uniform overall heat transfer coefficient"],
        # Without the overall coefficient named, a convection coefficient and an absolute
        # temperature would read as U and dT.
        "requires": ["overall"],
        "examples": [
            "A wall of 20 m^2 has an overall heat transfer coefficient of 0.5 W/(m^2*K) with a "
            "temperature difference of 30 K between the inside and outside air. What is the heat "
            "rate?",
            "What overall heat transfer coefficient lets 2 kW pass through 40 m^2 with a 25 K "
            "temperature difference?",
        ],
        "explain": {
            "short": ("With U = {val:U} over A = {val:A} and ΔT = {val:dT} the heat rate is q = "
                      "{val:q}."),
            "standard": ("The overall heat transfer coefficient U gathers every resistance "
                         "between two fluids (convection on both sides, conduction through the "
                         "wall) into one conductance per unit area, so the heat rate is q = U A "
                         "ΔT. With U = {val:U}, an area A = {val:A} and a temperature difference "
                         "ΔT = {val:dT} between the two fluids, the heat rate is q = {val:q}. The "
                         "same form sizes a building envelope or, with a mean temperature "
                         "difference, a heat exchanger."),
        },
        "worked": {"inputs": {"A": "20 m^2", "U": "0.5 W/(m^2*K)", "dT": "30 K"}, "target": "q",
                   "answer": 300.0},
    },
    {
        "key": "wall_generation_max_temperature",
        "name": "Maximum temperature of a plane wall with heat generation",
        "equation": "Tmax = Ts + q*L^2/(2*k)",
        "symbols": {
            "Tmax": {"kind": "temperature", "role": "maximum", "sign": "positive",
                     "desc": "maximum temperature, at the mid-plane"},
            "Ts": {"kind": "temperature", "role": "surface", "sign": "positive",
                   "desc": "temperature of both faces", "range": (270.0, 600.0)},
            "q": {"kind": "volumetric_heat_generation", "sign": "positive",
                  "desc": "heat generated per unit volume", "range": (1.0e3, 1.0e8)},
            "L": {"kind": "thickness", "role": "half", "sign": "positive",
                  "desc": "half-thickness of the wall", "range": (0.001, 0.2)},
            "k": dict(CONDUCTIVITY, range=(1.0, 400.0)),
        },
        "assumptions": [STEADY, "uniform heat generation",
                        "both faces held at the same temperature (symmetric wall)",
                        "L is the half-thickness: half the thickness of the wall"],
        "requires": ["heat_generation", "half_thickness"],
        "excludes": ["cylindrical", "spherical"],
        "examples": [
            "A plane wall of half-thickness 0.05 m with a thermal conductivity of 20 W/(m*K) "
            "generates 1e6 W/m^3 of heat and both faces are at 100 °C. What is the maximum "
            "temperature in the wall?",
            "A plane wall of half-thickness 2 cm (k = 15 W/(m*K)) has a surface temperature of 20 "
            "°C on both faces and a maximum temperature of 70 °C. What is the heat generation "
            "rate?",
        ],
        "explain": {
            "short": ("A wall generating q = {val:q} with L = {val:L}, k = {val:k} and faces at "
                      "{val:Ts} peaks at {val:Tmax}."),
            "standard": ("Uniform heat generation inside a plane wall whose two faces are held at "
                         "the same temperature gives a parabolic temperature profile with its "
                         "maximum in the mid-plane: T_max = T_s + q L²/(2 k), where L is the "
                         "half-thickness. With a generation rate q = {val:q}, a half-thickness L "
                         "= {val:L}, a conductivity k = {val:k} and surface temperature T_s = "
                         "{val:Ts}, the maximum temperature is T_max = {val:Tmax}. Fuel elements "
                         "and resistance heaters are checked this way."),
        },
        "worked": {"inputs": {"L": "0.05 m", "k": "20 W/(m*K)", "q": "1e6 W/m^3", "Ts": "100 °C"},
                   "target": "Tmax", "answer": 435.65},
    },
    {
        "key": "overall_u_plane_wall",
        "name": "Overall heat transfer coefficient of a plane wall between two fluids",
        "equation": "U = 1/(1/h1 + L/k + 1/h2)",
        "symbols": {
            "U": {"kind": "overall_heat_transfer_coefficient", "sign": "positive",
                  "desc": "overall heat transfer coefficient"},
            "h1": {"kind": "heat_transfer_coefficient", "sign": "positive",
                   "desc": "heat transfer coefficient on the inside", "range": (2.0, 5000.0)},
            "L": {"kind": "thickness", "sign": "positive", "desc": "thickness of the wall",
                  "range": (0.001, 0.5)},
            "k": dict(CONDUCTIVITY),
            "h2": {"kind": "heat_transfer_coefficient", "sign": "positive",
                   "desc": "heat transfer coefficient on the outside", "range": (2.0, 5000.0)},
        },
        "assumptions": [STEADY, "thermal resistances in series: convection, conduction, convection",
                        "radiation and contact resistance neglected"],
        "requires": ["overall"],
        "excludes": ["cylindrical", "spherical"],
        "examples": [
            "A wall 0.2 m thick with a thermal conductivity of 1 W/(m*K) has an inside heat "
            "transfer coefficient of 10 W/(m^2*K) and an outside heat transfer coefficient of 20 "
            "W/(m^2*K). What is the overall heat transfer coefficient?",
            "Find U, the overall heat transfer coefficient, for a 5 mm glass pane (k = 0.8 "
            "W/(m*K)) with h = 10 W/(m^2*K) inside and h = 25 W/(m^2*K) outside.",
        ],
        "explain": {
            "short": ("A wall L = {val:L} of k = {val:k} with h_1 = {val:h1} and h_2 = {val:h2} "
                      "has U = {val:U}."),
            "standard": ("Between two fluids a plane wall puts three resistances per unit area in "
                         "series: convection on the inside, 1/h_1, conduction through the wall, "
                         "L/k, and convection on the outside, 1/h_2. The overall coefficient is "
                         "the inverse of their sum. With h_1 = {val:h1}, a wall of thickness L = "
                         "{val:L} and conductivity k = {val:k}, and h_2 = {val:h2}, the overall "
                         "heat transfer coefficient is U = {val:U}. The largest resistance "
                         "dominates U."),
        },
        "worked": {"inputs": {"L": "0.2 m", "k": "1 W/(m*K)", "h1": "10 W/(m^2*K)",
                              "h2": "20 W/(m^2*K)"},
                   "target": "U", "answer": 2.857142857142857},
    },
    {
        "key": "cylinder_conduction",
        "name": "Heat conduction through a cylindrical wall",
        "equation": "q = 2*pi*L*k*(T1 - T2)/ln(r2/r1)",
        "symbols": {
            "q": dict(HEAT_RATE, desc="heat rate through the cylinder wall"),
            "k": dict(CONDUCTIVITY),
            "T1": dict(INNER_TEMPERATURE),
            "T2": dict(OUTER_TEMPERATURE),
            "r1": dict(INNER_RADIUS),
            "r2": dict(OUTER_RADIUS),
            "L": {"kind": "length", "sign": "positive", "desc": "length of the cylinder",
                  "range": (0.1, 100.0)},
        },
        "assumptions": [STEADY + ", radially outward", "long cylinder: end effects neglected",
                        SHELL],
        "limits": ["r2 > r1"],
        "excludes": ["spherical"],
        "examples": [
            "A pipe 2 m long has an inner radius of 0.05 m, an outer radius of 0.06 m and a thermal "
            "conductivity of 15 W/(m*K). Its inner surface is at 120 °C and its outer surface at "
            "100 °C. What is the heat rate through the pipe wall?",
            "What is the outer surface temperature of a cylindrical shell (r1 = 2 cm, r2 = 5 cm, "
            "k = 0.5 W/(m*K), length 1 m) losing 200 W with its inner surface at 150 °C?",
        ],
        "explain": {
            "short": ("A tube of L = {val:L}, r_1 = {val:r1}, r_2 = {val:r2} and k = {val:k} "
                      "conducts q = {val:q}."),
            "standard": ("In a long cylindrical wall the heat flows radially through ever larger "
                         "areas, so the temperature falls logarithmically with radius and the "
                         "heat rate is q = 2π L k (T_1 − T_2)/ln(r_2/r_1). The tube is L = "
                         "{val:L} long with inner radius r_1 = {val:r1}, outer radius r_2 = "
                         "{val:r2} and conductivity k = {val:k}; its surfaces are at T_1 = "
                         "{val:T1} and T_2 = {val:T2}. The heat rate through the wall is q = "
                         "{val:q}."),
        },
        "worked": {"inputs": {"L": "2 m", "r1": "0.05 m", "r2": "0.06 m", "k": "15 W/(m*K)",
                              "T1": "120 °C", "T2": "100 °C"},
                   "target": "q", "answer": 20677.265215370047},
    },
    {
        "key": "sphere_conduction",
        "name": "Heat conduction through a spherical shell",
        "equation": "q = 4*pi*k*(T1 - T2)/(1/r1 - 1/r2)",
        "symbols": {
            "q": dict(HEAT_RATE, desc="heat rate through the spherical shell"),
            "k": dict(CONDUCTIVITY),
            "T1": dict(INNER_TEMPERATURE),
            "T2": dict(OUTER_TEMPERATURE),
            "r1": dict(INNER_RADIUS),
            "r2": dict(OUTER_RADIUS),
        },
        "assumptions": [STEADY + ", radially outward", SHELL],
        "limits": ["r2 > r1"],
        # A pipe without its length would otherwise read as a spherical shell.
        "excludes": ["cylindrical"],
        "examples": [
            "A spherical shell has an inner radius of 0.1 m, an outer radius of 0.2 m and a "
            "thermal conductivity of 0.5 W/(m*K). Its inner surface is at 80 °C and its outer "
            "surface at 20 °C. What is the heat rate?",
            "How much heat is lost through a spherical tank wall with an inner radius of 1 m and "
            "an outer radius of 1.1 m, k = 0.05 W/(m*K), inside at -196 °C and outside at 20 °C?",
        ],
        "explain": {
            "short": ("A shell with r_1 = {val:r1}, r_2 = {val:r2} and k = {val:k} conducts q = "
                      "{val:q}."),
            "standard": ("Steady radial conduction through a spherical shell has the thermal "
                         "resistance (1/r_1 − 1/r_2)/(4π k), so the heat rate is q = 4π k (T_1 − "
                         "T_2)/(1/r_1 − 1/r_2). The shell has an inner radius r_1 = {val:r1}, an "
                         "outer radius r_2 = {val:r2} and a conductivity k = {val:k}, with its "
                         "surfaces at T_1 = {val:T1} and T_2 = {val:T2}. The heat rate through it "
                         "is q = {val:q}."),
        },
        "worked": {"inputs": {"r1": "0.1 m", "r2": "0.2 m", "k": "0.5 W/(m*K)", "T1": "80 °C",
                              "T2": "20 °C"},
                   "target": "q", "answer": 75.39822368615503},
    },
    {
        "key": "thermal_diffusivity",
        "name": "Thermal diffusivity",
        "equation": "alpha = k/(rho*cp)",
        "symbols": {
            "alpha": {"kind": "thermal_diffusivity", "sign": "positive",
                      "desc": "thermal diffusivity"},
            "k": {"kind": "thermal_conductivity", "sign": "positive",
                  "desc": "thermal conductivity of the material", "range": (0.02, 430.0)},
            "rho": {"kind": "density", "sign": "positive", "desc": "density of the material",
                    "range": (1.0, 20000.0)},
            "cp": {"kind": "specific_heat_capacity", "sign": "positive",
                   "desc": "specific heat of the material", "range": (100.0, 5000.0)},
        },
        "assumptions": ["properties taken at the mean temperature"],
        "examples": [
            "Copper has a thermal conductivity of 401 W/(m*K), a density of 8933 kg/m^3 and a "
            "specific heat of 385 J/(kg*K). What is its thermal diffusivity?",
            "What is the thermal diffusivity of water with k = 0.6 W/(m*K), density 997 kg/m^3 and "
            "cp = 4180 J/(kg*K)?",
        ],
        "explain": {
            "short": ("k = {val:k}, ρ = {val:rho} and c_p = {val:cp} give a thermal diffusivity α "
                      "= {val:alpha}."),
            "standard": ("Thermal diffusivity compares how well a material conducts heat with how "
                         "much heat it stores: α = k/(ρ c_p). It sets the pace of transient "
                         "conduction, a temperature change spreading over a distance of about √(α "
                         "t) in a time t. With a conductivity k = {val:k}, a density ρ = "
                         "{val:rho} and a specific heat c_p = {val:cp}, the diffusivity is α = "
                         "{val:alpha}. Metals have high values; insulators and water low ones."),
        },
        "worked": {"inputs": {"k": "401 W/(m*K)", "rho": "8933 kg/m^3", "cp": "385 J/(kg*K)"},
                   "target": "alpha", "answer": 0.00011659671348465706},
    },
]
