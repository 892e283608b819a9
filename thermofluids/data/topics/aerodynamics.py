# Aerodynamics: lift of thin aerofoil sections.

TOPIC = "Aerodynamics"
FAMILY = "aerodynamics"

RELATIONS = [
    {
        "key": "thin_airfoil_lift_coefficient",
        "name": "Lift coefficient of a thin symmetric airfoil",
        "equation": "CL = 2*pi*alpha",
        "symbols": {
            "CL": {"kind": "lift_coefficient", "sign": "any", "desc": "lift coefficient"},
            "alpha": {"kind": "angle", "sign": "any", "desc": "angle of attack",
                      "range": (-0.2, 0.2)},
        },
        "assumptions": [
            "thin airfoil theory: inviscid, incompressible flow at a small angle of attack "
            "(below about 10 deg)",
            "symmetric (uncambered) section, so no lift at zero angle of attack",
        ],
        "requires": ["thin_airfoil"],
        "examples": [
            "A symmetric thin airfoil is at an angle of attack of 5 deg. What is its lift "
            "coefficient?",
            "At what angle of attack does a thin symmetric airfoil have a lift coefficient of 0.4?",
            "By thin airfoil theory, what is the lift coefficient of a symmetric section at 3 deg?",
        ],
        "worked": {"inputs": {"alpha": "5 deg"}, "target": "CL", "answer": 0.5483113556160755},
    },
]
