# Pumps: hydraulic power given to the liquid and the shaft power that drives it.

TOPIC = "Pumps"
FAMILY = "pumps"

from constants import GRAVITY

LIQUID_DENSITY = {"kind": "density", "sign": "positive", "desc": "density of the liquid",
                  "range": (500.0, 14000.0)}
FLOW = {"kind": "volume_flow_rate", "sign": "positive", "desc": "volume flow rate",
        "range": (1.0e-5, 10.0)}
HEAD = {"kind": "head", "sign": "positive", "desc": "head added by the pump",
        "range": (0.1, 2000.0)}

RELATIONS = [
    {
        "key": "hydraulic_power",
        "name": "Hydraulic power of a pump",
        "equation": "P = rho*g*Q*H",
        "symbols": {
            "P": {"kind": "power", "role": "hydraulic", "sign": "positive",
                  "desc": "hydraulic power given to the liquid"},
            "rho": dict(LIQUID_DENSITY),
            "g": dict(GRAVITY),
            "Q": dict(FLOW),
            "H": dict(HEAD),
        },
        "assumptions": ["incompressible liquid, steady flow"],
        "requires": ["pump"],
        "examples": [
            "A pump lifts water of density 1000 kg/m^3 at 0.05 m^3/s through a head of 20 m. What "
            "hydraulic power does it deliver?",
            "What head can a pump add to 0.02 m^3/s of water (1000 kg/m^3) with 5 kW of hydraulic "
            "power?",
        ],
        "explain": {
            "short": ("Lifting Q = {val:Q} of liquid with ρ = {val:rho} through H = {val:H} takes "
                      "P = {val:P}."),
            "standard": ("The power a pump gives the liquid is the weight flow rate times the "
                         "head it adds: P = ρ g Q H. With a density ρ = {val:rho}, g = {val:g}, a "
                         "volume flow rate Q = {val:Q} and a head H = {val:H}, the hydraulic "
                         "power is P = {val:P}. The shaft must supply more, since the pump's "
                         "efficiency is below one."),
        },
        "worked": {"inputs": {"rho": "1000 kg/m^3", "Q": "0.05 m^3/s", "H": "20 m"}, "target": "P",
                   "answer": 9806.65},
    },
    {
        "key": "pump_shaft_power",
        "name": "Shaft power of a pump",
        "equation": "Ps = rho*g*Q*H/eta",
        "symbols": {
            "Ps": {"kind": "power", "role": "shaft", "sign": "positive",
                   "desc": "shaft power needed to drive the pump"},
            "rho": dict(LIQUID_DENSITY),
            "g": dict(GRAVITY),
            "Q": dict(FLOW),
            "H": dict(HEAD),
            "eta": {"kind": "efficiency", "sign": "positive", "desc": "pump efficiency",
                    "range": (0.1, 1.0)},
        },
        "assumptions": ["incompressible liquid, steady flow",
                        "efficiency = hydraulic power / shaft power, 0 < eta <= 1"],
        "limits": ["0 < eta <= 1"],
        "requires": ["pump"],
        "examples": [
            "A pump with an efficiency of 0.75 moves water of density 1000 kg/m^3 at 0.05 m^3/s "
            "against a head of 20 m. What shaft power does it need?",
            "What is the pump efficiency if it draws 15 kW to move 0.04 m^3/s of water (1000 "
            "kg/m^3) through 30 m of head?",
        ],
        "explain": {
            "short": ("With η = {val:eta}, moving Q = {val:Q} of ρ = {val:rho} against H = "
                      "{val:H} needs P_s = {val:Ps}."),
            "standard": ("A pump's efficiency is the hydraulic power it gives the liquid, ρ g Q "
                         "H, divided by the power its shaft takes in, so the shaft power is P_s = "
                         "ρ g Q H/η. With a density ρ = {val:rho}, g = {val:g}, a flow rate Q = "
                         "{val:Q}, a head H = {val:H} and an efficiency η = {val:eta}, the shaft "
                         "power is P_s = {val:Ps}. The difference is lost to friction, leakage "
                         "and turbulence in the pump."),
        },
        "worked": {"inputs": {"eta": "0.75", "rho": "1000 kg/m^3", "Q": "0.05 m^3/s",
                              "H": "20 m"},
                   "target": "Ps", "answer": 13075.533333333333},
    },
]
