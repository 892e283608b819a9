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
            "thin airfoil theory: inviscid, incompressible flow at a small angle of attack, "
            "-pi/18 <= alpha <= pi/18 (within 10 deg)",
            "symmetric (uncambered) section, so no lift at zero angle of attack",
        ],
        "limits": ["-pi/18 <= alpha <= pi/18"],
        "requires": ["thin_airfoil"],
        "excludes": ["cambered"],
        "examples": [
            "A symmetric thin airfoil is at an angle of attack of 5 deg. What is its lift "
            "coefficient?",
            "At what angle of attack does a thin symmetric airfoil have a lift coefficient of 0.4?",
            "By thin airfoil theory, what is the lift coefficient of a symmetric section at 3 deg?",
        ],
        "explain": {
            "short": ("A thin symmetric airfoil at α = {val:alpha} has a lift coefficient C_L = "
                      "{val:CL}."),
            "standard": ("Thin airfoil theory treats the section as a vortex sheet along its "
                         "camber line in inviscid, incompressible flow. For a symmetric section "
                         "the lift curve passes through zero and has the slope 2π per radian, so "
                         "C_L = 2π α with the angle of attack in radians. At α = {val:alpha} this "
                         "gives C_L = {val:CL}. The result holds at small angles; near stall, at "
                         "about 10 to 15 degrees, real sections lift less than the theory says."),
        },
        "worked": {"inputs": {"alpha": "5 deg"}, "target": "CL", "answer": 0.5483113556160755},
    },
]
