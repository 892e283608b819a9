# What the capability page of each procedure shows: its heading among the topics, a purpose
# sentence, the defining formula (equation syntax as in the topic files) with the printed form of
# its symbols, the conditions (formulas between dollar signs) and the explanation templates. In
# templates, {in:SYMBOL} and {out:SYMBOL} are replaced by an input's or an output's value with its
# unit. The worked example is the procedure's own "example" in procedures.py.

TEMPERATURE_DIFFERENCES = {"lmtd": {"show": "ΔT_lm"}, "dT1": {}, "dT2": {}, "Th_in": {}, "Th_out": {},
                           "Tc_in": {}, "Tc_out": {}}

PAGES = {
    "lmtd": {
        "topic": "Heat exchangers",
        "purpose": "Gives the log-mean temperature difference that drives the heat rate of a "
                   "two-stream heat exchanger, from its four terminal temperatures.",
        "equation": "lmtd = (dT1 - dT2)/ln(dT1/dT2)",
        "symbols": TEMPERATURE_DIFFERENCES,
        "conditions": [
            "counterflow: $dT1 = Th_in - Tc_out$ and $dT2 = Th_out - Tc_in$",
            "parallel flow: $dT1 = Th_in - Tc_in$ and $dT2 = Th_out - Tc_out$",
            "both terminal temperature differences positive; the hot stream cools and the cold "
            "stream warms",
        ],
        "explain": {
            "short": "The {in:arrangement} exchanger has ΔT_lm = {out:lmtd} between end "
                     "differences {out:dT1} and {out:dT2}.",
            "standard": ("Along a heat exchanger the difference between the two streams changes "
                         "from one end to the other, and the heat rate is U A times its "
                         "logarithmic mean. In {in:arrangement} with the hot stream going from "
                         "{in:Th_in} to {in:Th_out} and the cold stream from {in:Tc_in} to "
                         "{in:Tc_out}, the end differences are {out:dT1} and {out:dT2}, and "
                         "their log mean (ΔT_1 − ΔT_2)/ln(ΔT_1/ΔT_2) is ΔT_lm = {out:lmtd}. "
                         "Counterflow gives the larger mean for the same temperatures."),
        },
    },
    "hx_effectiveness_ntu": {
        "topic": "Heat exchangers",
        "purpose": "Rates a two-stream heat exchanger by the effectiveness-NTU method, giving its "
                   "heat rate and both outlet temperatures.",
        "equation": "Q = effectiveness*Cmin*(Th_in - Tc_in)",
        "symbols": {"effectiveness": {"show": "ε"}, "Cmin": {}, "Cmax": {}, "Cr": {},
                    "UA": {"show": "UA"}, "NTU": {}, "Q": {}, "Th_in": {}, "Tc_in": {},
                    "Th_out": {}, "Tc_out": {}, "C_hot": {}, "C_cold": {}},
        "conditions": [
            "$NTU = UA/Cmin$ and $Cr = Cmin/Cmax$, from the smaller and larger capacity rates",
            "counterflow: $effectiveness = (1 - exp(-NTU*(1 - Cr)))/(1 - Cr*exp(-NTU*(1 - Cr)))$",
            "parallel flow: $effectiveness = (1 - exp(-NTU*(1 + Cr)))/(1 + Cr)$",
            "outlets from the energy balances $Th_out = Th_in - Q/C_hot$ and "
            "$Tc_out = Tc_in + Q/C_cold$",
            "positive capacity rates and UA; the hot inlet hotter than the cold inlet",
        ],
        "explain": {
            "short": "With NTU = {out:NTU} the {in:arrangement} exchanger has ε = "
                     "{out:effectiveness} and transfers Q = {out:Q}.",
            "standard": ("The effectiveness-NTU method rates an exchanger of known size: NTU = "
                         "UA/C_min = {out:NTU} from UA = {in:UA} and the capacity rates {in:C_hot} "
                         "(hot) and {in:C_cold} (cold). For {in:arrangement} this gives the "
                         "effectiveness ε = {out:effectiveness}, so of the largest possible heat "
                         "rate between the inlets at {in:Th_in} and {in:Tc_in} the exchanger "
                         "passes Q = {out:Q}. The hot stream leaves at {out:Th_out} and the cold "
                         "stream at {out:Tc_out}."),
        },
    },
    "equivalence_ratio": {
        "topic": "Combustion",
        "purpose": "Gives the equivalence ratio and the excess air of a fuel-air mixture from its "
                   "air-fuel ratio by mass.",
        "equation": "phi = afr_stoich/afr",
        "symbols": {"phi": {}, "afr_stoich": {"show": "AFR_st"}, "afr": {}, "excess_air": {}},
        "conditions": [
            "complete combustion of the fuel in air taken as O2 + 3.76 N2",
            "excess air $afr/afr_stoich - 1$; $phi < 1$ lean, $phi > 1$ rich",
        ],
        "explain": {
            "short": "{in:fuel} at an air-fuel ratio of {in:afr} has φ = {out:phi}.",
            "standard": ("The equivalence ratio compares the fuel-air ratio of a mixture with the "
                         "stoichiometric one, or equally the stoichiometric air-fuel ratio with "
                         "the actual one: φ = AFR_st/AFR. For {in:fuel} the stoichiometric "
                         "air-fuel ratio by mass is {out:afr_stoich}; at the actual ratio "
                         "{in:afr} the equivalence ratio is φ = {out:phi}, and the excess air, "
                         "AFR/AFR_st − 1, is {out:excess_air}. Below one the mixture is lean, "
                         "above one rich."),
        },
    },
    "stoichiometric_air_fuel_ratio": {
        "topic": "Combustion",
        "purpose": "Gives the air needed to burn a gaseous fuel completely, as an air-fuel ratio by "
                   "mass and in moles of O2 and of air per mole of fuel.",
        "equation": "afr_stoich = (x + y/4)*137.33064/(12.011*x + 1.008*y)",
        "symbols": {"afr_stoich": {"show": "AFR_st"}, "x": {}, "y": {}},
        "conditions": [
            "a fuel $C_x*H_y$ burnt completely to CO2 and H2O",
            "air taken as O2 + 3.76 N2: 4.76 moles and 137.33064 g of air per mole of O2",
        ],
        "explain": {
            "short": "{in:fuel} needs {out:afr_stoich} kg of air per kg of fuel to burn "
                     "completely.",
            "standard": ("A fuel C_x H_y burnt completely takes x + y/4 moles of O2 per mole: "
                         "for {in:fuel} that is {out:o2_moles}. Air brings 3.76 moles of N2 with "
                         "every mole of O2, so the fuel needs {out:air_moles} moles of air per "
                         "mole. Weighing the air and the fuel with their molar masses gives the "
                         "stoichiometric air-fuel ratio by mass, {out:afr_stoich}. Any less air "
                         "leaves fuel unburnt; any more is excess air."),
        },
    },
    "gnielinski_nusselt": {
        "topic": "Convection",
        "purpose": "Gives the Nusselt number of turbulent flow in a pipe by the Gnielinski "
                   "correlation, from the Reynolds and Prandtl numbers and the friction factor.",
        "equation": "Nu = (f/8)*(Re - 1000)*Pr/(1 + 12.7*sqrt(f/8)*(Pr^(2/3) - 1))",
        "symbols": {"Nu": {}, "f": {}, "Re": {}, "Pr": {}},
        "conditions": [
            "fully developed turbulent or transitional flow in a pipe, $3000 <= Re <= 5*10^6$",
            "$0.5 <= Pr <= 2000$",
            "Darcy friction factor $0 < f < 0.2$, from the Colebrook equation for rough pipes",
        ],
        "explain": {
            "short": "At Re = {in:Re}, Pr = {in:Pr} and f = {in:f} the Gnielinski correlation "
                     "gives Nu = {out:Nu}.",
            "standard": ("The Gnielinski correlation ties heat transfer in a pipe to the wall "
                         "friction: Nu = (f/8)(Re − 1000) Pr/(1 + 12.7 √(f/8)(Pr^(2/3) − 1)). "
                         "It covers Reynolds numbers from 3000 up, so the transitional range as "
                         "well, and is accurate to about 10 %, better than Dittus-Boelter. With "
                         "Re = {in:Re}, Pr = {in:Pr} and the Darcy friction factor f = {in:f}, "
                         "the Nusselt number is Nu = {out:Nu}."),
        },
    },
    "churchill_bernstein_cylinder": {
        "topic": "Convection",
        "purpose": "Gives the average Nusselt number of a cylinder in cross flow by the "
                   "Churchill-Bernstein correlation.",
        "equation": "Nu = 0.3 + 0.62*Re^(1/2)*Pr^(1/3)/(1 + (0.4/Pr)^(2/3))^(1/4)"
                    "*(1 + (Re/282000)^(5/8))^(4/5)",
        "symbols": {"Nu": {}, "Re": {}, "Pr": {}},
        "conditions": [
            "a long cylinder in cross flow, $Re*Pr >= 0.2$",
            "Re based on the diameter; properties at the film temperature",
        ],
        "explain": {
            "short": "A cylinder in cross flow at Re = {in:Re} and Pr = {in:Pr} has Nu = "
                     "{out:Nu}.",
            "standard": ("The Churchill-Bernstein correlation fits the average heat transfer of "
                         "a cylinder in cross flow over the whole range of Reynolds numbers in "
                         "one formula, from creeping flow to a turbulent boundary layer, for any "
                         "Prandtl number with Re Pr ≥ 0.2. With the Reynolds number based on the "
                         "diameter Re = {in:Re} and the Prandtl number Pr = {in:Pr}, the average "
                         "Nusselt number is Nu = {out:Nu}; h is Nu times the fluid conductivity "
                         "over the diameter."),
        },
    },
    "churchill_chu_vertical_plate": {
        "topic": "Convection",
        "purpose": "Gives the average Nusselt number of natural convection on a vertical plate by "
                   "the Churchill-Chu correlation.",
        "equation": "Nu = (0.825 + 0.387*Ra^(1/6)/(1 + (0.492/Pr)^(9/16))^(8/27))^2",
        "symbols": {"Nu": {}, "Ra": {}, "Pr": {}},
        "conditions": [
            "natural convection on an isothermal vertical plate, $0 < Ra <= 10^13$",
            "Ra based on the plate height; properties at the film temperature",
        ],
        "explain": {
            "short": "A vertical plate at Ra = {in:Ra} and Pr = {in:Pr} has an average Nu = "
                     "{out:Nu}.",
            "standard": ("The Churchill-Chu correlation gives the average Nusselt number of "
                         "natural convection on a vertical plate over the laminar and the "
                         "turbulent range alike: Nu = (0.825 + 0.387 Ra^(1/6)/(1 + "
                         "(0.492/Pr)^(9/16))^(8/27))². With the Rayleigh number based on the "
                         "plate height Ra = {in:Ra} and the Prandtl number Pr = {in:Pr}, the "
                         "average Nusselt number is Nu = {out:Nu}."),
        },
    },
    "pin_fin_efficiency": {
        "topic": "Fins",
        "purpose": "Gives the efficiency of a straight pin fin with an insulated tip and its fin "
                   "parameter m L.",
        "equation": "efficiency = tanh(m*L)/(m*L)",
        "symbols": {"efficiency": {"show": "η_f"}, "m": {}, "L": {}, "h": {}, "k": {}, "D": {}},
        "conditions": [
            "$m = sqrt(4*h/(k*D))$ for a circular cross-section",
            "steady one-dimensional conduction along the fin, uniform heat transfer coefficient, "
            "insulated tip",
        ],
        "explain": {
            "short": "A pin fin with h = {in:h}, k = {in:k}, D = {in:D} and L = {in:L} has an "
                     "efficiency of {out:efficiency}.",
            "standard": ("A fin's efficiency is its heat rate over the heat rate it would have if "
                         "all of it were at the base temperature. For a pin fin with an insulated "
                         "tip it is tanh(m L)/(m L), with m = √(4 h/(k D)). With h = {in:h}, a "
                         "conductivity k = {in:k}, a diameter D = {in:D} and a length L = {in:L}, "
                         "the fin parameter is m L = {out:mL} and the efficiency "
                         "{out:efficiency}. Beyond m L of about 2 a longer fin adds little."),
        },
    },
    "colebrook_friction_factor": {
        "topic": "Pipe flow",
        "purpose": "Gives the Darcy friction factor of turbulent flow in a pipe by solving the "
                   "Colebrook equation.",
        "equation": "1/sqrt(f) = -2*log10(eD/3.7 + 2.51/(Re*sqrt(f)))",
        "symbols": {"f": {}, "eD": {"show": "ε/D"}, "Re": {}},
        "conditions": [
            "turbulent flow in a round pipe, $Re >= 4000$",
            "relative roughness $0 <= eD <= 0.05$",
            "Darcy (not Fanning) friction factor",
        ],
        "explain": {
            "short": "At Re = {in:Re} with ε/D = {in:eD} the Colebrook equation gives f = "
                     "{out:f}.",
            "standard": ("The Colebrook equation, 1/√f = −2 log10(ε/D/3.7 + 2.51/(Re √f)), "
                         "blends the smooth-pipe and the fully rough laws of turbulent friction; "
                         "the Moody chart plots it. It gives f only implicitly and is solved by "
                         "iteration. With a Reynolds number Re = {in:Re} and a relative "
                         "roughness ε/D = {in:eD}, the Darcy friction factor is f = {out:f}."),
        },
    },
    "saturation_vapour_pressure": {
        "topic": "Psychrometrics",
        "purpose": "Gives the saturation pressure of water vapour over liquid water or ice at a "
                   "temperature.",
        "equation": "ln(p_sat) = C8/T + C9 + C10*T + C11*T^2 + C12*T^3 + C13*ln(T)",
        "symbols": {"p_sat": {"show": "p_ws"}, "T": {}, "C8": {}, "C9": {}, "C10": {},
                    "C11": {}, "C12": {}, "C13": {}},
        "conditions": [
            "Hyland-Wexler correlation, T in kelvin and the pressure in pascal",
            "over liquid water above 0.01 °C; over ice below it, with its own constants and a "
            "T^4 term",
            "from −100 °C to 200 °C",
        ],
        "explain": {
            "short": "Water vapour at T = {in:T} saturates at p_ws = {out:p_sat}.",
            "standard": ("The saturation pressure is the partial pressure of water vapour in "
                         "equilibrium with liquid water (or with ice below the triple point); "
                         "air holding vapour at this pressure is saturated. The Hyland-Wexler "
                         "correlation gives its logarithm as a function of the absolute "
                         "temperature. At T = {in:T} the saturation pressure is p_ws = "
                         "{out:p_sat}. It roughly doubles with every 10 K near room temperature."),
        },
    },
    "humidity_ratio_from_relative_humidity": {
        "topic": "Psychrometrics",
        "purpose": "Gives the humidity ratio and the vapour pressure of moist air from its "
                   "temperature, relative humidity and pressure.",
        "equation": "W = 0.621945*p_v/(P - p_v)",
        "symbols": {"W": {}, "p_v": {}, "P": {}, "RH": {"show": "φ"}, "p_sat": {"show": "p_ws"}},
        "conditions": [
            "$p_v = RH*p_sat$, with the saturation pressure at the dry-bulb temperature",
            "moist air as an ideal-gas mixture of dry air and water vapour, $0 < RH <= 1$",
        ],
        "explain": {
            "short": "Air at {in:T} and {in:P} with φ = {in:RH} holds W = {out:W} kg of water "
                     "per kg of dry air.",
            "standard": ("The relative humidity φ is the vapour pressure over the saturation "
                         "pressure at the same temperature. At T = {in:T} and φ = {in:RH} the "
                         "water vapour has the partial pressure p_v = {out:p_v}. Treating air "
                         "and vapour as ideal gases, the humidity ratio is W = 0.621945 p_v/(P − "
                         "p_v); at the total pressure P = {in:P} that is W = {out:W} kg of water "
                         "vapour per kg of dry air."),
        },
    },
    "dew_point_temperature": {
        "topic": "Psychrometrics",
        "purpose": "Gives the dew-point temperature of moist air, the temperature at which it "
                   "becomes saturated when cooled at constant pressure.",
        "equation": "p_v = RH*p_sat",
        "symbols": {"p_v": {}, "RH": {"show": "φ"}, "p_sat": {"show": "p_ws"}},
        "conditions": [
            "the dew point is the temperature at which the saturation pressure equals p_v, "
            "found by bisection",
            "moist air as an ideal-gas mixture, cooled at constant pressure and humidity ratio",
        ],
        "explain": {
            "short": "Air at {in:T} with φ = {in:RH} has its dew point at {out:T_dew}.",
            "standard": ("Moist air cooled at constant pressure keeps its vapour pressure until "
                         "it reaches saturation; that temperature is the dew point, below which "
                         "water condenses. At T = {in:T} and a relative humidity φ = {in:RH} the "
                         "vapour pressure is p_v = φ p_ws = {out:p_v}, and the temperature whose "
                         "saturation pressure equals it is the dew point T_dew = {out:T_dew}."),
        },
    },
    "wet_bulb_temperature": {
        "topic": "Psychrometrics",
        "purpose": "Gives the thermodynamic wet-bulb temperature of moist air from its temperature, "
                   "relative humidity and pressure.",
        "equation": "W = ((2501 - 2.326*t_wb)*W_s - 1.006*(t - t_wb))/(2501 + 1.86*t - 4.186*t_wb)",
        "symbols": {"W": {}, "t_wb": {}, "W_s": {}, "t": {}},
        "conditions": [
            "t and $t_wb$ in °C; $W_s$ is the humidity ratio of saturated air at $t_wb$",
            "over ice (a wet bulb below 0 °C) the constants change to 2830, 0.24 and 2.1",
            "adiabatic saturation at constant pressure",
        ],
        "explain": {
            "short": "Air at {in:T} with φ = {in:RH} has a wet-bulb temperature of {out:T_wb}.",
            "standard": ("The thermodynamic wet-bulb temperature is the temperature that air "
                         "reaches when water evaporates into it adiabatically until it is "
                         "saturated: the energy to evaporate the water comes from the air "
                         "itself. Air at T = {in:T} and P = {in:P} with a relative humidity of "
                         "{in:RH} holds W = {out:W} kg of water per kg of dry air, and the "
                         "psychrometric energy balance gives the wet-bulb temperature T_wb = "
                         "{out:T_wb}."),
        },
    },
}
