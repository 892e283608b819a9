# Boundary layers: the Blasius solution for laminar flow along a flat plate.

TOPIC = "Boundary layers"
FAMILY = "boundary_layers"

LAMINAR_PLATE = [
    "laminar boundary layer on a smooth flat plate at zero pressure gradient "
    "(Reynolds number below about 5e5)",
    "Blasius similarity solution",
]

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
        "assumptions": LAMINAR_PLATE,
        "requires": ["flat_plate"],
        "excludes": ["turbulent"],
        "examples": [
            "A laminar boundary layer forms on a flat plate at a Reynolds number of 200000 based on "
            "the plate length. What is the average skin-friction coefficient?",
            "What is the mean skin friction coefficient of a flat plate in laminar flow at "
            "Re_L = 50000?",
        ],
        "worked": {"inputs": {"ReL": "200000"}, "target": "Cf", "answer": 0.002969498274119721},
    },
    {
        "key": "blasius_displacement_thickness",
        "name": "Displacement thickness of a laminar boundary layer (Blasius)",
        "equation": "ds = 1.7208*x/sqrt(Rex)",
        "symbols": {
            "ds": {"kind": "thickness", "sign": "positive",
                   "desc": "displacement thickness of the boundary layer"},
            "x": dict(DISTANCE),
            "Rex": dict(LOCAL_REYNOLDS),
        },
        "assumptions": LAMINAR_PLATE,
        "requires": ["flat_plate"],
        "excludes": ["turbulent"],
        "examples": [
            "Laminar flow over a flat plate has a local Reynolds number of 250000 at a distance of "
            "0.5 m from the leading edge. What is the displacement thickness there?",
            "How thick is the displacement thickness of the laminar boundary layer 0.2 m along a "
            "plate where Re_x = 80000?",
        ],
        "worked": {"inputs": {"Rex": "250000", "x": "0.5 m"}, "target": "ds",
                   "answer": 0.0017208},
    },
    {
        "key": "blasius_local_skin_friction",
        "name": "Local skin-friction coefficient of a laminar flat plate (Blasius)",
        "equation": "cfx = 0.664/sqrt(Rex)",
        "symbols": {
            "cfx": {"kind": "skin_friction_coefficient", "role": "local", "sign": "positive",
                    "desc": "local skin-friction coefficient at x"},
            "Rex": dict(LOCAL_REYNOLDS),
        },
        "assumptions": LAMINAR_PLATE,
        "requires": ["flat_plate"],
        "excludes": ["turbulent"],
        "examples": [
            "What is the local skin-friction coefficient on a flat plate in laminar flow where the "
            "local Reynolds number is 100000?",
            "Find the local skin friction coefficient of a laminar flat-plate boundary layer at "
            "Re_x = 3e5.",
        ],
        "worked": {"inputs": {"Rex": "100000"}, "target": "cfx", "answer": 0.002099752366351804},
    },
    {
        "key": "blasius_momentum_thickness",
        "name": "Momentum thickness of a laminar boundary layer (Blasius)",
        "equation": "th = 0.664*x/sqrt(Rex)",
        "symbols": {
            "th": {"kind": "thickness", "sign": "positive",
                   "desc": "momentum thickness of the boundary layer"},
            "x": dict(DISTANCE),
            "Rex": dict(LOCAL_REYNOLDS),
        },
        "assumptions": LAMINAR_PLATE,
        "requires": ["flat_plate"],
        "excludes": ["turbulent"],
        "examples": [
            "Laminar flow over a flat plate has a local Reynolds number of 250000 at a distance of "
            "0.5 m from the leading edge. What is the momentum thickness there?",
            "What is the momentum thickness of a laminar boundary layer 1 m from the leading edge "
            "where Re_x = 400000?",
        ],
        "worked": {"inputs": {"Rex": "250000", "x": "0.5 m"}, "target": "th", "answer": 0.000664},
    },
]
