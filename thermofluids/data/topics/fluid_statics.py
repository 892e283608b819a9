# Fluid statics: pressure with depth, buoyancy and the force on a submerged surface.

TOPIC = "Fluid statics"
FAMILY = "fluid_statics"

from constants import GRAVITY

LIQUID_DENSITY = {"kind": "density", "sign": "positive", "desc": "density of the liquid",
                  "range": (500.0, 14000.0)}
DEPTH = {"kind": "depth", "sign": "positive", "desc": "depth below the free surface",
         "range": (0.01, 1000.0)}
STATIC = "fluid at rest with constant density"

RELATIONS = [
    {
        "key": "absolute_pressure_depth",
        "name": "Absolute pressure at a depth in a liquid",
        "equation": "P = P0 + rho*g*h",
        "symbols": {
            "P": {"kind": "pressure", "role": "absolute", "sign": "positive",
                  "desc": "absolute pressure at the depth"},
            "P0": {"kind": "pressure", "role": "atmospheric", "sign": "positive",
                   "desc": "pressure at the free surface",
                   "default": {"value": 101325.0, "unit": "Pa",
                               "assumption": "standard atmospheric pressure P0 = 101325 Pa at "
                                             "the free surface",
                               "unless": ["non_earth"]},
                   "range": (5.0e4, 2.0e5)},
            "rho": dict(LIQUID_DENSITY),
            "g": dict(GRAVITY),
            "h": dict(DEPTH),
        },
        "assumptions": [STATIC, "uniform gravity"],
        "requires": ["hydrostatic"],
        "examples": [
            "What is the absolute pressure at a depth of 10 m in a lake of water with density "
            "1000 kg/m^3?",
            "How deep in sea water of density 1025 kg/m^3 is the absolute pressure 300 kPa?",
        ],
        "explain": {
            "short": ("At a depth h = {val:h} in liquid of ρ = {val:rho}, with P_0 = {val:P0} "
                      "above, P = {val:P}."),
            "standard": ("In a liquid at rest the pressure grows linearly with depth, each layer "
                         "carrying the weight of the liquid above it: P = P_0 + ρ g h, where P_0 "
                         "is the pressure on the free surface. With P_0 = {val:P0}, a density ρ = "
                         "{val:rho}, g = {val:g} and a depth h = {val:h}, the absolute pressure "
                         "is P = {val:P}. Subtracting P_0 gives the gauge pressure that a "
                         "pressure gauge would read."),
        },
        "worked": {"inputs": {"h": "10 m", "rho": "1000 kg/m^3"}, "target": "P",
                   "answer": 199391.5},
    },
    {
        "key": "buoyant_force",
        "name": "Buoyant force (Archimedes' principle)",
        "equation": "F = rho*g*V",
        "symbols": {
            "F": {"kind": "force", "sign": "positive", "desc": "buoyant force"},
            "rho": {"kind": "density", "role": "fluid", "sign": "positive",
                    "desc": "density of the fluid", "range": (0.1, 14000.0)},
            "g": dict(GRAVITY),
            "V": {"kind": "volume", "sign": "positive", "desc": "volume of fluid displaced",
                  "range": (1.0e-6, 100.0)},
        },
        "assumptions": [STATIC, "uniform gravity"],
        "requires": ["buoyancy"],
        "examples": [
            "A submerged block displaces 0.02 m^3 of water of density 1000 kg/m^3. What is the "
            "buoyant force on it?",
            "What volume of sea water (1025 kg/m^3) must a buoy displace to be held up by a buoyant "
            "force of 5 kN?",
        ],
        "explain": {
            "short": ("Displacing V = {val:V} of fluid with ρ = {val:rho} gives a buoyant force F "
                      "= {val:F}."),
            "standard": ("Archimedes' principle: a body immersed in a fluid at rest is pushed up "
                         "by a force equal to the weight of the fluid it displaces, F = ρ g V, "
                         "because the pressure below it is higher than above it. With a fluid "
                         "density ρ = {val:rho}, g = {val:g} and a displaced volume V = {val:V}, "
                         "the buoyant force is F = {val:F}. The body floats when this force can "
                         "equal its own weight."),
        },
        "worked": {"inputs": {"V": "0.02 m^3", "rho": "1000 kg/m^3"}, "target": "F",
                   "answer": 196.133},
    },
    {
        "key": "hydrostatic_gauge_pressure",
        "name": "Gauge pressure at a depth in a liquid",
        "equation": "P = rho*g*h",
        "symbols": {
            "P": {"kind": "pressure", "role": "gauge", "sign": "any",
                  "desc": "gauge pressure at the depth"},
            "rho": dict(LIQUID_DENSITY),
            "g": dict(GRAVITY),
            "h": dict(DEPTH),
        },
        "assumptions": [STATIC, "uniform gravity"],
        "requires": ["hydrostatic"],
        "examples": [
            "What is the gauge pressure at a depth of 12 m in a lake of water with density "
            "1000 kg/m^3?",
            "At what depth in oil of density 850 kg/m^3 is the gauge pressure 50 kPa?",
        ],
        "explain": {
            "short": ("At a depth h = {val:h} in liquid of ρ = {val:rho} the gauge pressure is P "
                      "= {val:P}."),
            "standard": ("In a liquid at rest the pressure above atmospheric grows linearly with "
                         "depth, each layer carrying the weight of the liquid above it: P = ρ g "
                         "h. With a density ρ = {val:rho}, g = {val:g} and a depth h = {val:h} "
                         "below the free surface, the gauge pressure is P = {val:P}. In water it "
                         "rises by about one atmosphere for every 10 m of depth."),
        },
        "worked": {"inputs": {"h": "12 m", "rho": "1000 kg/m^3"}, "target": "P",
                   "answer": 117679.8},
    },
    {
        "key": "hydrostatic_force_plane",
        "name": "Hydrostatic force on a submerged plane surface",
        "equation": "F = rho*g*hc*A",
        "symbols": {
            "F": {"kind": "force", "sign": "positive",
                  "desc": "resultant hydrostatic force on the surface"},
            "rho": dict(LIQUID_DENSITY),
            "g": dict(GRAVITY),
            "hc": {"kind": "depth", "sign": "positive",
                   "desc": "depth of the centroid of the surface below the free surface",
                   "range": (0.05, 200.0)},
            "A": {"kind": "area", "sign": "positive", "desc": "area of the surface",
                  "range": (0.01, 1000.0)},
        },
        "assumptions": [STATIC, "gauge pressure: the atmosphere acts on both sides"],
        "requires": ["submerged_surface"],
        "examples": [
            "A submerged vertical gate of area 2 m^2 has its centroid 3 m below the surface of water of "
            "density 1000 kg/m^3. What is the hydrostatic force on the gate?",
            "What force does sea water (1025 kg/m^3) exert on a 1.5 m^2 porthole whose centre is "
            "20 m deep?",
        ],
        "explain": {
            "short": ("A surface A = {val:A} with centroid h_c = {val:hc} deep in ρ = {val:rho} "
                      "bears F = {val:F}."),
            "standard": ("The resultant of the hydrostatic pressure on a flat submerged surface "
                         "equals the pressure at its centroid times its area, F = ρ g h_c A, "
                         "whatever its inclination. With a liquid density ρ = {val:rho}, g = "
                         "{val:g}, a centroid depth h_c = {val:hc} and an area A = {val:A}, the "
                         "force is F = {val:F}. It acts below the centroid, at the centre of "
                         "pressure, because the pressure grows with depth."),
        },
        "worked": {"inputs": {"A": "2 m^2", "hc": "3 m", "rho": "1000 kg/m^3"}, "target": "F",
                   "answer": 58839.899999999994},
    },
]
