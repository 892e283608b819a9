# Natural convection: the Grashof and Rayleigh numbers. (The Churchill-Chu Nusselt number of a
# vertical plate is a procedure.)

TOPIC = "Natural convection"
FAMILY = "natural_convection"

from constants import GRAVITY

RELATIONS = [
    {
        "key": "grashof_number",
        "name": "Grashof number",
        "equation": "Gr = g*beta*(Ts - Tinf)*L^3/nu^2",
        "symbols": {
            "Gr": {"kind": "grashof_number", "sign": "any", "desc": "Grashof number"},
            "g": dict(GRAVITY),
            "beta": {"kind": "thermal_expansion_coefficient", "sign": "positive",
                     "desc": "volumetric thermal expansion coefficient of the fluid",
                     "range": (1.0e-4, 5.0e-3)},
            "Ts": {"kind": "temperature", "role": "surface", "sign": "positive",
                   "desc": "surface temperature", "range": (250.0, 600.0)},
            "Tinf": {"kind": "temperature", "role": "fluid", "sign": "positive",
                     "desc": "temperature of the surrounding fluid far from the surface", "range": (250.0, 400.0)},
            "L": {"kind": "length", "sign": "positive",
                  "desc": "characteristic length (height of a vertical surface)",
                  "range": (0.01, 10.0)},
            "nu": {"kind": "kinematic_viscosity", "sign": "positive",
                   "desc": "kinematic viscosity of the fluid", "range": (1.0e-7, 1.0e-4)},
        },
        "assumptions": ["Boussinesq approximation: density changes only through beta"],
        "requires": ["natural_convection"],
        "examples": [
            "In natural convection, a vertical plate 0.5 m high has a surface temperature of 60 °C in surrounding air at "
            "20 °C, with a thermal expansion coefficient of 0.0031 K^-1 and a kinematic viscosity "
            "of 1.7e-5 m^2/s. What is the Grashof number?",
            "Find the Grashof number for a 0.1 m cylinder at 80 °C in water at 20 °C "
            "(beta = 3e-4 K^-1, nu = 6.6e-7 m^2/s).",
        ],
        "explain": {
            "short": ("L = {val:L}, β = {val:beta}, ν = {val:nu} and T_s − T_∞ from {val:Ts} and "
                      "{val:Tinf} give Gr = {val:Gr}."),
            "standard": ("The Grashof number compares the buoyancy that drives natural convection "
                         "with viscous forces: Gr = g β (T_s − T_∞) L³/ν². With g = {val:g}, a "
                         "thermal expansion coefficient β = {val:beta}, a surface at T_s = "
                         "{val:Ts} in fluid at T_∞ = {val:Tinf}, a characteristic length L = "
                         "{val:L} and a kinematic viscosity ν = {val:nu}, the Grashof number is "
                         "Gr = {val:Gr}. On a vertical plate the flow turns turbulent once Gr Pr "
                         "passes about 10^9."),
        },
        "worked": {"inputs": {"L": "0.5 m", "Ts": "60 °C", "Tinf": "20 °C", "beta": "0.0031 K^-1",
                              "nu": "1.7e-5 m^2/s"},
                   "target": "Gr", "answer": 525962197.2318339},
    },
    {
        "key": "rayleigh_number",
        "name": "Rayleigh number",
        "equation": "Ra = Gr*Pr",
        "symbols": {
            "Ra": {"kind": "rayleigh_number", "sign": "any", "desc": "Rayleigh number"},
            "Gr": {"kind": "grashof_number", "sign": "any", "desc": "Grashof number",
                   "range": (1.0e2, 1.0e12)},
            "Pr": {"kind": "prandtl_number", "sign": "positive", "desc": "Prandtl number of the fluid",
                   "range": (0.01, 1000.0)},
        },
        "assumptions": ["Gr and Pr evaluated at the film temperature"],
        "requires": ["natural_convection"],
        "examples": [
            "For natural convection from a heated plate the Grashof number is 5e8 and the fluid's "
            "Prandtl number is 0.71. What is the Rayleigh number?",
            "What Grashof number gives a Rayleigh number of 1e9 in water with Pr = 7?",
        ],
        "explain": {
            "short": "Gr = {val:Gr} and Pr = {val:Pr} give a Rayleigh number Ra = {val:Ra}.",
            "standard": ("The Rayleigh number, Ra = Gr Pr, is the Grashof number times the "
                         "Prandtl number: it measures buoyancy against the combined damping of "
                         "viscosity and heat diffusion, and natural-convection correlations are "
                         "written in it. With Gr = {val:Gr} and Pr = {val:Pr}, the Rayleigh "
                         "number is Ra = {val:Ra}. On a vertical plate the boundary layer is "
                         "laminar below about 10^9 and turbulent above."),
        },
        "worked": {"inputs": {"Gr": "5e8", "Pr": "0.71"}, "target": "Ra", "answer": 355000000.0},
    },
]
