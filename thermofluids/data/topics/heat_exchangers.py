# Heat exchangers: effectiveness-NTU relations and stream heat balances. (The general
# effectiveness-NTU exchanger and the LMTD are procedures.)

TOPIC = "Heat exchangers"
FAMILY = "heat_exchangers"

EFFECTIVENESS = {"kind": "heat_exchanger_effectiveness", "sign": "positive",
                 "desc": "effectiveness of the heat exchanger"}
NTU = {"kind": "number_of_transfer_units", "sign": "positive", "desc": "number of transfer units",
       "range": (0.05, 6.0)}
MIN_CAPACITY_RATE = {"kind": "heat_capacity_rate", "sign": "positive",
                     "desc": "smaller of the two heat capacity rates (m cp)",
                     "range": (10.0, 1.0e5)}

RELATIONS = [
    {
        "key": "effectiveness_phase_change",
        "name": "Effectiveness of a heat exchanger with one stream changing phase",
        "equation": "eps = 1 - exp(-NTU)",
        "symbols": {
            "eps": dict(EFFECTIVENESS),
            "NTU": dict(NTU),
        },
        "assumptions": ["one stream boils or condenses at constant temperature, so the capacity "
                        "ratio is zero, Cr = 0", "any flow arrangement", "effectiveness 0 < eps <= 1"],
        "limits": ["0 < eps <= 1"],
        "requires": ["phase_change"],
        "examples": [
            "Steam condenses on one side of a heat exchanger, so the capacity ratio is zero. What "
            "is the effectiveness at an NTU of 2?",
            "What NTU does a boiler need for an effectiveness of 0.9 when one stream evaporates?",
        ],
        "explain": {
            "short": ("With one stream changing phase, NTU = {val:NTU} gives an effectiveness ε = "
                      "{val:eps}."),
            "standard": ("When one stream boils or condenses its temperature stays constant, as "
                         "if its heat capacity rate were infinite, so the capacity ratio is zero "
                         "and every flow arrangement gives the same effectiveness ε = 1 − "
                         "exp(−NTU). With a number of transfer units NTU = {val:NTU}, the "
                         "effectiveness is ε = {val:eps}: the exchanger transfers that fraction "
                         "of the largest heat rate the inlet temperatures allow. Beyond NTU of "
                         "about 3 more area adds little."),
        },
        "worked": {"inputs": {"NTU": "2"}, "target": "eps", "answer": 0.8646647167633873},
    },
    {
        "key": "effectiveness_parallel_flow",
        "name": "Effectiveness of a parallel-flow heat exchanger",
        "equation": "eps = (1 - exp(-N*(1 + Cr)))/(1 + Cr)",
        "symbols": {
            "eps": dict(EFFECTIVENESS),
            "N": dict(NTU),
            "Cr": {"kind": "capacity_ratio", "sign": "nonnegative",
                   "desc": "heat capacity rate ratio Cmin/Cmax", "range": (0.0, 1.0)},
        },
        "assumptions": ["parallel flow (both streams enter at the same end)",
                        "constant properties and overall heat transfer coefficient",
                        "effectiveness 0 < eps <= 1 and capacity ratio Cmin/Cmax, 0 <= Cr <= 1"],
        "limits": ["0 < eps <= 1", "0 <= Cr <= 1"],
        "requires": ["parallel_flow"],
        "examples": [
            "A parallel-flow heat exchanger has an NTU of 1.5 and a capacity ratio of 0.5. What is"
            " its effectiveness?",
            "A parallel-flow heat exchanger has a capacity ratio of 0.8 and an effectiveness of "
            "0.45. What is its NTU?",
        ],
        "explain": {
            "short": ("A parallel-flow exchanger with NTU = {val:N} and C_r = {val:Cr} reaches an "
                      "effectiveness ε = {val:eps}."),
            "standard": ("In a parallel-flow heat exchanger both streams enter at the same end, so "
                         "their temperatures draw together along it and the cold outlet can never "
                         "rise above the hot outlet. Its effectiveness is ε = [1 − exp(−NTU (1 + "
                         "C_r))]/(1 + C_r). With a number of transfer units NTU = {val:N} and a "
                         "capacity ratio C_r = {val:Cr}, the effectiveness is ε = {val:eps}: the "
                         "exchanger transfers that fraction of the largest heat rate the inlet "
                         "temperatures allow. However large its area, ε stays below 1/(1 + C_r)."),
        },
        "worked": {"inputs": {"N": "1.5", "Cr": "0.5"}, "target": "eps",
                   "answer": 0.5964005169587571},
    },
    {
        "key": "sensible_heat_rate",
        "name": "Sensible heat rate of a flowing stream",
        "equation": "Q = m*cp*(T2 - T1)",
        "symbols": {
            "Q": {"kind": "heat_rate", "sign": "any", "desc": "heat rate added to the stream"},
            "m": {"kind": "mass_flow_rate", "sign": "positive", "desc": "mass flow rate of the stream",
                  "range": (0.001, 100.0)},
            "cp": {"kind": "specific_heat_capacity", "sign": "positive",
                   "desc": "specific heat of the fluid", "range": (500.0, 5000.0)},
            "T1": {"kind": "temperature", "role": "inlet", "sign": "positive",
                   "desc": "inlet temperature of the stream", "range": (250.0, 600.0)},
            "T2": {"kind": "temperature", "role": "outlet", "sign": "positive",
                   "desc": "outlet temperature of the stream", "range": (250.0, 600.0)},
        },
        "assumptions": ["steady flow, no phase change, constant specific heat",
                        "kinetic and potential energy changes neglected"],
        "requires": ["stream_heating"],
        "examples": [
            "A stream of water flows at 0.5 kg/s with an inlet temperature of 20 °C and an outlet "
            "temperature of 60 °C; its specific heat is 4180 J/(kg*K). What is the heat rate?",
            "Water (cp = 4180 J/(kg*K)) flows at 0.2 kg/s with an inlet temperature of 15 °C and "
            "gains 25 kW of heat. What is its outlet temperature?",
        ],
        "explain": {
            "short": ("m = {val:m} of fluid with c_p = {val:cp} from {val:T1} to {val:T2} takes Q "
                      "= {val:Q}."),
            "standard": ("A stream that changes temperature without changing phase takes up heat "
                         "at the rate Q = m c_p (T_2 − T_1), its mass flow rate times its "
                         "specific heat times its temperature rise. With m = {val:m}, c_p = "
                         "{val:cp}, an inlet temperature T_1 = {val:T1} and an outlet temperature "
                         "T_2 = {val:T2}, the heat rate is Q = {val:Q}; a negative value means "
                         "the stream gives heat away. This balance sets either side of a heat "
                         "exchanger."),
        },
        "worked": {"inputs": {"m": "0.5 kg/s", "T1": "20 °C", "T2": "60 °C",
                              "cp": "4180 J/(kg*K)"},
                   "target": "Q", "answer": 83600.0},
    },
    {
        "key": "heat_rate_effectiveness",
        "name": "Heat rate of a heat exchanger from its effectiveness",
        "equation": "Q = eps*Cmin*(Th_in - Tc_in)",
        "symbols": {
            "Q": {"kind": "heat_rate", "sign": "positive", "desc": "heat transfer rate"},
            "eps": dict(EFFECTIVENESS, range=(0.05, 1.0)),
            "Cmin": dict(MIN_CAPACITY_RATE),
            "Th_in": {"kind": "temperature", "role": "hot", "sign": "positive",
                      "desc": "inlet temperature of the hot fluid", "range": (350.0, 800.0)},
            "Tc_in": {"kind": "temperature", "role": "cold", "sign": "positive",
                      "desc": "inlet temperature of the cold fluid", "range": (250.0, 340.0)},
        },
        "assumptions": ["the hot fluid enters hotter than the cold fluid, Th_in > Tc_in",
                        "no heat lost to the surroundings", "effectiveness 0 < eps <= 1"],
        "limits": ["Th_in > Tc_in", "0 < eps <= 1"],
        "requires": ["heat_exchanger"],
        "examples": [
            "A heat exchanger with an effectiveness of 0.7 has a minimum heat capacity rate of "
            "2000 W/K; the hot fluid enters at 150 °C and the cold fluid at 30 °C. What is the "
            "heat transfer rate?",
            "A heat exchanger with Cmin = 500 W/K transfers 20 kW; the hot fluid enters at 90 °C "
            "and the cold fluid enters at 15 °C. What is its effectiveness?",
        ],
        "explain": {
            "short": ("ε = {val:eps} with C_min = {val:Cmin} between {val:Th_in} and {val:Tc_in} "
                      "transfers Q = {val:Q}."),
            "standard": ("The largest heat rate a heat exchanger could pass is C_min (T_h,in − "
                         "T_c,in): the stream with the smaller heat capacity rate would undergo "
                         "the whole inlet temperature difference. The effectiveness is the "
                         "fraction of it actually passed, so Q = ε C_min (T_h,in − T_c,in). With "
                         "ε = {val:eps}, C_min = {val:Cmin}, a hot inlet at T_h,in = {val:Th_in} "
                         "and a cold inlet at T_c,in = {val:Tc_in}, the heat rate is Q = {val:Q}."),
        },
        "worked": {"inputs": {"eps": "0.7", "Cmin": "2000 W/K", "Th_in": "150 °C",
                              "Tc_in": "30 °C"},
                   "target": "Q", "answer": 168000.0},
    },
    {
        "key": "ntu_definition",
        "name": "Number of transfer units of a heat exchanger",
        "equation": "NTU = U*A/Cmin",
        "symbols": {
            "NTU": {"kind": "number_of_transfer_units", "sign": "positive",
                    "desc": "number of transfer units"},
            "U": {"kind": "overall_heat_transfer_coefficient", "sign": "positive",
                  "desc": "overall heat transfer coefficient", "range": (5.0, 5000.0)},
            "A": {"kind": "area", "sign": "positive", "desc": "heat transfer area",
                  "range": (0.01, 500.0)},
            "Cmin": dict(MIN_CAPACITY_RATE),
        },
        "assumptions": ["uniform overall heat transfer coefficient over the area"],
        "requires": ["heat_exchanger"],
        "examples": [
            "A heat exchanger has an overall heat transfer coefficient of 500 W/(m^2*K), an area "
            "of 10 m^2 and a minimum heat capacity rate of 2500 W/K. What is its NTU?",
            "An exchanger has NTU = 3, U = 250 W/(m^2*K) and Cmin = 1200 W/K. What is its heat "
            "transfer area?",
        ],
        "explain": {
            "short": "U = {val:U} over A = {val:A} with C_min = {val:Cmin} gives NTU = {val:NTU}.",
            "standard": ("The number of transfer units measures the size of a heat exchanger "
                         "against its duty: NTU = U A/C_min, the exchanger's conductance over the "
                         "smaller heat capacity rate of the two streams. With an overall heat "
                         "transfer coefficient U = {val:U}, an area A = {val:A} and C_min = "
                         "{val:Cmin}, the exchanger has NTU = {val:NTU}. Together with the "
                         "capacity ratio and the flow arrangement it fixes the effectiveness."),
        },
        "worked": {"inputs": {"U": "500 W/(m^2*K)", "A": "10 m^2", "Cmin": "2500 W/K"},
                   "target": "NTU", "answer": 2.0},
    },
]
