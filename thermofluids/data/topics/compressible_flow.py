# Compressible flow: Mach number, speed of sound, stagnation states and the normal shock.
# The "_air" relations carry the ratio of specific heats of air (1.4) in their constants.

TOPIC = "Compressible flow"
FAMILY = "compressible_flow"

from constants import AIR_GAMMA, AIR_GAS_CONSTANT

AIR_RELATION = "air as an ideal gas with constant specific heats, gamma = 1.4"

RELATIONS = [
    {
        "key": "stagnation_pressure_air",
        "name": "Stagnation pressure of air from the Mach number",
        "equation": "P0 = P*(1 + 0.2*M^2)^3.5",
        "symbols": {
            "P0": {"kind": "pressure", "role": "stagnation", "sign": "positive",
                   "desc": "stagnation (total) pressure"},
            "P": {"kind": "pressure", "role": "static", "sign": "positive",
                  "desc": "static pressure of the flow", "range": (2.0e4, 5.0e5)},
            "M": {"kind": "mach_number", "sign": "nonnegative", "desc": "Mach number of the flow",
                  "range": (0.05, 3.0)},
        },
        "assumptions": [AIR_RELATION, "isentropic deceleration of the flow to rest",
                        "the isentropic stagnation pressure, not a pitot-tube reading (above Mach 1 "
                        "a shock stands ahead of the tube)"],
        "excludes": ["non_air", "pitot"],
        "examples": [
            "Air flows at Mach 0.8 with a static pressure of 100 kPa. What is the stagnation "
            "pressure?",
            "Air expands isentropically through a nozzle to Mach 2 at a static pressure of 30 kPa. "
            "What is the stagnation pressure?",
        ],
        "conditions": [
            "air as an ideal gas with constant specific heats, $gamma = 1.4$",
            "isentropic deceleration of the flow to rest",
        ],
        "explain": {
            "short": "Air at P = {val:P} and M = {val:M} has a stagnation pressure P_0 = {val:P0}.",
            "standard": ("The stagnation pressure is the pressure the flow would reach if it were "
                         "brought to rest isentropically. For air with γ = 1.4 the isentropic "
                         "relation P_0/P = (1 + (γ − 1)/2 M²)^(γ/(γ − 1)) becomes (1 + 0.2 "
                         "M²)^3.5. With the static pressure P = {val:P} and the Mach number M = "
                         "{val:M}, the stagnation pressure is P_0 = {val:P0}. A Pitot tube in "
                         "subsonic flow reads this pressure."),
        },
        "worked": {"inputs": {"M": "0.8", "P": "100 kPa"}, "target": "P0",
                   "answer": 152434.00095586485},
    },
    {
        "key": "mach_number",
        "name": "Mach number",
        "equation": "M = v/a",
        "symbols": {
            "M": {"kind": "mach_number", "sign": "nonnegative", "desc": "Mach number"},
            "v": {"kind": "speed", "sign": "nonnegative", "desc": "flow or flight speed",
                  "range": (1.0, 2000.0)},
            "a": {"kind": "speed", "role": "sound", "sign": "positive", "desc": "speed of sound",
                  "range": (250.0, 1300.0)},
        },
        "assumptions": ["the speed of sound is that of the gas at the local static temperature"],
        "examples": [
            "An aircraft has a flight speed of 250 m/s where the speed of sound is 300 m/s. What "
            "is its Mach number?",
            "What is the flight speed of a jet whose Mach number is 0.85 where the speed of sound "
            "is 295 m/s?",
        ],
        "explain": {
            "short": ("A speed v = {val:v} where the speed of sound is a = {val:a} is Mach M = "
                      "{val:M}."),
            "standard": ("The Mach number compares the flow speed with the speed of sound in the "
                         "gas at its local static temperature: M = v/a. It decides how the flow "
                         "behaves: below about 0.3 density changes are small, near 1 the flow is "
                         "transonic, and above 1 disturbances cannot travel upstream and shocks "
                         "form. A speed v = {val:v} where the speed of sound is a = {val:a} gives "
                         "M = {val:M}."),
        },
        "worked": {"inputs": {"v": "250 m/s", "a": "300 m/s"}, "target": "M",
                   "answer": 0.8333333333333334},
    },
    {
        "key": "normal_shock_mach_air",
        "name": "Mach number behind a normal shock in air",
        "equation": "M2 = sqrt((M1^2 + 5)/(7*M1^2 - 1))",
        "symbols": {
            "M2": {"kind": "mach_number", "role": "downstream", "sign": "positive",
                   "desc": "Mach number behind (downstream of) the normal shock"},
            "M1": {"kind": "mach_number", "role": "upstream", "sign": "positive",
                   "desc": "Mach number ahead of (upstream of) the normal shock", "range": (1.02, 6.0)},
        },
        "assumptions": [AIR_RELATION, "steady adiabatic flow through a normal shock",
                        "supersonic flow ahead of the shock, M1 >= 1"],
        "limits": ["M1 >= 1"],
        "requires": ["shock"],
        "excludes": ["non_air"],
        "examples": [
            "A normal shock stands in air flowing at Mach 2. What is the Mach number behind the shock?",
            "What upstream Mach number gives a Mach number of 0.6 behind a normal shock in air?",
        ],
        "conditions": [
            "air as an ideal gas with constant specific heats, $gamma = 1.4$",
            "steady adiabatic flow through a normal shock",
            "supersonic flow ahead of the shock, $M1 >= 1$",
        ],
        "explain": {
            "short": "A normal shock in air at M_1 = {val:M1} leaves the flow at M_2 = {val:M2}.",
            "standard": ("A normal shock turns supersonic flow into subsonic flow within a few "
                         "mean free paths. Mass, momentum and energy are conserved across it, and "
                         "for air with γ = 1.4 they give M_2² = (M_1² + 5)/(7 M_1² − 1). Upstream "
                         "of the shock the Mach number is M_1 = {val:M1}, so downstream it is M_2 "
                         "= {val:M2}. The stronger the shock, the closer M_2 comes to its limit "
                         "√(1/7) ≈ 0.378, and the more stagnation pressure is lost."),
        },
        "worked": {"inputs": {"M1": "2"}, "target": "M2", "answer": 0.5773502691896258},
    },
    {
        "key": "speed_of_sound_ideal_gas",
        "name": "Speed of sound in an ideal gas",
        "equation": "a = sqrt(gamma*R*T)",
        "symbols": {
            "a": {"kind": "speed", "role": "sound", "sign": "positive", "desc": "speed of sound"},
            "gamma": dict(AIR_GAMMA),
            "R": dict(AIR_GAS_CONSTANT),
            "T": {"kind": "temperature", "sign": "positive",
                  "desc": "absolute temperature of the gas", "range": (150.0, 2500.0)},
        },
        "assumptions": ["ideal gas, its ratio of specific heats gamma > 1"],
        "limits": ["gamma > 1"],
        "examples": [
            "What is the speed of sound in air at 300 K?",
            "Find the speed of sound in helium (gamma 1.667, R = 2077 J/(kg*K)) at 20 °C.",
        ],
        "explain": {
            "short": ("In a gas at T = {val:T} with γ = {val:gamma} and R = {val:R} sound travels "
                      "at a = {val:a}."),
            "standard": ("Sound waves are small isentropic pressure disturbances, and in an ideal "
                         "gas their speed depends only on the temperature: a = √(γ R T). With the "
                         "ratio of specific heats γ = {val:gamma}, the specific gas constant R = "
                         "{val:R} and the absolute temperature T = {val:T}, the speed of sound is "
                         "a = {val:a}. It grows with the square root of the temperature and is "
                         "higher in light gases such as helium."),
        },
        "worked": {"inputs": {"T": "300 K"}, "target": "a", "answer": 347.18870949384285},
    },
    {
        "key": "stagnation_temperature_mach",
        "name": "Stagnation temperature from the Mach number",
        "equation": "T0 = T*(1 + (gamma - 1)/2*M^2)",
        "symbols": {
            "T0": {"kind": "temperature", "role": "stagnation", "sign": "positive",
                   "desc": "stagnation (total) temperature"},
            "T": {"kind": "temperature", "role": "static", "sign": "positive",
                  "desc": "static temperature of the flow", "range": (150.0, 1500.0)},
            "M": {"kind": "mach_number", "sign": "nonnegative", "desc": "Mach number of the flow",
                  "range": (0.05, 5.0)},
            "gamma": dict(AIR_GAMMA),
        },
        "assumptions": ["ideal gas with constant specific heats, gamma > 1",
                        "adiabatic deceleration of the flow to rest"],
        "limits": ["gamma > 1"],
        "examples": [
            "Air at a static temperature of 250 K flows at Mach 2. What is its stagnation "
            "temperature?",
            "What is the stagnation temperature of air moving at Mach 0.9 with a static "
            "temperature of -50 °C?",
        ],
        "explain": {
            "short": ("Gas at T = {val:T} and M = {val:M} has a stagnation temperature T_0 = "
                      "{val:T0}."),
            "standard": ("The stagnation temperature is the temperature the gas reaches when "
                         "brought adiabatically to rest, its kinetic energy turned into enthalpy. "
                         "For an ideal gas with constant specific heats T_0 = T (1 + (γ − 1)/2 "
                         "M²). With the static temperature T = {val:T}, the Mach number M = "
                         "{val:M} and γ = {val:gamma}, the stagnation temperature is T_0 = "
                         "{val:T0}. The relation needs no reversibility: it holds through shocks "
                         "and friction as long as no heat is exchanged."),
        },
        "worked": {"inputs": {"T": "250 K", "M": "2"}, "target": "T0", "answer": 450.0},
    },
    {
        "key": "normal_shock_pressure_air",
        "name": "Static pressure behind a normal shock in air",
        "equation": "P2 = P1*(7*M1^2 - 1)/6",
        "symbols": {
            "P2": {"kind": "pressure", "role": "downstream", "sign": "positive",
                   "desc": "static pressure behind (downstream of) the normal shock"},
            "P1": {"kind": "pressure", "role": "upstream", "sign": "positive",
                   "desc": "static pressure ahead of (upstream of) the normal shock", "range": (1.0e4, 3.0e5)},
            "M1": {"kind": "mach_number", "role": "upstream", "sign": "positive",
                   "desc": "Mach number ahead of (upstream of) the normal shock", "range": (1.02, 6.0)},
        },
        "assumptions": [AIR_RELATION, "steady adiabatic flow through a normal shock",
                        "supersonic flow ahead of the shock, M1 >= 1"],
        "limits": ["M1 >= 1"],
        "requires": ["shock"],
        "excludes": ["non_air"],
        "examples": [
            "Air at 50 kPa meets a normal shock at Mach 2.5. What is the static pressure behind the "
            "shock?",
            "Behind a normal shock in air the pressure is 450 kPa; ahead of it the Mach number is 3. "
            "What was the upstream pressure?",
        ],
        "conditions": [
            "air as an ideal gas with constant specific heats, $gamma = 1.4$",
            "steady adiabatic flow through a normal shock",
            "supersonic flow ahead of the shock, $M1 >= 1$",
        ],
        "explain": {
            "short": ("A normal shock at M_1 = {val:M1} raises the static pressure from {val:P1} "
                      "to P_2 = {val:P2}."),
            "standard": ("Across a normal shock the static pressure jumps as the flow slows from "
                         "supersonic to subsonic speed. For air with γ = 1.4 the momentum and "
                         "energy balances give P_2/P_1 = (7 M_1² − 1)/6. Ahead of the shock the "
                         "pressure is P_1 = {val:P1} and the Mach number M_1 = {val:M1}, so "
                         "behind it the static pressure is P_2 = {val:P2}. Unlike an isentropic "
                         "compression, the shock loses stagnation pressure."),
        },
        "worked": {"inputs": {"P1": "50 kPa", "M1": "2.5"}, "target": "P2", "answer": 356250.0},
    },
]
