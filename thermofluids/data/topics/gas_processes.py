# Gas processes: the ideal-gas law and the entropy, temperature and work of simple processes.
# The "_air" relations carry the ratio of specific heats of air (1.4) in their exponents.

TOPIC = "Gas processes"
FAMILY = "gas_processes"

from constants import AIR_CP, AIR_GAS_CONSTANT, MOLAR_GAS_CONSTANT

AIR_IDEAL = "air as an ideal gas with constant specific heats, gamma = 1.4"
STATE_1_TEMPERATURE = {"kind": "temperature", "role": "initial", "sign": "positive",
                       "desc": "initial temperature", "range": (200.0, 1200.0)}
STATE_2_TEMPERATURE = {"kind": "temperature", "role": "final", "sign": "positive",
                       "desc": "final temperature", "range": (200.0, 1200.0)}
STATE_1_PRESSURE = {"kind": "pressure", "role": "initial", "sign": "positive",
                    "desc": "initial pressure", "range": (1.0e4, 5.0e6)}
STATE_2_PRESSURE = {"kind": "pressure", "role": "final", "sign": "positive",
                    "desc": "final pressure", "range": (1.0e4, 5.0e6)}

# The relations of a gas's state take pressures from vacuum, never gauge readings.
ABSOLUTE = "absolute pressures (a gauge reading plus the atmospheric pressure)"

