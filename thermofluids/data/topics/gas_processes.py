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
                        "neglected"],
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
        "worked": {"inputs": {"T1": "300 K", "P1": "100 kPa", "P2": "800 kPa", "eta": "0.85"},
                   "target": "T2", "answer": 586.3931747745223},
    },
    {
        "key": "entropy_change_incompressible",
        "name": "Entropy change of an incompressible substance",
        "equation": "ds = c*ln(T2/T1)",
        "symbols": {
            "ds": {"kind": "specific_entropy", "sign": "any", "desc": "specific entropy change"},
            "c": {"kind": "specific_heat_capacity", "sign": "positive",
                  "desc": "specific heat of the substance", "range": (100.0, 5000.0)},
            "T1": dict(STATE_1_TEMPERATURE),
            "T2": dict(STATE_2_TEMPERATURE),
        },
        "assumptions": ["incompressible solid or liquid with a constant specific heat"],
        "excludes": ["ideal_gas"],
        "examples": [
            "Water with a specific heat of 4184 J/(kg*K) is heated from an initial temperature of "
            "20 °C to a final temperature of 80 °C. What is its specific entropy change?",
            "A block of copper (c = 385 J/(kg*K)) cools from an initial temperature of 400 K to a "
            "final temperature of 300 K. What is its specific entropy change?",
        ],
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
        "assumptions": ["ideal gas: no intermolecular forces, point molecules"],
        "requires": ["ideal_gas"],
        "examples": [
            "2 mol of an ideal gas at 300 K occupy 0.05 m^3. What is the pressure?",
            "What volume do 3 mol of an ideal gas occupy at 101325 Pa and 273.15 K?",
            "How many moles of ideal gas are in a 10 L tank at 500 kPa and 25 °C?",
        ],
        "worked": {"inputs": {"n": "2 mol", "T": "300 K", "V": "0.05 m^3"}, "target": "P",
                   "answer": 99773.551416},
    },
    {
        "key": "entropy_change_ideal_gas",
        "name": "Entropy change of an ideal gas",
        "equation": "ds = cp*ln(T2/T1) - R*ln(P2/P1)",
        "symbols": {
            "ds": {"kind": "specific_entropy", "sign": "any", "desc": "specific entropy change"},
            "cp": dict(AIR_CP),
            "R": dict(AIR_GAS_CONSTANT),
            "T1": dict(STATE_1_TEMPERATURE),
            "T2": dict(STATE_2_TEMPERATURE),
            "P1": dict(STATE_1_PRESSURE),
            "P2": dict(STATE_2_PRESSURE),
        },
        "assumptions": ["ideal gas with a constant specific heat"],
        "examples": [
            "Air is compressed. Its initial pressure is 100 kPa and its initial temperature is 300"
            " K; its final pressure is 500 kPa and its final temperature is 450 K. What is its "
            "specific entropy change?",
            "The initial pressure of air is 600 kPa and its initial temperature 500 K; its final "
            "pressure is 100 kPa and its final temperature 350 K. What is its specific entropy "
            "change?",
        ],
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
        "assumptions": [AIR_IDEAL, "reversible adiabatic (isentropic) process"],
        "requires": ["adiabatic_process"],
        "excludes": ["non_air"],
        "examples": [
            "Air at an initial temperature of 300 K and an initial pressure of 100 kPa is "
            "compressed isentropically to a final pressure of 1 MPa. What is the final "
            "temperature?",
            "To what final pressure must air at an initial temperature of 290 K and an initial "
            "pressure of 1 bar be compressed isentropically for a final temperature of 500 K?",
        ],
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
        "assumptions": [AIR_IDEAL, "reversible adiabatic (isentropic) process of a closed system"],
        "requires": ["adiabatic_process"],
        "excludes": ["non_air"],
        "examples": [
            "Air at an initial temperature of 300 K is compressed isentropically; its initial "
            "volume is 0.5 L and its final volume is 0.05 L. What is its final temperature?",
            "Air at an initial temperature of 300 K and an initial volume of 1 L is compressed "
            "isentropically to a final temperature of 600 K. What is its final volume?",
        ],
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
        "worked": {"inputs": {"n": "2 mol", "T": "300 K", "V1": "0.01 m^3", "V2": "0.03 m^3"},
                   "target": "W", "answer": 5480.622483483855},
    },
]
