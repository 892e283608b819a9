# Radiation: blackbody emission, grey-surface exchange and Wien's law.

TOPIC = "Radiation"
FAMILY = "radiation"

from constants import STEFAN_BOLTZMANN, WIEN_CONSTANT

SURFACE_TEMPERATURE = {"kind": "temperature", "role": "surface", "sign": "positive",
                       "desc": "temperature of the surface", "range": (250.0, 2000.0)}
SURROUNDINGS = {"kind": "temperature", "role": "surroundings", "sign": "positive",
                "desc": "temperature of the surroundings", "range": (200.0, 1000.0)}
EMISSIVITY = {"kind": "emissivity", "sign": "positive", "desc": "emissivity of the surface",
              "range": (0.02, 1.0)}
GREY_SMALL = ["grey, diffuse surface with an emissivity 0 < eps <= 1",
              "small surface enclosed by large isothermal surroundings"]

RELATIONS = [
    {
        "key": "blackbody_emissive_power",
        "name": "Emissive power of a blackbody (Stefan-Boltzmann law)",
        "equation": "Eb = sigma*T^4",
        "symbols": {
            "Eb": {"kind": "heat_flux", "sign": "positive", "desc": "blackbody emissive power"},
            "sigma": dict(STEFAN_BOLTZMANN),
            "T": {"kind": "temperature", "sign": "positive",
                  "desc": "absolute temperature of the surface", "range": (50.0, 6000.0)},
        },
        "assumptions": ["ideal blackbody emitter"],
        "requires": ["blackbody"],
        "examples": [
            "What is the emissive power of a blackbody at 1000 K?",
            "At what temperature does a blackbody emit 1 MW/m^2?",
        ],
        "explain": {
            "short": "A blackbody at T = {val:T} emits E_b = {val:Eb}.",
            "standard": ("The Stefan-Boltzmann law gives the total power a blackbody radiates per "
                         "unit area over all wavelengths as E_b = σ T⁴, with the absolute "
                         "temperature T and the Stefan-Boltzmann constant σ = {val:sigma}. At T = "
                         "{val:T} the emissive power is E_b = {val:Eb}. Doubling the absolute "
                         "temperature multiplies it by sixteen; a real surface emits its "
                         "emissivity times this."),
        },
        "worked": {"inputs": {"T": "1000 K"}, "target": "Eb", "answer": 56703.74419},
    },
    {
        "key": "radiation_heat_transfer_coefficient",
        "name": "Radiation heat transfer coefficient",
        "equation": "hr = eps*sigma*(Ts^2 + Tsur^2)*(Ts + Tsur)",
        "symbols": {
            "hr": {"kind": "heat_transfer_coefficient", "sign": "positive",
                   "desc": "radiation heat transfer coefficient"},
            "eps": dict(EMISSIVITY),
            "sigma": dict(STEFAN_BOLTZMANN),
            "Ts": dict(SURFACE_TEMPERATURE),
            "Tsur": dict(SURROUNDINGS),
        },
        "assumptions": GREY_SMALL + ["linearised exchange q = hr A (Ts - Tsur)"],
        "limits": ["0 < eps <= 1"],
        "requires": ["radiation"],
        "examples": [
            "A surface with an emissivity of 0.8 has a surface temperature of 400 K; its "
            "surroundings are at 300 K. What is the radiation heat transfer coefficient?",
            "What is the radiation heat transfer coefficient of a surface with an emissivity of "
            "0.95 and a surface temperature of 600 K, in surroundings at 290 K?",
        ],
        "explain": {
            "short": ("A surface with ε = {val:eps} at {val:Ts} facing {val:Tsur} has h_r = "
                      "{val:hr}."),
            "standard": ("Radiation between a small grey surface and large surroundings, ε σ "
                         "(T_s⁴ − T_sur⁴) per unit area, can be written like convection as h_r "
                         "(T_s − T_sur) with the radiation heat transfer coefficient h_r = ε σ "
                         "(T_s² + T_sur²)(T_s + T_sur). With an emissivity ε = {val:eps}, σ = "
                         "{val:sigma}, a surface at T_s = {val:Ts} and surroundings at T_sur = "
                         "{val:Tsur}, the coefficient is h_r = {val:hr}. It adds to the "
                         "convection coefficient."),
        },
        "worked": {"inputs": {"eps": "0.8", "Ts": "400 K", "Tsur": "300 K"}, "target": "hr",
                   "answer": 7.9385241866000005},
    },
    {
        "key": "radiation_parallel_plates",
        "name": "Net radiation between two large parallel plates",
        "equation": "qf = sigma*(T1^4 - T2^4)/(1/e1 + 1/e2 - 1)",
        "symbols": {
            "qf": {"kind": "heat_flux", "show": "q″", "sign": "any",
                   "desc": "net radiation heat flux from the first plate to the second"},
            "sigma": dict(STEFAN_BOLTZMANN),
            "T1": {"kind": "temperature", "sign": "positive", "desc": "temperature of the first plate",
                   "range": (250.0, 1500.0)},
            "T2": {"kind": "temperature", "sign": "positive", "desc": "temperature of the second plate",
                   "range": (250.0, 1500.0)},
            "e1": {"kind": "emissivity", "show": "ε_1", "sign": "positive", "desc": "emissivity of the first plate",
                   "range": (0.05, 1.0)},
            "e2": {"kind": "emissivity", "show": "ε_2", "sign": "positive", "desc": "emissivity of the second plate",
                   "range": (0.05, 1.0)},
        },
        "assumptions": ["large parallel grey, diffuse plates: each sees only the other",
                        "non-participating medium between them",
                        "emissivities 0 < e1 <= 1 and 0 < e2 <= 1"],
        "limits": ["0 < e1 <= 1", "0 < e2 <= 1"],
        "requires": ["parallel_plates"],
        "examples": [
            "Two large parallel plates face each other: the first plate is at 800 K, the second "
            "plate is at 500 K, the emissivity of the first plate is 0.8 and the emissivity of the"
            " second plate is 0.6. What is the net radiation heat flux between them?",
            "What is the net radiation flux between two large parallel plates when the first plate"
            " is at 600 K, the second plate is at 300 K, the emissivity of the first plate is 0.9 "
            "and the emissivity of the second plate is 0.7?",
        ],
        "explain": {
            "short": ("Plates at {val:T1} (ε_1 = {val:e1}) and {val:T2} (ε_2 = {val:e2}) exchange "
                      "q″ = {val:qf}."),
            "standard": ("Two large parallel grey plates see only each other, and the net "
                         "radiative heat flux between them is q″ = σ (T_1⁴ − T_2⁴)/(1/ε_1 + 1/ε_2 "
                         "− 1), the blackbody exchange reduced by the two surface resistances. "
                         "With σ = {val:sigma}, the first plate at T_1 = {val:T1} with emissivity "
                         "ε_1 = {val:e1} and the second at T_2 = {val:T2} with ε_2 = {val:e2}, "
                         "the net flux is q″ = {val:qf}. Radiation shields between them cut it "
                         "further."),
        },
        "worked": {"inputs": {"T1": "800 K", "e1": "0.8", "T2": "500 K", "e2": "0.6"},
                   "target": "qf", "answer": 10268.80153479078},
    },
    {
        "key": "radiation_net_exchange",
        "name": "Net radiation from a small surface to large surroundings",
        "equation": "q = eps*sigma*A*(Ts^4 - Tsur^4)",
        "symbols": {
            "q": {"kind": "heat_rate", "sign": "any", "desc": "net radiation heat rate from the surface"},
            "eps": dict(EMISSIVITY),
            "sigma": dict(STEFAN_BOLTZMANN),
            "A": {"kind": "area", "sign": "positive", "desc": "area of the surface",
                  "range": (1.0e-4, 100.0)},
            "Ts": dict(SURFACE_TEMPERATURE),
            "Tsur": dict(SURROUNDINGS),
        },
        "assumptions": GREY_SMALL,
        "limits": ["0 < eps <= 1"],
        "requires": ["radiation"],
        "examples": [
            "A small surface of area 0.5 m^2 and emissivity 0.9 has a surface temperature of 500 K"
            " and sits in large surroundings at 300 K. What is the net radiation heat rate from "
            "it?",
            "A plate of area 0.2 m^2 with an emissivity of 0.8 radiates a net 1 kW to surroundings"
            " at 300 K. What is its surface temperature?",
        ],
        "explain": {
            "short": ("A surface A = {val:A}, ε = {val:eps} at {val:Ts} in surroundings at "
                      "{val:Tsur} loses q = {val:q}."),
            "standard": ("A small grey surface enclosed by large isothermal surroundings emits ε "
                         "σ T_s⁴ per unit area and absorbs ε σ T_sur⁴ of the radiation that "
                         "reaches it, so its net loss is q = ε σ A (T_s⁴ − T_sur⁴). With an "
                         "emissivity ε = {val:eps}, σ = {val:sigma}, an area A = {val:A}, a "
                         "surface temperature T_s = {val:Ts} and surroundings at T_sur = "
                         "{val:Tsur}, the net radiation rate is q = {val:q}."),
        },
        "worked": {"inputs": {"A": "0.5 m^2", "eps": "0.9", "Ts": "500 K", "Tsur": "300 K"},
                   "target": "q", "answer": 1388.1076577712},
    },
    {
        "key": "wien_displacement",
        "name": "Wavelength of peak blackbody emission (Wien's law)",
        "equation": "lam = b/T",
        "symbols": {
            "lam": {"kind": "wavelength", "show": "λ_max", "sign": "positive", "desc": "wavelength of peak emission"},
            "b": dict(WIEN_CONSTANT),
            "T": {"kind": "temperature", "sign": "positive",
                  "desc": "absolute temperature of the blackbody's emitting surface",
                  "range": (50.0, 30000.0)},
        },
        "assumptions": ["blackbody spectrum (Planck distribution)"],
        "requires": ["peak_emission"],
        "examples": [
            "At what wavelength is the peak emission of a blackbody at 5800 K?",
            "What is the temperature of a blackbody whose peak emission is at 10 um?",
        ],
        "explain": {
            "short": "A blackbody at T = {val:T} emits most strongly at λ_max = {val:lam}.",
            "standard": ("Wien's displacement law: the wavelength at which a blackbody's spectral "
                         "emission peaks is inversely proportional to its absolute temperature, "
                         "λ_max = b/T, with Wien's constant b = {val:b}. At T = {val:T} the peak "
                         "lies at λ_max = {val:lam}. The Sun's surface, near 5800 K, peaks in "
                         "visible light; a body at room temperature peaks near 10 micrometres, in "
                         "the infrared."),
        },
        "worked": {"inputs": {"T": "5800 K"}, "target": "lam", "answer": 4.996158543103448e-07},
    },
]
