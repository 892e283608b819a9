# Fluid dynamics: Bernoulli's equation, continuity, dynamic pressure and draining tanks.

TOPIC = "Fluid dynamics"
FAMILY = "fluid_dynamics"

from constants import GRAVITY

INCOMPRESSIBLE = "steady incompressible flow"

RELATIONS = [
    {
        "key": "bernoulli_horizontal",
        "name": "Bernoulli's equation along a horizontal streamline",
        "equation": "P2 = P1 + 0.5*rho*(v1^2 - v2^2)",
        "symbols": {
            "P2": {"kind": "pressure", "role": "downstream", "sign": "any",
                   "desc": "pressure at the second point"},
            "P1": {"kind": "pressure", "role": "upstream", "sign": "any",
                   "desc": "pressure at the first point", "range": (1.0e5, 1.0e6)},
            "rho": {"kind": "density", "sign": "positive", "desc": "density of the fluid",
                    "range": (500.0, 1500.0)},
            "v1": {"kind": "speed", "role": "upstream", "sign": "nonnegative",
                   "desc": "flow speed at the first point", "range": (0.1, 10.0)},
            "v2": {"kind": "speed", "role": "downstream", "sign": "nonnegative",
                   "desc": "flow speed at the second point", "range": (0.1, 10.0)},
        },
        "assumptions": [INCOMPRESSIBLE + " without friction along a streamline",
                        "both points at the same height"],
        "examples": [
            "Water of density 1000 kg/m^3 flows along a horizontal pipe. The upstream pressure is "
            "200 kPa, the upstream speed is 2 m/s and the downstream speed is 5 m/s. What is the "
            "downstream pressure?",
            "In a horizontal venturi carrying water of density 1000 kg/m^3, the upstream pressure "
            "is 150 kPa, the throat pressure is 120 kPa and the upstream speed is 3 m/s. What is "
            "the throat velocity?",
        ],
        "explain": {
            "short": ("Speeding from v_1 = {val:v1} to v_2 = {val:v2} in ρ = {val:rho}, P_1 = "
                      "{val:P1} becomes P_2 = {val:P2}."),
            "standard": ("Along a streamline of steady, incompressible, frictionless flow the sum "
                         "of static pressure and dynamic pressure stays constant when the height "
                         "does not change: P_1 + ½ ρ v_1² = P_2 + ½ ρ v_2². Where the flow speeds "
                         "up the pressure falls. With a density ρ = {val:rho}, a pressure P_1 = "
                         "{val:P1} and a speed v_1 = {val:v1} at the first point and a speed v_2 "
                         "= {val:v2} at the second, the pressure there is P_2 = {val:P2}."),
        },
        "worked": {"inputs": {"rho": "1000 kg/m^3", "P1": "200 kPa", "v1": "2 m/s", "v2": "5 m/s"},
                   "target": "P2", "answer": 189500.0},
    },
    {
        "key": "continuity_speed",
        "name": "Flow speed after a change of pipe diameter (continuity)",
        "equation": "v2 = v1*(D1/D2)^2",
        "symbols": {
            "v2": {"kind": "speed", "role": "outlet", "sign": "positive",
                   "desc": "mean flow speed in the outlet section"},
            "v1": {"kind": "speed", "role": "inlet", "sign": "positive",
                   "desc": "mean flow speed in the inlet section", "range": (0.05, 20.0)},
            "D1": {"kind": "diameter", "role": "inlet", "sign": "positive",
                   "desc": "diameter of the inlet section", "range": (0.005, 2.0)},
            "D2": {"kind": "diameter", "role": "outlet", "sign": "positive",
                   "desc": "diameter of the outlet section", "range": (0.005, 2.0)},
        },
        "assumptions": [INCOMPRESSIBLE + " filling circular sections"],
        "examples": [
            "Water flows at 2 m/s through an inlet section of diameter 0.1 m; the outlet section "
            "has a diameter of 0.05 m. What is the outlet flow speed?",
            "Water enters at an inlet velocity of 4 m/s through an inlet diameter of 50 mm and "
            "leaves at an outlet velocity of 1 m/s. What outlet diameter is needed?",
        ],
        "explain": {
            "short": ("Flow at v_1 = {val:v1} through D_1 = {val:D1} into D_2 = {val:D2} moves at "
                      "v_2 = {val:v2}."),
            "standard": ("In steady incompressible flow the volume flow rate is the same through "
                         "every section of a pipe, so the speed varies inversely with the area, "
                         "and for circular sections with the square of the diameter: v_2 = v_1 "
                         "(D_1/D_2)². With a speed v_1 = {val:v1} in a section of diameter D_1 = "
                         "{val:D1} leading to a section of diameter D_2 = {val:D2}, the speed "
                         "there is v_2 = {val:v2}."),
        },
        "worked": {"inputs": {"v1": "2 m/s", "D1": "0.1 m", "D2": "0.05 m"}, "target": "v2",
                   "answer": 8.0},
    },
    {
        "key": "dynamic_pressure",
        "name": "Dynamic pressure of a flow",
        "equation": "q = 0.5*rho*v^2",
        "symbols": {
            "q": {"kind": "pressure", "role": "dynamic", "sign": "positive",
                  "desc": "dynamic pressure"},
            "rho": {"kind": "density", "sign": "positive", "desc": "density of the fluid",
                    "range": (0.1, 1500.0)},
            "v": {"kind": "speed", "sign": "positive", "desc": "flow speed", "range": (0.1, 300.0)},
        },
        "assumptions": ["a definition: the kinetic energy of the flow per unit volume"],
        "examples": [
            "Air of density 1.2 kg/m^3 moves at 20 m/s. What is the dynamic pressure?",
            "At what speed does air of density 1.225 kg/m^3 have a dynamic pressure of 1 kPa?",
        ],
        "explain": {
            "short": ("Fluid of ρ = {val:rho} moving at v = {val:v} has a dynamic pressure q = "
                      "{val:q}."),
            "standard": ("The dynamic pressure is the kinetic energy of the flow per unit volume, "
                         "q = ½ ρ v². It is the pressure rise at a stagnation point in "
                         "incompressible flow and the scale of aerodynamic forces and pressure "
                         "coefficients. With a density ρ = {val:rho} and a speed v = {val:v}, the "
                         "dynamic pressure is q = {val:q}. For a gas above about Mach 0.3 "
                         "compressibility makes the stagnation pressure rise larger than q."),
        },
        "worked": {"inputs": {"rho": "1.2 kg/m^3", "v": "20 m/s"}, "target": "q", "answer": 240.0},
    },
    {
        "key": "torricelli_efflux",
        "name": "Efflux speed from a tank (Torricelli)",
        "equation": "v = sqrt(2*g*h)",
        "symbols": {
            "v": {"kind": "speed", "sign": "positive", "desc": "speed of the jet leaving the opening"},
            "g": dict(GRAVITY),
            "h": {"kind": "height", "sign": "positive",
                  "desc": ("height of the free surface above the opening (the depth of the opening, "
                           "how deep it lies below the surface)"),
                  "range": (0.01, 100.0)},
        },
        "assumptions": ["large open tank: the free surface falls slowly",
                        "frictionless flow, jet and free surface at the same pressure"],
        "examples": [
            "Water drains from a tank through a small opening 3 m below the free surface. What is "
            "the speed of the jet?",
            "How high must the water level stand above an opening for the jet to leave at 10 m/s?",
        ],
        "explain": {
            "short": "An opening h = {val:h} below the free surface gives a jet speed v = {val:v}.",
            "standard": ("Torricelli's law follows from Bernoulli's equation between the free "
                         "surface of a large tank, where the fluid is nearly at rest, and a jet "
                         "leaving an opening a height h lower, both at atmospheric pressure: the "
                         "jet has the speed an object gains falling freely through h, v = √(2 g "
                         "h). With h = {val:h} and g = {val:g}, the jet speed is v = {val:v}. "
                         "Friction and the contraction of the jet make the real discharge a "
                         "little smaller."),
        },
        "worked": {"inputs": {"h": "3 m"}, "target": "v", "answer": 7.6707170460133645},
    },
]