RELATIONS = [
    {
        "key": "compressor_outlet_temperature_air",
        "name": "Outlet temperature of an adiabatic air compressor",
        "equation": "T2 = T1*(1 + ((P2/P1)^(2/7) - 1)/eta)",
        "symbols": {
            "T2": {"kind": "temperature", "role": "outlet", "sign": "positive",
                   "desc": "actual outlet temperature"},
            "T1": {"kind": "temperature", "role": "inlet", "sign": "positive",
                   "desc": "inlet temperature", "range": (220.0, 400.0)},
            "P1": {"kind": "pressure", "role": "inlet", "sign": "positive", "desc": "inlet pressure",
                   "range": (5.0e4, 2.0e5)},
            "P2": {"kind": "pressure", "role": "outlet", "sign": "positive",
                   "desc": "outlet pressure", "range": (3.0e5, 3.0e6)},
            "eta": {"kind": "isentropic_efficiency", "sign": "positive",
                    "desc": "isentropic efficiency of the compressor", "range": (0.5, 1.0)},
        },
        "assumptions": [AIR_IDEAL, "adiabatic compression, kinetic and potential energy changes "
                        "neglected", "a compressor raises the pressure, P2 >= P1, with an isentropic "
                        "efficiency 0 < eta <= 1", ABSOLUTE],
        "limits": ["P2 >= P1", "0 < eta <= 1"],
        "requires": ["compressor"],
        "excludes": ["non_air"],
        "examples": [
            "A compressor takes in air at an inlet temperature of 300 K and an inlet pressure of "
            "100 kPa and delivers it at an outlet pressure of 800 kPa; its isentropic efficiency "
            "is 0.85. What is the outlet temperature?",
            "A compressor takes in air at an inlet temperature of 290 K and an inlet pressure of 1"
            " bar and delivers it at an outlet pressure of 6 bar and an outlet temperature of 520 "
            "K. What is its isentropic efficiency?",
        ],
        "conditions": [
            "air as an ideal gas with constant specific heats, $gamma = 1.4$",
            "adiabatic compression, kinetic and potential energy changes neglected",
            "$P2 >= P1$ with an isentropic efficiency $0 < eta <= 1$",
        ],
        "explain": {
            "short": ("Compressing air from {val:P1} at {val:T1} to {val:P2} with η = {val:eta} "
                      "gives T_2 = {val:T2}."),
            "standard": ("An ideal compressor raises the temperature of air isentropically by the "
                         "factor (P_2/P_1)^(2/7). A real adiabatic compressor needs more work for "
                         "the same pressure ratio; its isentropic efficiency η is the ideal "
                         "temperature rise divided by the real one, so T_2 = T_1 (1 + "
                         "((P_2/P_1)^(2/7) − 1)/η). From T_1 = {val:T1} and P_1 = {val:P1} to "
                         "P_2 = {val:P2} with η = {val:eta}, the outlet temperature is "
                         "T_2 = {val:T2}."),
        },
        "worked": {"inputs": {"T1": "300 K", "P1": "100 kPa", "P2": "800 kPa", "eta": "0.85"},
                   "target": "T2", "answer": 586.3931747745223},
    },
    {
        "key": "entropy_change_incompressible",
        "name": "Entropy change of an incompressible substance",
        "equation": "ds = c*ln(T2/T1)",
        "symbols": {
            "ds": {"kind": "specific_entropy", "show": "Δs", "sign": "any", "desc": "specific entropy change"},
            "c": {"kind": "specific_heat_capacity", "sign": "positive",
                  "desc": "specific heat of the substance", "range": (100.0, 5000.0)},
            "T1": dict(STATE_1_TEMPERATURE),
            "T2": dict(STATE_2_TEMPERATURE),
        },
        "assumptions": ["incompressible solid or liquid with a constant specific heat"],
        "excludes": ["ideal_gas", "air"],
        "examples": [
            "Water with a specific heat of 4184 J/(kg*K) is heated from an initial temperature of "
            "20 °C to a final temperature of 80 °C. What is its specific entropy change?",
            "A block of copper (c = 385 J/(kg*K)) cools from an initial temperature of 400 K to a "
            "final temperature of 300 K. What is its specific entropy change?",
        ],
        "explain": {
            "short": ("Heating from {val:T1} to {val:T2} with c = {val:c} changes the entropy by "
                      "Δs = {val:ds}."),
            "standard": ("For a solid or liquid the volume hardly changes, so its entropy depends "
                         "on temperature alone: ds = c dT/T, and with a constant specific heat Δs "
                         "= c ln(T_2/T_1), temperatures in kelvin. With a specific heat c = "
                         "{val:c}, an initial temperature T_1 = {val:T1} and a final temperature "
                         "T_2 = {val:T2}, the specific entropy change is Δs = {val:ds}. It is "
                         "positive on heating and negative on cooling."),
        },
        "worked": {"inputs": {"c": "4184 J/(kg*K)", "T1": "20 °C", "T2": "80 °C"}, "target": "ds",
                   "answer": 779.0962487086547},
    },
    {
        "key": "ideal_gas_law",
        "name": "Ideal gas law",
        "equation": "P*V = n*R*T",
        "symbols": {
            "P": {"kind": "pressure", "sign": "positive", "desc": "pressure of the gas",
                  "range": (1.0e3, 1.0e7)},
            "V": {"kind": "volume", "sign": "positive", "desc": "volume of the gas",
                  "range": (1.0e-5, 10.0)},
            "n": {"kind": "amount_of_substance", "sign": "positive", "desc": "amount of gas",
                  "range": (1.0e-3, 100.0)},
            "R": dict(MOLAR_GAS_CONSTANT),
            "T": {"kind": "temperature", "sign": "positive",
                  "desc": "absolute temperature of the gas", "range": (100.0, 2500.0)},
        },
        "assumptions": ["ideal gas: no intermolecular forces, point molecules",
                        "P is the absolute pressure (a gauge reading plus the atmospheric pressure)"],
        "requires": ["ideal_gas"],
        "examples": [
            "2 mol of an ideal gas at 300 K occupy 0.05 m^3. What is the pressure?",
            "What volume do 3 mol of an ideal gas occupy at 101325 Pa and 273.15 K?",
            "How many moles of ideal gas are in a 10 L tank at 500 kPa and 25 °C?",
        ],
        "explain": {
            "short": "For the ideal gas P = {val:P}, V = {val:V}, n = {val:n} and T = {val:T}.",
            "standard": ("The ideal gas law P V = n R T relates the pressure, volume, amount and "
                         "absolute temperature of a gas whose molecules occupy no volume and do "
                         "not attract each other, which is close to true for most gases at "
                         "moderate pressures. With n = {val:n} of gas at T = {val:T} in a volume "
                         "V = {val:V} and the universal gas constant R = {val:R}, the pressure is "
                         "P = {val:P}. Any one of the four quantities follows from the other "
                         "three."),
        },
        "worked": {"inputs": {"n": "2 mol", "T": "300 K", "V": "0.05 m^3"}, "target": "P",
                   "answer": 99773.551416},
    },
    {
        "key": "entropy_change_ideal_gas",
        "name": "Entropy change of an ideal gas",
        "equation": "ds = cp*ln(T2/T1) - R*ln(P2/P1)",
        "symbols": {
            "ds": {"kind": "specific_entropy", "show": "Δs", "sign": "any", "desc": "specific entropy change"},
            "cp": dict(AIR_CP),
            "R": dict(AIR_GAS_CONSTANT),
            "T1": dict(STATE_1_TEMPERATURE),
            "T2": dict(STATE_2_TEMPERATURE),
            "P1": dict(STATE_1_PRESSURE),
            "P2": dict(STATE_2_PRESSURE),
        },
        "assumptions": ["ideal gas with a constant specific heat", ABSOLUTE],
        "examples": [
            "Air is compressed. Its initial pressure is 100 kPa and its initial temperature is 300"
            " K; its final pressure is 500 kPa and its final temperature is 450 K. What is its "
            "specific entropy change?",
            "The initial pressure of air is 600 kPa and its initial temperature 500 K; its final "
            "pressure is 100 kPa and its final temperature 350 K. What is its specific entropy "
            "change?",
        ],
        "explain": {
            "short": ("From {val:T1}, {val:P1} to {val:T2}, {val:P2} the ideal gas's entropy "
                      "changes by Δs = {val:ds}."),
            "standard": ("The entropy of an ideal gas with constant specific heats changes with "
                         "temperature and pressure as Δs = c_p ln(T_2/T_1) − R ln(P_2/P_1): "
                         "heating raises it, compression lowers it. With c_p = {val:cp} and R = "
                         "{val:R}, from T_1 = {val:T1} and P_1 = {val:P1} to T_2 = {val:T2} and "
                         "P_2 = {val:P2}, the specific entropy change is Δs = {val:ds}. For an "
                         "adiabatic process a negative value would be impossible."),
        },
        "worked": {"inputs": {"P1": "100 kPa", "T1": "300 K", "P2": "500 kPa", "T2": "450 K"},
                   "target": "ds", "answer": -54.41624721988154},
    },
    {
        "key": "isentropic_temperature_pressure_air",
        "name": "Temperature after an isentropic change of pressure of air",
        "equation": "T2 = T1*(P2/P1)^(2/7)",
        "symbols": {
            "T2": {"kind": "temperature", "role": "final", "sign": "positive",
                   "desc": "final temperature"},
            "T1": dict(STATE_1_TEMPERATURE),
            "P1": dict(STATE_1_PRESSURE),
            "P2": dict(STATE_2_PRESSURE),
        },
        "assumptions": [AIR_IDEAL, "reversible adiabatic (isentropic) process", ABSOLUTE,
                        "not a throttling or a free expansion, which keep the enthalpy instead"],
        "requires": ["isentropic"],
        "excludes": ["non_air", "throttling"],
        "examples": [
            "Air at an initial temperature of 300 K and an initial pressure of 100 kPa is "
            "compressed isentropically to a final pressure of 1 MPa. What is the final "
            "temperature?",
            "To what final pressure must air at an initial temperature of 290 K and an initial "
            "pressure of 1 bar be compressed isentropically for a final temperature of 500 K?",
        ],
        "conditions": [
            "air as an ideal gas with constant specific heats, $gamma = 1.4$",
            "reversible adiabatic (isentropic) process",
        ],
        "explain": {
            "short": ("Air taken isentropically from {val:P1} at {val:T1} to {val:P2} ends at T_2 "
                      "= {val:T2}."),
            "standard": ("In a reversible adiabatic process of an ideal gas, T P^((1 − γ)/γ) "
                         "stays constant, so T_2 = T_1 (P_2/P_1)^((γ − 1)/γ); for air with γ = "
                         "1.4 the exponent is 2/7. Starting at T_1 = {val:T1} and P_1 = {val:P1} "
                         "and ending at P_2 = {val:P2}, the final temperature is T_2 = {val:T2}. "
                         "Ideal compressors and turbines follow this relation; real ones end "
                         "hotter."),
        },
        "worked": {"inputs": {"T1": "300 K", "P1": "100 kPa", "P2": "1 MPa"}, "target": "T2",
                   "answer": 579.2093186649751},
    },
    {
        "key": "isentropic_temperature_volume_air",
        "name": "Temperature after an isentropic change of volume of air",
        "equation": "T2 = T1*(V1/V2)^0.4",
        "symbols": {
            "T2": {"kind": "temperature", "role": "final", "sign": "positive",
                   "desc": "final temperature"},
            "T1": dict(STATE_1_TEMPERATURE),
            "V1": {"kind": "volume", "role": "initial", "sign": "positive", "desc": "initial volume",
                   "range": (1.0e-5, 1.0)},
            "V2": {"kind": "volume", "role": "final", "sign": "positive", "desc": "final volume",
                   "range": (1.0e-5, 1.0)},
        },
        "assumptions": [AIR_IDEAL, "reversible adiabatic (isentropic) process of a closed system",
                        "not a throttling or a free expansion, which keep the enthalpy instead"],
        "requires": ["isentropic"],
        "excludes": ["non_air", "throttling"],
        "examples": [
            "Air at an initial temperature of 300 K is compressed isentropically; its initial "
            "volume is 0.5 L and its final volume is 0.05 L. What is its final temperature?",
            "Air at an initial temperature of 300 K and an initial volume of 1 L is compressed "
            "isentropically to a final temperature of 600 K. What is its final volume?",
        ],
        "conditions": [
            "air as an ideal gas with constant specific heats, $gamma = 1.4$",
            "reversible adiabatic (isentropic) process of a closed system",
        ],
        "explain": {
            "short": ("Air taken isentropically from V_1 = {val:V1} at {val:T1} to V_2 = {val:V2} "
                      "ends at T_2 = {val:T2}."),
            "standard": ("In a reversible adiabatic process of an ideal gas, T V^(γ − 1) stays "
                         "constant, so T_2 = T_1 (V_1/V_2)^(γ − 1); for air with γ = 1.4 the "
                         "exponent is 0.4. Starting at T_1 = {val:T1} with a volume V_1 = "
                         "{val:V1} and ending with V_2 = {val:V2}, the final temperature is T_2 = "
                         "{val:T2}. This is the compression stroke of the ideal Otto and Diesel "
                         "cycles."),
        },
        "worked": {"inputs": {"T1": "300 K", "V1": "0.5 L", "V2": "0.05 L"}, "target": "T2",
                   "answer": 753.565929452874},
    },
    {
        "key": "isothermal_work_ideal_gas",
        "name": "Work of an isothermal ideal-gas process",
        "equation": "W = n*R*T*ln(V2/V1)",
        "symbols": {
            "W": {"kind": "work", "sign": "any", "desc": "work done by the gas"},
            "n": {"kind": "amount_of_substance", "sign": "positive", "desc": "amount of gas",
                  "range": (1.0e-3, 100.0)},
            "R": dict(MOLAR_GAS_CONSTANT),
            "T": {"kind": "temperature", "sign": "positive",
                  "desc": "temperature of the gas, constant during the process",
                  "range": (100.0, 1500.0)},
            "V1": {"kind": "volume", "role": "initial", "sign": "positive", "desc": "initial volume",
                   "range": (1.0e-4, 1.0)},
            "V2": {"kind": "volume", "role": "final", "sign": "positive", "desc": "final volume",
                   "range": (1.0e-4, 1.0)},
        },
        "assumptions": ["ideal gas", "reversible isothermal process of a closed system"],
        "requires": ["isothermal"],
        "examples": [
            "2 mol of an ideal gas expand isothermally at 300 K; the initial volume is 0.01 m^3 "
            "and the final volume is 0.03 m^3. How much work does the gas do?",
            "1 mol of ideal gas at 350 K is compressed isothermally; its initial volume is 20 L "
            "and its final volume is 5 L. How much work does the gas do?",
        ],
        "explain": {
            "short": ("n = {val:n} of ideal gas at T = {val:T} going from {val:V1} to {val:V2} "
                      "does W = {val:W}."),
            "standard": ("In a reversible isothermal process the pressure of an ideal gas falls "
                         "as n R T/V while it expands, and integrating P dV gives the work W = n "
                         "R T ln(V_2/V_1). The gas takes in as much heat as it does work, since "
                         "its internal energy stays the same. With n = {val:n} at T = {val:T}, R "
                         "= {val:R}, and volumes V_1 = {val:V1} and V_2 = {val:V2}, the work done "
                         "by the gas is W = {val:W}; it is negative for a compression."),
        },
        "worked": {"inputs": {"n": "2 mol", "T": "300 K", "V1": "0.01 m^3", "V2": "0.03 m^3"},
                   "target": "W", "answer": 5480.622483483855},
    },
]
