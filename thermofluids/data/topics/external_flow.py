# External flow: drag and lift on bodies, and creeping (Stokes) flow around small spheres.

TOPIC = "External flow"
FAMILY = "external_flow"

from constants import GRAVITY

FLUID_DENSITY = {"kind": "density", "role": "fluid", "sign": "positive",
                 "desc": "density of the fluid", "range": (0.1, 1500.0)}
BODY_SPEED = {"kind": "speed", "sign": "nonnegative",
              "desc": "speed of the body relative to the fluid", "range": (0.5, 300.0)}
VISCOSITY = {"kind": "dynamic_viscosity", "sign": "positive",
             "desc": "dynamic viscosity of the fluid", "range": (1.0e-5, 2.0)}
STOKES = ["creeping (Stokes) flow around a rigid sphere: Reynolds number below about 1"]
# The settling relation holds every quantity of the Reynolds number rho_f*v*D/mu, so it checks it.
SETTLING_REYNOLDS = "-1 < rho_f*v*D/mu < 1"

RELATIONS = [
    {
        "key": "drag_force",
        "name": "Drag force on a body",
        "equation": "FD = 0.5*rho*v^2*CD*A",
        "symbols": {
            "FD": {"kind": "force", "sign": "positive", "desc": "drag force"},
            "rho": dict(FLUID_DENSITY),
            "v": dict(BODY_SPEED),
            "CD": {"kind": "drag_coefficient", "sign": "positive", "desc": "drag coefficient",
                   "range": (0.01, 2.0)},
            "A": {"kind": "area", "sign": "positive", "desc": "frontal (reference) area",
                  "range": (0.001, 50.0)},
        },
        "assumptions": ["the drag coefficient belongs to the reference area used"],
        "excludes": ["stokes"],
        "examples": [
            "A car with a drag coefficient of 0.3 and a frontal area of 2.2 m^2 drives at 30 m/s "
            "through air of density 1.2 kg/m^3. What is the drag force?",
            "A body with a frontal area of 1.5 m^2 feels a drag force of 500 N at 40 m/s in air of"
            " density 1.2 kg/m^3. What is its drag coefficient?",
        ],
        "explain": {
            "short": ("A body with C_D = {val:CD} and A = {val:A} at v = {val:v} in ρ = {val:rho} "
                      "has drag F_D = {val:FD}."),
            "standard": ("The drag force on a body is its drag coefficient times the dynamic "
                         "pressure ½ ρ v² times a reference area: F_D = 0.5 ρ v² C_D A. With a "
                         "fluid density ρ = {val:rho}, a speed v = {val:v}, a drag coefficient "
                         "C_D = {val:CD} and a reference area A = {val:A}, the drag force is F_D "
                         "= {val:FD}. Drag grows with the square of the speed, so the power to "
                         "overcome it grows with the cube."),
        },
        "worked": {"inputs": {"CD": "0.3", "A": "2.2 m^2", "v": "30 m/s", "rho": "1.2 kg/m^3"},
                   "target": "FD", "answer": 356.40000000000003},
    },
    {
        "key": "lift_force",
        "name": "Lift force on a wing",
        "equation": "FL = 0.5*rho*v^2*CL*A",
        "symbols": {
            "FL": {"kind": "force", "sign": "any", "desc": "lift force"},
            "rho": dict(FLUID_DENSITY),
            "v": dict(BODY_SPEED),
            "CL": {"kind": "lift_coefficient", "sign": "any", "desc": "lift coefficient",
                   "range": (0.05, 1.8)},
            "A": {"kind": "area", "sign": "positive", "desc": "planform (wing) area",
                  "range": (0.01, 500.0)},
        },
        "assumptions": ["the lift coefficient belongs to the planform area used"],
        "examples": [
            "A wing of area 16 m^2 with a lift coefficient of 0.5 flies at 60 m/s in air of density "
            "1.225 kg/m^3. What is the lift force?",
            "What speed gives 12 kN of lift from a 20 m^2 wing with a lift coefficient of 1.2 at sea "
            "level (air density 1.225 kg/m^3)?",
        ],
        "explain": {
            "short": ("A wing with C_L = {val:CL} and A = {val:A} at v = {val:v} in ρ = {val:rho} "
                      "lifts F_L = {val:FL}."),
            "standard": ("The lift force on a wing is its lift coefficient times the dynamic "
                         "pressure ½ ρ v² times the planform area: F_L = 0.5 ρ v² C_L A. With an "
                         "air density ρ = {val:rho}, a flight speed v = {val:v}, a lift "
                         "coefficient C_L = {val:CL} and a wing area A = {val:A}, the lift is F_L "
                         "= {val:FL}. In level flight it balances the weight, which is why slower "
                         "flight needs a higher C_L."),
        },
        "worked": {"inputs": {"A": "16 m^2", "CL": "0.5", "v": "60 m/s", "rho": "1.225 kg/m^3"},
                   "target": "FL", "answer": 17640.0},
    },
    {
        "key": "stokes_drag",
        "name": "Stokes drag on a small sphere",
        "equation": "F = 3*pi*mu*D*v",
        "symbols": {
            "F": {"kind": "force", "sign": "positive", "desc": "Stokes drag force on the sphere"},
            "mu": dict(VISCOSITY),
            "D": {"kind": "diameter", "sign": "positive", "desc": "diameter of the sphere",
                  "range": (1.0e-7, 1.0e-3)},
            "v": {"kind": "speed", "sign": "positive", "desc": "speed of the sphere through the fluid",
                  "range": (1.0e-6, 0.1)},
        },
        "assumptions": STOKES,
        "requires": ["stokes"],
        "examples": [
            "A sphere of diameter 0.1 mm moves at 0.005 m/s through water of viscosity 0.001 Pa*s. "
            "What is the Stokes drag force on it?",
            "What is the Stokes drag on a 10 um droplet moving at 5 mm/s through air of viscosity "
            "1.8e-5 Pa*s?",
        ],
        "conditions": [
            "creeping (Stokes) flow around a rigid sphere, $Re < 1$",
        ],
        "explain": {
            "short": ("A sphere of D = {val:D} at v = {val:v} in fluid of μ = {val:mu} feels F = "
                      "{val:F}."),
            "standard": ("At Reynolds numbers below about 1 the inertia of the flow is negligible "
                         "and the drag on a sphere is set by viscosity alone: F = 3π μ D v, two "
                         "thirds from shear and one third from pressure. With a fluid viscosity μ "
                         "= {val:mu}, a sphere diameter D = {val:D} and a speed v = {val:v}, the "
                         "Stokes drag is F = {val:F}. The drag coefficient is then 24/Re."),
        },
        "worked": {"inputs": {"D": "0.1 mm", "v": "0.005 m/s", "mu": "0.001 Pa*s"}, "target": "F",
                   "answer": 4.71238898038469e-09},
    },
    {
        "key": "stokes_terminal_velocity",
        "name": "Terminal settling velocity of a small sphere (Stokes)",
        "equation": "v = (rho_p - rho_f)*g*D^2/(18*mu)",
        "symbols": {
            "v": {"kind": "speed", "sign": "any",
                  "desc": "terminal settling velocity (negative when the sphere rises)"},
            "rho_p": {"kind": "density", "role": "particle", "sign": "positive",
                      "desc": "density of the particle", "range": (1100.0, 20000.0)},
            "rho_f": dict(FLUID_DENSITY, range=(0.5, 1000.0)),
            "g": dict(GRAVITY),
            "D": {"kind": "diameter", "sign": "positive", "desc": "diameter of the particle",
                  "range": (1.0e-6, 2.0e-4)},
            "mu": dict(VISCOSITY, range=(1.0e-5, 1.0)),
        },
        "assumptions": ["creeping (Stokes) flow around a rigid sphere, with the Reynolds number "
                        + SETTLING_REYNOLDS],
        "limits": [SETTLING_REYNOLDS],
        "requires": ["stokes"],
        "examples": [
            "In Stokes flow, a sand particle of diameter 0.1 mm and particle density 2650 kg/m^3 "
            "settles in water of fluid density 1000 kg/m^3 and viscosity 0.001 Pa*s. What is its "
            "terminal velocity?",
            "How fast does a 20 um water droplet with a particle density of 1000 kg/m^3 settle "
            "through air with a fluid density of 1.2 kg/m^3 and viscosity 1.8e-5 Pa*s?",
        ],
        "conditions": [
            "creeping (Stokes) flow around a rigid sphere, $-1 < rho_f*v*D/mu < 1$",
        ],
        "explain": {
            "short": ("A particle of D = {val:D} and ρ_p = {val:rho_p} settles in ρ_f = "
                      "{val:rho_f}, μ = {val:mu} at v = {val:v}."),
            "standard": ("A small sphere falling through a fluid reaches its terminal velocity "
                         "when its weight less the buoyancy equals the Stokes drag 3π μ D v, "
                         "which gives v = (ρ_p − ρ_f) g D²/(18 μ). With a particle density ρ_p = "
                         "{val:rho_p}, a fluid density ρ_f = {val:rho_f}, g = {val:g}, a diameter "
                         "D = {val:D} and a viscosity μ = {val:mu}, the settling velocity is v = "
                         "{val:v}. Check afterwards that the Reynolds number ρ_f v D/μ stays "
                         "below about 1."),
        },
        "worked": {"inputs": {"D": "0.1 mm", "rho_p": "2650 kg/m^3", "rho_f": "1000 kg/m^3",
                              "mu": "0.001 Pa*s"},
                   "target": "v", "answer": 0.008989429166666667},
    },
]
