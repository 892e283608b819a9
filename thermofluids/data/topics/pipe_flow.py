# Pipe flow: Reynolds number, friction factors, head loss and laminar flow rate. (The Colebrook
# friction factor is a procedure.) Friction factors are Darcy factors, four times the Fanning one.

TOPIC = "Pipe flow"
FAMILY = "pipe_flow"

from constants import GRAVITY

DARCY = {"kind": "darcy_friction_factor", "sign": "positive", "desc": "Darcy friction factor"}
PIPE_REYNOLDS = {"kind": "reynolds_number", "sign": "positive",
                 "desc": "Reynolds number based on the pipe diameter"}
DIAMETER = {"kind": "diameter", "sign": "positive", "desc": "inside diameter",
            "range": (0.005, 2.0)}
PIPE_LENGTH = {"kind": "length", "sign": "positive", "desc": "length",
               "range": (0.1, 5000.0)}
MEAN_SPEED = {"kind": "speed", "sign": "nonnegative", "desc": "mean flow speed in the pipe",
              "range": (0.01, 20.0)}
VISCOSITY = {"kind": "dynamic_viscosity", "sign": "positive", "desc": "dynamic viscosity of the fluid",
             "range": (1.0e-5, 2.0)}
ROUGHNESS = {"kind": "roughness", "sign": "nonnegative", "desc": "absolute roughness of the wall",
             "range": (1.0e-6, 1.0e-3)}
DARCY_FLOW = ["fully developed flow in a straight round pipe", "Darcy (not Fanning) friction factor"]
# Haaland's range: 4000 < Re < 10^8 over the Moody chart's roughnesses, smooth included.
TURBULENT_ROUGH = "turbulent flow, 4000 < Re < 10^8, with 0 <= eps/D <= 0.05"

