# Boundary layers: the Blasius solution for laminar flow along a flat plate.

TOPIC = "Boundary layers"
FAMILY = "boundary_layers"

# The boundary layer stays laminar up to the transition Reynolds number of about 5e5.
def laminar_plate(reynolds):
    return ["laminar boundary layer on a smooth flat plate at zero pressure gradient, %s < 5*10^5"
            % reynolds, "Blasius similarity solution"]

LOCAL_REYNOLDS = {"kind": "reynolds_number", "sign": "positive",
                  "desc": "local Reynolds number at distance x from the leading edge",
                  "range": (1.0e3, 5.0e5)}

DISTANCE = {"kind": "distance", "sign": "positive", "desc": "distance from the leading edge",
            "range": (0.01, 3.0)}

RELATIONS = [
    {
        "key": "blasius_average_skin_friction",
        "name": "Average skin-friction coefficient of a laminar flat plate (Blasius)",
        "equation": "Cf = 1.328/sqrt(ReL)",
        "symbols": {
            "Cf": {"kind": "skin_friction_coefficient", "role": "average", "sign": "positive",
                   "desc": "average skin-friction coefficient over the plate"},
            "ReL": {"kind": "reynolds_number", "sign": "positive",
                    "desc": "Reynolds number based on the plate length", "range": (1.0e3, 5.0e5)},
        },
        "assumptions": laminar_plate("ReL"),
        "limits": ["ReL < 5*10^5"],
        "requires": ["flat_plate"],
        "excludes": ["turbulent"],
        "examples": [
            "A laminar boundary layer forms on a flat plate at a Reynolds number of 200000 based on "
            "the plate length. What is the average skin-friction coefficient?",
            "What is the mean skin friction coefficient of a flat plate in laminar flow at "
            "Re_L = 50000?",
        ],
        "conditions": [
            ("laminar boundary layer on a smooth flat plate at zero pressure gradient, $ReL < "
             "5*10^5$"),
            "Blasius similarity solution",
        ],
        "explain": {
            "short": ("At Re_L = {val:ReL} the average skin-friction coefficient of the laminar "
                      "plate is C_f = {val:Cf}."),
            "standard": ("The Blasius solution of the laminar boundary layer gives a local wall "
                         "shear that falls as one over the square root of the distance from the "
                         "leading edge. Averaging it over a plate of length L gives C_f = "
                         "1.328/√Re_L, twice the local value at the trailing edge. With the "
                         "Reynolds number based on the plate length Re_L = {val:ReL}, the average "
                         "skin-friction coefficient is C_f = {val:Cf}; the drag per unit width is "
                         "C_f times the dynamic pressure times L."),
        },
        "worked": {"inputs": {"ReL": "200000"}, "target": "Cf", "answer": 0.002969498274119721},
    },
    {
        "key": "blasius_displacement_thickness",
        "name": "Displacement thickness of a laminar boundary layer (Blasius)",
        "equation": "ds = 1.7208*x/sqrt(Rex)",
        "symbols": {
            "ds": {"kind": "thickness", "role": "displacement", "show": "δ^*", "sign": "positive",
                   "desc": "displacement thickness of the boundary layer"},
            "x": dict(DISTANCE),
            "Rex": dict(LOCAL_REYNOLDS),
        },
        "assumptions": laminar_plate("Rex"),
        "limits": ["Rex < 5*10^5"],
        "requires": ["flat_plate"],
        "excludes": ["turbulent"],
        "examples": [
            "Laminar flow over a flat plate has a local Reynolds number of 250000 at a distance of "
            "0.5 m from the leading edge. What is the displacement thickness there?",
            "How thick is the displacement thickness of the laminar boundary layer 0.2 m along a "
            "plate where Re_x = 80000?",
        ],
        "conditions": [
            ("laminar boundary layer on a smooth flat plate at zero pressure gradient, $Rex < "
             "5*10^5$"),
            "Blasius similarity solution",
        ],
        "explain": {
            "short": ("At x = {val:x} with Re_x = {val:Rex} the displacement thickness is δ* = "
                      "{val:ds}."),
            "standard": ("The displacement thickness is how far the wall would have to move out "
                         "into an inviscid stream to pass the same flow rate as the slowed fluid "
                         "of the boundary layer. The Blasius solution gives δ* = 1.7208 x/√Re_x, "
                         "about a third of the 99 % thickness. At x = {val:x} from the leading "
                         "edge, where the local Reynolds number is Re_x = {val:Rex}, the "
                         "displacement thickness is δ* = {val:ds}."),
        },
        "worked": {"inputs": {"Rex": "250000", "x": "0.5 m"}, "target": "ds",
                   "answer": 0.0017208},
    },
    {
        "key": "blasius_local_skin_friction",
        "name": "Local skin-friction coefficient of a laminar flat plate (Blasius)",
        "equation": "cfx = 0.664/sqrt(Rex)",
        "symbols": {
            "cfx": {"kind": "skin_friction_coefficient", "role": "local", "show": "c_f,x",
                    "sign": "positive", "desc": "local skin-friction coefficient at x"},
            "Rex": dict(LOCAL_REYNOLDS),
        },
        "assumptions": laminar_plate("Rex"),
        "limits": ["Rex < 5*10^5"],
        "requires": ["flat_plate"],
        "excludes": ["turbulent"],
        "examples": [
            "What is the local skin-friction coefficient on a flat plate in laminar flow where the "
            "local Reynolds number is 100000?",
            "Find the local skin friction coefficient of a laminar flat-plate boundary layer at "
            "Re_x = 3e5.",
        ],
        "conditions": [
            ("laminar boundary layer on a smooth flat plate at zero pressure gradient, $Rex < "
             "5*10^5$"),
            "Blasius similarity solution",
        ],
        "explain": {
            "short": ("At Re_x = {val:Rex} the local skin-friction coefficient is c_f,x = "
                      "{val:cfx}."),
            "standard": ("The local skin-friction coefficient is the wall shear stress divided by "
                         "the dynamic pressure of the free stream. In the laminar Blasius "
                         "boundary layer it falls with distance as c_f,x = 0.664/√Re_x, because "
                         "the layer thickens and the velocity gradient at the wall weakens. Where "
                         "the local Reynolds number is Re_x = {val:Rex}, the coefficient is c_f,x "
                         "= {val:cfx}."),
        },
        "worked": {"inputs": {"Rex": "100000"}, "target": "cfx", "answer": 0.002099752366351804},
    },
    {
        "key": "blasius_momentum_thickness",
        "name": "Momentum thickness of a laminar boundary layer (Blasius)",
        "equation": "th = 0.664*x/sqrt(Rex)",
        "symbols": {
            "th": {"kind": "thickness", "role": "momentum", "show": "θ", "sign": "positive",
                   "desc": "momentum thickness of the boundary layer"},
            "x": dict(DISTANCE),
            "Rex": dict(LOCAL_REYNOLDS),
        },
        "assumptions": laminar_plate("Rex"),
        "limits": ["Rex < 5*10^5"],
        "requires": ["flat_plate"],
        "excludes": ["turbulent"],
        "examples": [
            "Laminar flow over a flat plate has a local Reynolds number of 250000 at a distance of "
            "0.5 m from the leading edge. What is the momentum thickness there?",
            "What is the momentum thickness of a laminar boundary layer 1 m from the leading edge "
            "where Re_x = 400000?",
        ],
        "conditions": [
            ("laminar boundary layer on a smooth flat plate at zero pressure gradient, $Rex < "
             "5*10^5$"),
            "Blasius similarity solution",
        ],
        "explain": {
            "short": "At x = {val:x} with Re_x = {val:Rex} the momentum thickness is θ = {val:th}.",
            "standard": ("The momentum thickness measures the momentum the boundary layer has "
                         "lost to wall friction: the drag of the plate up to x equals the "
                         "free-stream momentum flux through a height θ. The Blasius solution "
                         "gives θ = 0.664 x/√Re_x, the same factor as the local skin friction. At "
                         "x = {val:x}, where Re_x = {val:Rex}, the momentum thickness is θ = "
                         "{val:th}."),
        },
        "worked": {"inputs": {"Rex": "250000", "x": "0.5 m"}, "target": "th", "answer": 0.000664},
    },
]
