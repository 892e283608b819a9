# Open-channel flow: the Froude number.

TOPIC = "Open channel"
FAMILY = "open_channel"

from constants import GRAVITY

RELATIONS = [
    {
        "key": "froude_number",
        "name": "Froude number of an open-channel flow",
        "equation": "Fr = v/sqrt(g*h)",
        "symbols": {
            "Fr": {"kind": "froude_number", "sign": "nonnegative", "desc": "Froude number"},
            "v": {"kind": "speed", "sign": "nonnegative", "desc": "mean flow speed",
                  "range": (0.05, 20.0)},
            "g": dict(GRAVITY),
            "h": {"kind": "depth", "sign": "positive", "desc": "hydraulic depth of the flow",
                  "range": (0.01, 20.0)},
        },
        "assumptions": ["hydraulic depth = flow area over free-surface width (the depth of a wide "
                        "rectangular channel)", "below 1 the flow is subcritical, above 1 supercritical"],
        "requires": ["open_channel"],
        "examples": [
            "Water flows at 3 m/s in an open channel 0.5 m deep. What is the Froude number?",
            "At what speed is the flow in a river 2 m deep critical (Froude number 1)?",
        ],
        "conditions": [
            ("hydraulic depth = flow area over free-surface width (the depth of a wide "
             "rectangular channel)"),
            "$Fr < 1$ subcritical, $Fr > 1$ supercritical",
        ],
        "explain": {
            "short": ("Flow at v = {val:v} with a depth h = {val:h} has a Froude number Fr = "
                      "{val:Fr}."),
            "standard": ("The Froude number compares the flow speed with the speed √(g h) of "
                         "small surface waves: Fr = v/√(g h). Below 1 the flow is subcritical and "
                         "waves travel upstream; above 1 it is supercritical and disturbances are "
                         "swept downstream, and a hydraulic jump may form where it slows. With v "
                         "= {val:v}, a hydraulic depth h = {val:h} and g = {val:g}, the Froude "
                         "number is Fr = {val:Fr}."),
        },
        "worked": {"inputs": {"v": "3 m/s", "h": "0.5 m"}, "target": "Fr",
                   "answer": 1.3548022672553628},
    },
]