RELATIONS = [
    {
        "key": "blasius_friction_factor",
        "name": "Blasius friction factor for turbulent flow in a smooth pipe",
        "equation": "f = 0.3164/Re^0.25",
        "symbols": {
            "f": dict(DARCY, desc="Darcy friction factor (Blasius)"),
            "Re": dict(PIPE_REYNOLDS, range=(4.0e3, 1.0e5)),
        },
        "assumptions": ["turbulent flow in a hydraulically smooth pipe, 4000 <= Re <= 10^5"]
                       + DARCY_FLOW[1:],
        "limits": ["4000 <= Re <= 10^5"],
        "requires": ["smooth_pipe", "turbulent"],
        "excludes": ["laminar", "fanning"],
        "examples": [
            "What is the Darcy friction factor for turbulent flow in a smooth pipe at a Reynolds "
            "number of 50000?",
            "At what Reynolds number is the Blasius friction factor 0.025 in a smooth pipe?",
        ],
        "conditions": [
            "turbulent flow in a hydraulically smooth pipe, $4000 <= Re <= 10^5$",
            "Darcy (not Fanning) friction factor",
        ],
        "explain": {
            "short": ("A smooth pipe at Re = {val:Re} has a Darcy friction factor f = {val:f} "
                      "(Blasius)."),
            "standard": ("For turbulent flow in a hydraulically smooth pipe Blasius found the "
                         "Darcy friction factor to fall as the quarter power of the Reynolds "
                         "number: f = 0.3164/Re^0.25. With Re = {val:Re}, the friction factor is "
                         "f = {val:f}. The fit holds up to a Reynolds number of about 100000; "
                         "beyond it, and in rough pipes, use the Colebrook equation or its "
                         "explicit forms."),
        },
        "worked": {"inputs": {"Re": "50000"}, "target": "f", "answer": 0.021158943249453995},
    },
    {
        "key": "laminar_friction_factor",
        "name": "Friction factor for laminar pipe flow",
        "equation": "f = 64/Re",
        "symbols": {
            "f": dict(DARCY, desc="Darcy friction factor of laminar flow"),
            "Re": dict(PIPE_REYNOLDS, range=(1.0, 2300.0)),
        },
        "assumptions": ["laminar flow, Re < 2300"] + DARCY_FLOW,
        "limits": ["Re < 2300"],
        "requires": ["laminar"],
        "excludes": ["turbulent", "fanning"],
        "examples": [
            "What is the Darcy friction factor for laminar flow in a pipe at a Reynolds number of "
            "1200?",
            "At what Reynolds number is the laminar friction factor 0.04?",
        ],
        "conditions": [
            "laminar flow, $Re < 2300$",
            "fully developed flow in a straight round pipe",
            "Darcy (not Fanning) friction factor",
        ],
        "explain": {
            "short": "Laminar pipe flow at Re = {val:Re} has a Darcy friction factor f = {val:f}.",
            "standard": ("In fully developed laminar flow through a round pipe the velocity "
                         "profile is parabolic, and the Hagen-Poiseuille solution gives the Darcy "
                         "friction factor exactly as f = 64/Re, independent of the wall "
                         "roughness. With a Reynolds number Re = {val:Re}, the friction factor is "
                         "f = {val:f}. Above a Reynolds number of about 2300 the flow turns "
                         "turbulent and this relation no longer applies."),
        },
        "worked": {"inputs": {"Re": "1200"}, "target": "f", "answer": 0.05333333333333334},
    },
    {
        "key": "darcy_weisbach_head_loss",
        "name": "Head loss in a pipe (Darcy-Weisbach)",
        "equation": "hL = f*(L/D)*v^2/(2*g)",
        "symbols": {
            "hL": {"kind": "head", "sign": "positive", "desc": "head loss due to pipe friction"},
            "f": dict(DARCY, range=(0.008, 0.1)),
            "L": dict(PIPE_LENGTH),
            "D": dict(DIAMETER),
            "v": dict(MEAN_SPEED, sign="positive"),
            "g": dict(GRAVITY),
        },
        "assumptions": DARCY_FLOW,
        "excludes": ["fanning"],
        "examples": [
            "Water flows at 2 m/s through a pipe with a length of 100 m and a diameter of 0.1 m; "
            "the Darcy friction factor is 0.02. What is the head loss?",
            "Water flows at 1.5 m/s through a pipe with a length of 200 m and a diameter of 0.15 "
            "m, with a head loss of 5 m. What is the friction factor?",
        ],
        "explain": {
            "short": ("Flow at v = {val:v} through L = {val:L}, D = {val:D} with f = {val:f} "
                      "loses h_L = {val:hL}."),
            "standard": ("The Darcy-Weisbach equation gives the head lost to friction in a "
                         "straight pipe as the friction factor times the length in diameters "
                         "times the velocity head: h_L = f (L/D) v²/(2 g). With f = {val:f}, a "
                         "length L = {val:L}, a diameter D = {val:D}, a mean speed v = {val:v} "
                         "and g = {val:g}, the head loss is h_L = {val:hL}. A pump must supply "
                         "this head on top of any lift."),
        },
        "worked": {"inputs": {"v": "2 m/s", "L": "100 m", "D": "0.1 m", "f": "0.02"},
                   "target": "hL", "answer": 4.078864851911713},
    },
    {
        "key": "darcy_weisbach_pressure_drop",
        "name": "Pressure drop in a pipe (Darcy-Weisbach)",
        "equation": "dP = f*(L/D)*rho*v^2/2",
        "symbols": {
            "dP": {"kind": "pressure_drop", "sign": "positive",
                   "desc": "pressure drop due to pipe friction"},
            "f": dict(DARCY, range=(0.008, 0.1)),
            "L": dict(PIPE_LENGTH),
            "D": dict(DIAMETER),
            "rho": {"kind": "density", "sign": "positive", "desc": "density of the fluid",
                    "range": (0.5, 1500.0)},
            "v": dict(MEAN_SPEED, sign="positive"),
        },
        "assumptions": DARCY_FLOW,
        "excludes": ["fanning"],
        "examples": [
            "Water of density 1000 kg/m^3 flows at 2 m/s through a pipe with a length of 50 m and "
            "a diameter of 0.05 m; the Darcy friction factor is 0.025. What is the pressure drop?",
            "Water of density 998 kg/m^3 flows through a pipe with a length of 30 m and a diameter"
            " of 25 mm; the friction factor is 0.03 and the pressure drop is 20 kPa. What is the "
            "flow speed?",
        ],
        "explain": {
            "short": ("Flow of ρ = {val:rho} at v = {val:v} through L = {val:L}, D = {val:D} with "
                      "f = {val:f} drops ΔP = {val:dP}."),
            "standard": ("The Darcy-Weisbach equation gives the pressure lost to friction in a "
                         "straight pipe as the friction factor times the length in diameters "
                         "times the dynamic pressure: ΔP = f (L/D) ρ v²/2. With f = {val:f}, a "
                         "length L = {val:L}, a diameter D = {val:D}, a density ρ = {val:rho} and "
                         "a mean speed v = {val:v}, the pressure drop is ΔP = {val:dP}."),
        },
        "worked": {"inputs": {"rho": "1000 kg/m^3", "v": "2 m/s", "L": "50 m", "D": "0.05 m",
                              "f": "0.025"},
                   "target": "dP", "answer": 50000.0},
    },
    {
        "key": "haaland_friction_factor",
        "name": "Haaland friction factor for turbulent pipe flow",
        "equation": "f = (-1.8*log10((eps/(3.7*D))^1.11 + 6.9/Re))^(-2)",
        # The square above would also admit a positive logarithm; the relation itself is the
        # physical branch 1/sqrt(f) = -1.8 log10(...).
        "residual": "1/sqrt(f) + 1.8*log10((eps/(3.7*D))^1.11 + 6.9/Re)",
        "symbols": {
            "f": dict(DARCY, desc="Darcy friction factor (Haaland)"),
            "eps": dict(ROUGHNESS),
            "D": dict(DIAMETER, range=(0.02, 2.0)),
            "Re": dict(PIPE_REYNOLDS, range=(4.0e3, 1.0e8)),
        },
        "assumptions": [TURBULENT_ROUGH, "explicit approximation of the Colebrook equation "
                        "(within about 2 %)"] + DARCY_FLOW[1:],
        "limits": ["4000 < Re < 10^8", "0 <= eps/D <= 0.05"],
        "requires": ["haaland"],
        "excludes": ["laminar", "fanning"],
        "examples": [
            "Water flows at a Reynolds number of 100000 in a pipe of diameter 0.1 m; the pipe "
            "roughness is 0.05 mm. What is the Darcy friction factor from the Haaland equation?",
            "Use the Haaland formula to find the friction factor at Re = 1e6 in a pipe of 0.3 m "
            "diameter with a roughness of 0.26 mm.",
        ],
        "conditions": [
            "turbulent flow, $4000 < Re < 10^8$, with $0 <= eps/D <= 0.05$",
            "explicit approximation of the Colebrook equation (within about 2 %)",
            "Darcy (not Fanning) friction factor",
        ],
        "explain": {
            "short": ("At Re = {val:Re} with ε = {val:eps} in D = {val:D} the Haaland friction "
                      "factor is f = {val:f}."),
            "standard": ("Haaland's equation, 1/√f = −1.8 log10((ε/(3.7 D))^1.11 + 6.9/Re), gives "
                         "the Darcy friction factor of turbulent pipe flow without the iteration "
                         "that the Colebrook equation needs, to within about 2 %. With a Reynolds "
                         "number Re = {val:Re}, a wall roughness ε = {val:eps} and a diameter D = "
                         "{val:D}, the friction factor is f = {val:f}."),
        },
        "worked": {"inputs": {"Re": "100000", "D": "0.1 m", "eps": "0.05 mm"}, "target": "f",
                   "answer": 0.02006662108299719},
    },
    {
        "key": "hagen_poiseuille",
        "name": "Laminar flow rate in a pipe (Hagen-Poiseuille)",
        "equation": "Q = pi*D^4*dP/(128*mu*L)",
        "symbols": {
            "Q": {"kind": "volume_flow_rate", "sign": "positive", "desc": "volume flow rate"},
            "D": dict(DIAMETER, range=(1.0e-4, 0.1)),
            "dP": {"kind": "pressure_drop", "sign": "positive",
                   "desc": "pressure drop along the pipe", "range": (1.0, 1.0e6)},
            "mu": dict(VISCOSITY),
            "L": dict(PIPE_LENGTH),
        },
        "assumptions": ["steady, fully developed laminar flow of a Newtonian fluid in a straight "
                        "round pipe (Re below about 2300)"],
        # The flow's Reynolds number, 4 rho Q/(pi D mu), needs the density, which the law does not take.
        "outer_limits": [{"limit": "4*rho*Q/(pi*D*mu) < 2300",
                          "symbols": {"rho": {"kind": "density", "sign": "positive",
                                              "desc": "density of the fluid"}}}],
        "requires": ["laminar"],
        "excludes": ["turbulent"],
        "examples": [
            "Oil of viscosity 0.1 Pa*s flows in laminar flow through a pipe with a length of 10 m "
            "and a diameter of 0.02 m under a pressure drop of 50 kPa. What is the volume flow "
            "rate?",
            "What pressure drop is needed to drive 1e-6 m^3/s of water (viscosity 0.001 Pa*s) in "
            "laminar flow through a tube with a diameter of 1 mm and a length of 0.5 m?",
        ],
        "conditions": [
            ("steady, fully developed laminar flow of a Newtonian fluid in a straight round pipe, "
             "$Re < 2300$"),
        ],
        "explain": {
            "short": ("ΔP = {val:dP} over L = {val:L} of a pipe D = {val:D} drives Q = {val:Q} of "
                      "fluid with μ = {val:mu}."),
            "standard": ("In laminar flow through a round pipe the velocity profile is a "
                         "paraboloid and the volume flow rate follows exactly from the pressure "
                         "drop: Q = π D⁴ ΔP/(128 μ L). The fourth power makes the flow very "
                         "sensitive to the diameter. With a diameter D = {val:D}, a pressure drop "
                         "ΔP = {val:dP}, a viscosity μ = {val:mu} and a length L = {val:L}, the "
                         "flow rate is Q = {val:Q}. Check that the Reynolds number stays below "
                         "about 2300."),
        },
        "worked": {"inputs": {"mu": "0.1 Pa*s", "L": "10 m", "D": "0.02 m", "dP": "50 kPa"},
                   "target": "Q", "answer": 0.00019634954084936205},
    },
    {
        "key": "kinematic_viscosity",
        "name": "Kinematic viscosity",
        "equation": "nu = mu/rho",
        "symbols": {
            "nu": {"kind": "kinematic_viscosity", "sign": "positive", "desc": "kinematic viscosity"},
            "mu": dict(VISCOSITY, range=(1.0e-6, 10.0)),
            "rho": {"kind": "density", "sign": "positive", "desc": "density of the fluid",
                    "range": (0.05, 14000.0)},
        },
        "assumptions": ["Newtonian fluid; both properties at the same temperature"],
        "examples": [
            "Water has a dynamic viscosity of 0.001 Pa*s and a density of 1000 kg/m^3. What is its "
            "kinematic viscosity?",
            "What is the dynamic viscosity of an oil with kinematic viscosity 1e-4 m^2/s and "
            "density 880 kg/m^3?",
        ],
        "explain": {
            "short": "μ = {val:mu} and ρ = {val:rho} give a kinematic viscosity ν = {val:nu}.",
            "standard": ("The kinematic viscosity is the dynamic viscosity divided by the "
                         "density, ν = μ/ρ: the diffusivity of momentum, in square metres per "
                         "second. It enters the Reynolds number as v L/ν and the Prandtl number "
                         "as ν/α. With a dynamic viscosity μ = {val:mu} and a density ρ = "
                         "{val:rho}, the kinematic viscosity is ν = {val:nu}. Water at room "
                         "temperature has about 1e-6 m^2/s, air about 1.5e-5 m^2/s."),
        },
        "worked": {"inputs": {"mu": "0.001 Pa*s", "rho": "1000 kg/m^3"}, "target": "nu",
                   "answer": 1e-06},
    },
    {
        "key": "minor_loss_head",
        "name": "Minor head loss in a fitting",
        "equation": "hL = K*v^2/(2*g)",
        "symbols": {
            "hL": {"kind": "head", "sign": "positive", "desc": "head loss in the fitting"},
            "K": {"kind": "loss_coefficient", "sign": "positive",
                  "desc": "loss coefficient of the fitting", "range": (0.05, 20.0)},
            "v": dict(MEAN_SPEED, sign="positive", desc="mean flow speed through the fitting"),
            "g": dict(GRAVITY),
        },
        "assumptions": ["turbulent flow; loss coefficient based on the mean speed"],
        "requires": ["fitting"],
        "examples": [
            "Water flows at 3 m/s through a valve fitting with a loss coefficient of 5. What is the "
            "head loss?",
            "What loss coefficient does an elbow have if it causes a head loss of 0.2 m at 2 m/s?",
        ],
        "explain": {
            "short": "A fitting with K = {val:K} at v = {val:v} loses h_L = {val:hL}.",
            "standard": ("Valves, bends, entrances and other fittings lose head in proportion to "
                         "the velocity head: h_L = K v²/(2 g), with a loss coefficient K measured "
                         "for each kind of fitting. With K = {val:K}, a mean speed v = {val:v} "
                         "and g = {val:g}, the head loss is h_L = {val:hL}. The minor losses of a "
                         "pipe system add to the friction losses of its straight runs."),
        },
        "worked": {"inputs": {"v": "3 m/s", "K": "5"}, "target": "hL",
                   "answer": 2.294361479200339},
    },
    {
        "key": "reynolds_number",
        "name": "Reynolds number",
        "equation": "Re = rho*v*D/mu",
        "symbols": {
            "Re": {"kind": "reynolds_number", "sign": "positive", "desc": "Reynolds number"},
            "rho": {"kind": "density", "sign": "positive", "desc": "density of the fluid",
                    "range": (0.05, 14000.0)},
            "v": dict(MEAN_SPEED, sign="positive", desc="flow speed"),
            "D": dict(DIAMETER, desc="pipe diameter or characteristic length"),
            "mu": dict(VISCOSITY),
        },
        "assumptions": ["Newtonian fluid; in a pipe, laminar below about 2300 and turbulent above "
                        "about 4000"],
        "examples": [
            "Water of density 1000 kg/m^3 and viscosity 0.001 Pa*s flows at 2 m/s in a pipe of "
            "diameter 0.05 m. What is the Reynolds number?",
            "At what speed does oil (density 900 kg/m^3, viscosity 0.05 Pa*s) flow with Re = 2300 "
            "in a 0.1 m pipe?",
        ],
        "explain": {
            "short": "ρ = {val:rho}, v = {val:v}, D = {val:D} and μ = {val:mu} give Re = {val:Re}.",
            "standard": ("The Reynolds number compares inertial with viscous forces in a flow: Re "
                         "= ρ v D/μ. It decides whether the flow is laminar or turbulent; in a "
                         "pipe the flow is laminar below about 2300 and turbulent above about "
                         "4000. With a density ρ = {val:rho}, a mean speed v = {val:v}, a "
                         "diameter D = {val:D} and a dynamic viscosity μ = {val:mu}, the Reynolds "
                         "number is Re = {val:Re}."),
        },
        "worked": {"inputs": {"rho": "1000 kg/m^3", "mu": "0.001 Pa*s", "v": "2 m/s",
                              "D": "0.05 m"},
                   "target": "Re", "answer": 100000.0},
    },
    {
        "key": "reynolds_number_kinematic",
        "name": "Reynolds number from the kinematic viscosity",
        "equation": "Re = v*D/nu",
        "symbols": {
            "Re": {"kind": "reynolds_number", "sign": "positive", "desc": "Reynolds number"},
            "v": dict(MEAN_SPEED, sign="positive", desc="flow speed"),
            "D": dict(DIAMETER, desc="pipe diameter or characteristic length"),
            "nu": {"kind": "kinematic_viscosity", "sign": "positive",
                   "desc": "kinematic viscosity of the fluid", "range": (1.0e-7, 1.0e-3)},
        },
        "assumptions": ["Newtonian fluid"],
        "examples": [
            "Air with a kinematic viscosity of 1.5e-5 m^2/s flows at 10 m/s in a duct of diameter "
            "0.3 m. What is the Reynolds number?",
            "Water (nu = 1e-6 m^2/s) flows at 0.5 m/s with Re = 10000. What is the pipe diameter?",
        ],
        "explain": {
            "short": "v = {val:v}, D = {val:D} and ν = {val:nu} give Re = {val:Re}.",
            "standard": ("Written with the kinematic viscosity ν = μ/ρ, the Reynolds number is Re "
                         "= v D/ν, the ratio of inertial to viscous forces. In a pipe the flow is "
                         "laminar below about 2300 and turbulent above about 4000. With a speed v "
                         "= {val:v}, a characteristic length D = {val:D} and a kinematic "
                         "viscosity ν = {val:nu}, the Reynolds number is Re = {val:Re}."),
        },
        "worked": {"inputs": {"nu": "1.5e-5 m^2/s", "v": "10 m/s", "D": "0.3 m"}, "target": "Re",
                   "answer": 200000.0},
    },
    {
        "key": "swamee_jain_friction_factor",
        "name": "Swamee-Jain friction factor for turbulent pipe flow",
        "equation": "f = 0.25/(log10(eps/(3.7*D) + 5.74/Re^0.9))^2",
        # As for Haaland: the relation is the branch with a negative logarithm.
        "residual": "1/sqrt(f) + 2*log10(eps/(3.7*D) + 5.74/Re^0.9)",
        "symbols": {
            "f": dict(DARCY, desc="Darcy friction factor (Swamee-Jain)"),
            "eps": dict(ROUGHNESS),
            "D": dict(DIAMETER, range=(0.02, 2.0)),
            "Re": dict(PIPE_REYNOLDS, range=(5.0e3, 1.0e8)),
        },
        "limits": ["5000 < Re < 10^8", "10^-6 < eps/D < 0.01"],
        "assumptions": ["turbulent flow, 5000 < Re < 10^8 and 10^-6 < eps/D < 0.01",
                        "explicit approximation of the Colebrook equation (within about 1 %)"]
                       + DARCY_FLOW[1:],
        "requires": ["swamee_jain"],
        "excludes": ["laminar", "fanning"],
        "examples": [
            "Water flows at a Reynolds number of 200000 in a pipe of diameter 0.2 m; the pipe "
            "roughness is 0.045 mm. What is the Darcy friction factor from the Swamee-Jain "
            "equation?",
            "Use the Swamee-Jain equation to find the friction factor for Re = 5e5 in a pipe of "
            "0.1 m diameter with a roughness of 0.15 mm.",
        ],
        "conditions": [
            "turbulent flow, $5000 < Re < 10^8$ and $10^-6 < eps/D < 0.01$",
            "explicit approximation of the Colebrook equation (within about 1 %)",
            "Darcy (not Fanning) friction factor",
        ],
        "explain": {
            "short": ("At Re = {val:Re} with ε = {val:eps} in D = {val:D} the Swamee-Jain "
                      "friction factor is f = {val:f}."),
            "standard": ("The Swamee-Jain equation, f = 0.25/(log10(ε/(3.7 D) + 5.74/Re^0.9))², "
                         "gives the Darcy friction factor of turbulent pipe flow explicitly, "
                         "within about 1 % of the Colebrook equation over most of the Moody "
                         "chart. With a Reynolds number Re = {val:Re}, a wall roughness ε = "
                         "{val:eps} and a diameter D = {val:D}, the friction factor is f = "
                         "{val:f}."),
        },
        "worked": {"inputs": {"Re": "200000", "D": "0.2 m", "eps": "0.045 mm"}, "target": "f",
                   "answer": 0.0173028441383644},
    },
]
