# The question reader's word lists. A phrase matches a question when its words stand in the
# question in that order, word for word (no plural folding), so the context phrases list the
# forms people write ("condenses", "condensing"). Tags that a formula requires or excludes need
# phrases that say the situation plainly; tags that cancel a default ("non_earth", "non_air")
# or exclude a formula are kept to unmistakable wordings, and the tags that make the reader
# doubt which state a value belongs to are kept away from everyday thermofluids words.

# Wordings the reader does not read at all: a number followed by the word "percent" is not read
# as a fraction.
UNSUPPORTED = ["%", "per cent", "percent"]

# Wordings about the sign of a quantity (none in this model: heat and work are asked by name).
SIGN = []

# Wordings that ask for more than a formula gives: heat and energy totals of a cycle or a store,
# a position measured from the centre, and a frequency or period, which no formula here computes.
# Ordinary words of a thermofluids question ("travels", "reaches", "to get", "pumped",
# "delivered", "rises", the time constant of a lumped body, gravity stated as a value) stay out.
REFINE = [
    "exhausted", "expelled", "extracted", "from the center", "from the centre", "given off",
    "frequency", "period", "rejected", "removed", "store", "stored", "stores", "supplied",
    "taken out", "to the center", "to the centre", "midpoint", "mid-point", "halfway",
    "half-way", "half way", "midway",
]

# Correlations and formulas that this model does not hold, named by their authors: a question that
# names one asks for that method, so another with the same result ("Using Hilpert" answered by
# Churchill-Bernstein) is never given in its place.
OTHER_METHODS = [
    "hilpert", "zukauskas", "zhukauskas", "whitaker", "sieder tate",
    "sieder and tate", "petukhov", "hausen", "ranz marshall",
    "ranz and marshall", "mcadams", "colburn", "achenbach", "grimison", "rohsenow",
    "zuber", "kutateladze", "hazen williams", "hazen and williams", "manning's", "manning equation",
    "manning formula", "chezy", "nikuradse", "serghides", "prandtl karman", "von karman",
    "raithby hollands", "globe dropkin", "globe and dropkin", "lloyd moran", "lloyd and moran",
    "fujii", "lienhard",
]

# A stated quantity of one of these kinds puts the tag into the context (none: every situation
# this model reads is said in words).
KIND_TAGS = {}

# Tags whose wording decides which state (initial, final, ...) a stated value belongs to: a phase
# change or a thermal expansion, which the formulas here do not read.
ROLE_DEFAULT_TAGS = ["boiling", "melting", "thermal_expansion"]

# Phrases that imply a value: (kind, phrase, role, unit, value). Every default this model has
# (standard gravity, air's properties) is the relation's own, cancelled by the context; a black
# surface emits as a blackbody, with an emissivity of 1. A row gives one input its value, so the
# plural of two surfaces is written once for each of them.
BLACK_SURFACE = ["black surface", "black plate", "black wall", "black body surface"]
BLACK_SURFACES = ["black surfaces", "black plates", "black walls", "black parallel plates",
                  "black disks"]
IMPLIED = ([("emissivity", phrase, "plain", "", 1.0) for phrase in BLACK_SURFACE]
           + [("emissivity", phrase, "plain", "", 1.0) for phrase in BLACK_SURFACES for _ in (1, 2)])

# Words the reader passes over when it checks what a question asks: the names of fluids and
# materials ("the density of seawater", "copper's conductivity"), and words that describe the
# situation without naming another quantity ("the force that acts", "behind the shock wave", "the
# mean velocity"). Words that tell two formulas apart ("local", "radiation", "isentropic") are
# not here. "heated" and "cooled" are: the two Dittus-Boelter formulas are told apart by the
# context tags these words give, which this list does not change.
# The names of fluids: a value written in a fluid's description ("falls through glycerin (ρ =
# 1260 kg/m³)") is that fluid's, not the body's moving through it.
FLUIDS = [
    "water", "seawater", "sea", "freshwater", "air", "oil", "sae", "glycerin",
    "glycerine", "glycerol", "mercury", "steam", "ethanol", "alcohol", "gasoline", "petrol",
    "kerosene", "methane", "propane", "butane", "octane", "hydrogen", "helium",
    "nitrogen", "oxygen", "argon", "co2", "ammonia", "refrigerant", "blood", "honey", "milk",
    "coolant", "brine", "fluid", "liquid", "gas",
]

PASSED_OVER = FLUIDS + [
    # materials
    "copper", "aluminium", "aluminum", "steel", "stainless", "iron", "cast", "brass", "bronze",
    "glass", "concrete", "brick", "wood", "timber", "plastic", "rubber", "granite", "marble",
    "fiberglass", "fibreglass", "polystyrene", "styrofoam", "silver", "gold", "lead", "titanium",
    "nickel", "tungsten", "ice", "pvc", "foam", "cork", "asbestos", "plaster", "gypsum",
    # what a situation is, not which quantity is asked
    "mean", "average", "avg", "acts", "acting", "travels", "travelling", "traveling", "outflow",
    "formula", "formulas", "equation", "relation", "correlation", "expression", "method",
    "darcy",
    # "HX", the short name of a heat exchanger, which the capability names in full
    "hx",
    "inflow", "wave", "burning", "radial", "radially", "fully", "developed", "heated", "cooled",
    # the thing a material is shaped into, which names no quantity of it
    "block", "blocks", "piece", "chunk",
]

# Context tags and the phrases that put them into a question's context, grouped by subject.
CONTEXT = {
    # -- where the question takes place ----------------------------------------------------------
    "non_earth": ["moon", "lunar", "mars", "martian", "jupiter", "planet", "asteroid", "orbit",
                  "space station", "venus", "titan", "on another planet", "moon's", "mars'"],
    "air": ["air", "airflow", "atmospheric air", "ambient air", "dry air", "moist air",
            "air stream", "airstream"],
    "non_air": ["helium", "argon", "carbon dioxide", "steam", "hydrogen", "methane", "monatomic",
                "specific heat ratio", "adiabatic index", "ratio of specific heats", "neon",
                "nitrogen", "oxygen", "co2", "propane", "xenon", "krypton", "ammonia",
                "refrigerant", "r-134a", "r134a", "combustion gases", "exhaust gases",
                "flue gas", "flue gases", "water vapour", "water vapor", "superheated steam"],
    "gas": ["gas", "gases", "gaseous", "vapour", "vapor"],
    "ideal_gas": ["ideal gas", "ideal-gas", "perfect gas", "ideal gases", "gas", "gases",
                  "mol of", "mole of", "moles of", "kmol of", "nitrogen", "oxygen", "helium",
                  "argon", "hydrogen", "carbon dioxide", "methane", "neon", "universal gas constant",
                  "molar gas constant"],
    "incompressible_substance": ["incompressible", "solid", "liquid", "block of", "copper block",
                                 "steel block", "water is heated", "liquid water"],
    "medium": ["medium", "through a medium", "in a medium"],
    "container_contents": ["tank", "vessel", "container", "cylinder contains", "tank contains",
                           "bottle"],
    "equilibrium": ["equilibrium", "steady state", "steady-state", "thermal equilibrium"],
    # -- fluid statics ---------------------------------------------------------------------------
    "hydrostatic": ["at a depth", "depth of", "below the surface", "underwater", "m deep",
                    "hydrostatic", "deep", "depth", "depths", "beneath the surface",
                    "below the free surface", "under the surface", "under water",
                    "bottom of", "the bottom", "diver", "submarine", "submersible",
                    "below the water", "below the waterline", "below sea level", "under the sea",
                    "m under", "m below", "m down", "m beneath", "ft under", "ft below", "ft down",
                    "under seawater", "under sea water", "under freshwater", "manometer",
                    "liquid column", "water column", "column of water", "column of mercury",
                    "column of oil", "column of liquid"],
    "fluid_depth": ["depth", "deep", "depth of", "water depth", "liquid depth", "level"],
    "submerged": ["submerged", "immersed", "fully submerged", "under water", "underwater",
                  "sunk", "sinks", "beneath"],
    "submerged_surface": ["gate", "gates", "sluice", "sluice gate", "dam", "dam wall",
                          "submerged surface", "submerged plate", "submerged wall", "porthole",
                          "hatch", "window", "panel", "centroid", "plane surface", "vertical wall",
                          "tank wall", "side of a tank", "aquarium", "viewing window", "lock gate",
                          "flood gate", "floodgate", "hydrostatic force", "resultant force"],
    "buoyancy": ["buoyant", "buoyancy", "archimedes", "archimedes'", "displaces", "displaced",
                 "displacing", "floats", "floating", "float", "upthrust", "up-thrust",
                 "buoyant force", "submerged", "immersed", "balloon", "buoy", "iceberg"],
    # -- fluid dynamics --------------------------------------------------------------------------
    "flow": ["flow", "flows", "flowing", "flow rate", "stream", "current"],
    "fluid_flow": ["flow", "flows", "flowing", "fluid flow", "moving fluid"],
    "bernoulli": ["bernoulli", "bernoulli's", "venturi", "streamline", "throat", "nozzle",
                  "constriction", "pitot", "along a horizontal pipe"],
    "continuity": ["continuity", "conservation of mass", "reducer", "contraction", "narrows",
                   "widens", "enlargement", "expands into", "section", "sections", "nozzle",
                   "diffuser"],
    "horizontal": ["horizontal", "horizontally", "level pipe", "same height", "same elevation"],
    "dynamic_pressure": ["dynamic pressure", "velocity pressure", "ram pressure", "pitot",
                         "stagnation pressure", "pitot tube", "pitot-static"],
    "torricelli": ["torricelli", "torricelli's", "drains", "draining", "orifice", "hole in",
                   "opening", "tank drains", "efflux", "spout", "jet", "leak"],
    "open_channel": ["open channel", "open-channel", "channel", "channels", "river", "rivers",
                     "canal", "canals", "flume", "spillway", "weir", "hydraulic jump", "stream bed",
                     "free-surface flow", "free surface flow", "froude", "culvert", "creek"],
    "kinematic": ["kinematic viscosity", "kinematic", "nu", "momentum diffusivity"],
    "pipe": ["pipe", "pipes", "pipeline", "tube", "tubes", "duct", "ducts", "conduit", "hose",
             "piping", "main", "penstock", "tubing",
             # correlations that hold only inside a tube name the tube
             "dittus-boelter", "dittus boelter", "gnielinski"],
    "smooth_pipe": ["smooth", "smooth pipe", "smooth tube", "hydraulically smooth", "blasius",
                    "drawn tubing", "glass tube", "glass pipe", "plastic pipe", "pvc", "smooth-walled",
                    "smooth-wall", "smooth walls"],
    "laminar": ["laminar", "laminar flow", "laminar flows", "creeping flow", "poiseuille",
                "poiseuille's", "hagen-poiseuille", "hagen poiseuille", "viscous flow",
                "fully developed laminar"],
    "turbulent": ["turbulent", "turbulence", "fully turbulent", "turbulent flow",
                  "turbulently", "blasius friction factor", "blasius correlation", "blasius equation",
                  "blasius formula", "blasius relation", "blasius law", "blasius fit"],
    "fanning": ["fanning", "fanning friction factor", "fanning factor"],
    "haaland": ["haaland", "haaland's", "haaland equation", "haaland formula"],
    "swamee_jain": ["swamee-jain", "swamee", "swamee and jain", "jain"],
    "fitting": ["fitting", "fittings", "valve", "valves", "elbow", "elbows", "bend", "bends",
                "tee", "tees", "minor loss", "minor losses", "loss coefficient", "k-factor",
                "gate valve", "globe valve", "entrance", "pipe entrance", "exit loss",
                "sudden expansion", "sudden contraction", "strainer", "filter", "meter", "coupling",
                "union", "reducer", "check valve", "ball valve", "butterfly valve"],
    "friction_present": ["friction", "frictional", "friction losses", "with friction",
                         "rough", "roughness"],
    "frictionless": ["frictionless", "inviscid", "no friction", "ideal fluid",
                     "without friction", "neglecting friction", "friction is negligible",
                     "losses are negligible", "negligible losses"],
    "pump": ["pump", "pumps", "pumping", "pump's", "centrifugal pump", "feed pump",
             "booster pump", "water pump", "fire pump", "sump pump", "lift water", "lifts water",
             "lifting water", "raise water", "raises water", "to lift", "delivers water"],
    "has_efficiency": ["efficiency", "efficient", "% efficient", "overall efficiency",
                       "pump efficiency", "motor efficiency"],
    "compressible": ["compressible", "mach", "supersonic", "subsonic", "transonic", "hypersonic",
                     "sonic", "high-speed", "compressibility"],
    "shock": ["shock", "shocks", "shock wave", "shockwave", "normal shock", "normal shock wave",
              "shock front"],
    "drag": ["drag", "drag force", "drag coefficient", "air resistance", "aerodynamic drag"],
    "lift": ["lift", "lift force", "lift coefficient", "wing", "wings", "airfoil", "aerofoil"],
    "thin_airfoil": ["thin airfoil", "thin aerofoil", "airfoil", "aerofoil", "airfoils",
                     "aerofoils", "thin-airfoil", "symmetric airfoil", "symmetrical airfoil",
                     "symmetric aerofoil", "wing section", "symmetric section", "naca 0012",
                     "naca", "thin airfoil theory", "angle of attack", "hydrofoil"],
    "stokes": ["stokes", "stokes'", "stokes's", "stokes flow", "stokes law", "stokes' law",
               "creeping flow", "creeping motion", "settling", "settles", "settle",
               "terminal velocity", "terminal speed", "terminal settling velocity",
               "settling velocity", "sedimentation", "falls through", "sinks through",
               "rises through", "fog droplet", "dust particle", "sediment", "silt", "pollen"],
    "cross_flow_cylinder": ["cross flow", "cross-flow", "crossflow", "flow across",
                            "across a cylinder", "over a cylinder", "churchill-bernstein",
                            "churchill bernstein"],
    "churchill_bernstein": ["churchill-bernstein", "churchill bernstein", "churchill and bernstein"],
    # -- heat transfer ---------------------------------------------------------------------------
    "conduction": ["conduction", "conducts", "conducted", "conductive", "through the wall",
                   "through a wall", "fourier's law", "conduction heat transfer"],
    "plane_wall": ["wall", "walls", "slab", "slabs", "plane wall", "brick wall", "window pane",
                   "pane", "panel", "sheet", "layer", "plate", "board", "partition"],
    "cylindrical": ["cylinder", "cylinders", "cylindrical", "pipe", "pipes", "tube", "tubes",
                    "annulus", "annular", "hollow cylinder", "pipe wall", "tube wall",
                    "cylindrical shell", "insulated pipe", "steam pipe", "wire", "cable", "rod"],
    "spherical": ["sphere", "spheres", "spherical", "spherical shell", "spherical tank",
                  "ball", "balls", "hemisphere", "globe", "bead", "pellet", "droplet", "shot"],
    "critical_insulation": ["critical radius", "critical insulation", "critical insulation radius",
                            "critical radius of insulation", "critical thickness", "insulation",
                            "insulated", "insulating", "lagging", "lagged", "insulate"],
    "heat_generation": ["heat generation", "generates", "generated", "generating", "generation",
                        "heat source", "internal heat", "volumetric heat", "heat generated",
                        "fuel element", "fuel rod", "nuclear", "ohmic heating", "joule heating",
                        "resistance heating", "uniformly generated", "dissipates", "dissipated",
                        "internal generation", "w/m^3",
                        # as people type the generation rate's name
                        "heat gen", "qdot", "q_dot", "q_gen", "qgen", "e_gen", "egen", "gen rate"],
    "overall": ["overall", "overall heat transfer coefficient", "u-value", "u value", "u",
                "thermal transmittance", "overall coefficient", "combined", "series",
                "inside and outside", "on both sides", "both sides"],
    "convection": ["convection", "convective", "convection coefficient",
                   "heat transfer coefficient", "film coefficient", "convects", "cooled by",
                   "heated by", "air flow", "blown"],
    "nusselt": ["nusselt", "nusselt number", "nu", "nusselt's"],
    "prandtl": ["prandtl", "prandtl number", "pr"],
    "dittus_boelter": ["dittus-boelter", "dittus boelter", "dittus", "boelter",
                       "dittus and boelter"],
    "heated_fluid": ["heated", "is heated", "being heated", "heating", "warmed", "is warmed",
                     "being warmed", "heats up", "warms up", "gains heat", "heated up"],
    "cooled_fluid": ["cooled", "is cooled", "being cooled", "cooling", "chilled", "cools",
                     "loses heat", "cools down", "cooled down", "give up heat", "gives up heat",
                     "giving up heat", "rejects heat", "lose heat"],
    "flat_plate": ["flat plate", "flat plates", "flat-plate", "plate", "plates", "leading edge",
                   "boundary layer", "boundary layers", "along a plate", "over a plate",
                   "blasius", "flat surface", "wing surface", "fin surface", "ship hull", "hull",
                   "flat roof", "roof", "skin friction", "skin-friction", "rex",
                   "displacement thickness", "momentum thickness", "local reynolds number"],
    "natural_convection": ["natural convection", "free convection", "buoyancy-driven",
                           "buoyancy driven", "grashof", "rayleigh", "gr", "ra", "still air",
                           "quiescent", "quiescent air", "free-convection", "natural-convection",
                           "churchill-chu", "churchill chu", "vertical plate", "hot plate"],
    "rayleigh": ["rayleigh", "rayleigh number", "ra"],
    "fin": ["fin", "fins", "pin fin", "pin fins", "extended surface", "extended surfaces",
            "spine", "spines", "heat sink", "fin's", "cooling fin", "rod"],
    "long_fin": ["long fin", "very long fin", "infinitely long", "infinitely long fin",
                 "infinite fin", "infinite length", "long rod", "very long rod", "long pin",
                 "very long", "long copper rod", "long aluminium rod", "long aluminum rod",
                 "long steel rod", "long cylindrical rod", "long pin fin", "infinitely long rod"],
    "radiation": ["radiation", "radiative", "radiate", "radiates", "radiating", "radiant", "radiated",
                  "emissivity", "emits", "emitted", "emission", "thermal radiation",
                  "stefan-boltzmann", "stefan boltzmann", "surroundings", "radiation exchange",
                  "radiant exchange", "grey surface", "gray surface", "emissive",
                  # the radiation coefficient's own symbol names its situation
                  "hr", "h_r"],
    "blackbody": ["blackbody", "black body", "black-body", "black bodies", "blackbodies",
                  "black surface", "ideal radiator", "perfect emitter", "perfect radiator",
                  "emissive power", "stefan-boltzmann law", "stefan boltzmann law", "black"],
    "peak_emission": ["peak emission", "peak wavelength", "wien", "wien's", "wien's law",
                      "maximum emission", "peak of its emission", "emission peak", "peaks at",
                      "peak", "most intense", "maximum intensity", "maximum spectral",
                      "wavelength of maximum", "wien displacement", "emits most", "emit most",
                      "most strongly"],
    "parallel_plates": ["parallel plates", "parallel plate", "two plates", "two large plates",
                        "two parallel plates", "parallel surfaces", "two infinite plates",
                        "two large parallel", "two parallel", "facing plates", "parallel walls",
                        "parallel disks", "two surfaces", "between them", "first plate",
                        "second plate"],
    "lumped": ["lumped", "lumped capacitance", "lumped-capacitance", "lumped system",
               "lumped body", "lumped analysis", "thermocouple", "thermocouple junction",
               "thermocouple bead", "quenched", "quench", "quenching", "small copper sphere",
               "small sphere", "small ball", "small steel ball", "spatially uniform",
               "uniform temperature", "newtonian cooling", "time constant", "thermal time constant"],
    "biot": ["biot", "biot number", "bi"],
    "fourier_number": ["fourier", "fourier number", "fo", "dimensionless time"],
    "diffusivity": ["diffusivity", "thermal diffusivity", "alpha"],
    # -- heat exchangers -------------------------------------------------------------------------
    "heat_exchanger": ["heat exchanger", "heat exchangers", "exchanger", "exchangers", "hx",
                       "recuperator", "regenerator", "radiator", "condenser", "evaporator",
                       "intercooler", "economizer", "economiser", "shell-and-tube",
                       "shell and tube", "double-pipe", "double pipe", "cross-flow", "counterflow",
                       "counter-flow", "parallel-flow", "ntu", "effectiveness", "cooler", "heater",
                       "boiler", "preheater", "aftercooler", "oil cooler", "plate heat exchanger",
                       "hot fluid", "cold fluid", "hot stream", "cold stream",
                       # the streams' heat capacity rates belong to an exchanger
                       "cmin", "c_min", "cmax", "c_max", "capacity rate", "capacity rates",
                       "heat capacity rate", "heat capacity rates", "chot", "ccold", "c_hot",
                       "c_cold"],
    "parallel_flow": ["parallel-flow", "parallel flow", "co-current", "cocurrent", "co-flow",
                      "coflow", "concurrent flow", "flow in the same direction",
                      "same direction", "parallel flow heat exchanger"],
    "counterflow": ["counterflow", "counter-flow", "counter flow", "countercurrent",
                    "counter-current", "opposite directions"],
    "phase_change": ["condenses", "condensing", "condensation", "condenser", "evaporates",
                     "evaporating", "evaporation", "evaporator", "boils", "boiling", "boiler",
                     "changes phase", "phase change", "phase-change", "capacity ratio is zero",
                     "capacity ratio of zero", "saturated steam", "condensing steam",
                     "boiling water", "vaporizes", "vaporises", "isothermal stream",
                     "constant temperature stream", "cr = 0", "steam condenses"],
    "stream_heating": ["stream", "streams", "kg/s", "mass flow rate", "mass flow", "flow rate",
                       "flows at", "heated from", "cooled from", "heated", "cooled", "warmed",
                       "inlet", "outlet", "enters", "leaves", "exits", "water heater", "sensible heat",
                       "heats", "heat added", "heat absorbed", "coolant", "flowing", "is heated",
                       "is cooled", "chilled", "heating coil", "cooling coil", "heat gained",
                       "heat lost", "temperature rise", "temperature drop", "temperature fall"],
    # -- thermodynamics --------------------------------------------------------------------------
    "entropy": ["entropy", "entropy change", "specific entropy", "entropy generation"],
    "adiabatic_process": ["isentropic", "isentropically", "adiabatic", "adiabatically",
                          "reversible adiabatic", "reversibly and adiabatically",
                          "reversible and adiabatic", "without heat transfer",
                          "no heat transfer", "quasi-static adiabatic", "ideal compression",
                          "ideal expansion", "isentropic compression", "isentropic expansion"],
    "isothermal": ["isothermal", "isothermally", "constant temperature", "at constant temperature",
                   "temperature is held constant", "held at", "kept at", "isothermal process"],
    "compressor": ["compressor", "compressors", "compressor's", "air compressor",
                   "axial compressor", "centrifugal compressor", "compressing", "compression stage",
                   "compressor stage", "turbocharger", "blower", "supercharger"],
    "heat_engine": ["engine", "engines", "heat engine", "heat engines", "power plant",
                    "power cycle", "turbine", "power station"],
    "carnot": ["carnot", "carnot's", "carnot engine", "carnot cycle", "reversible engine",
               "reversible heat engine", "ideal heat engine", "ideal engine", "reversible cycle",
               "maximum possible efficiency", "maximum efficiency", "best possible efficiency",
               "maximum theoretical efficiency", "highest possible efficiency",
               "theoretical maximum efficiency", "totally reversible", "fully reversible",
               "maximum thermal efficiency", "ideal efficiency", "upper limit",
               "maximum possible thermal efficiency", "highest possible thermal efficiency",
               "highest efficiency", "highest thermal efficiency"],
    "heat_pump": ["heat pump", "heat pumps", "heat-pump", "ground-source", "air-source",
                  "ground source", "air source", "heating mode"],
    "refrigerator": ["refrigerator", "refrigerators", "fridge", "freezer", "freezers",
                     "refrigeration", "air conditioner", "air-conditioner", "air conditioning",
                     "cold storage", "chiller", "refrigerating", "cold room", "cooling mode",
                     "refrigerated", "cryocooler", "ice maker"],
    "brayton": ["brayton", "brayton cycle", "gas turbine", "gas-turbine", "gas turbines",
                "jet engine", "turbojet", "joule cycle", "turbofan"],
    "diesel": ["diesel", "diesel cycle", "diesel engine", "cutoff ratio", "cut-off ratio",
               "compression ignition", "compression-ignition", "cut-off"],
    "otto": ["otto", "otto cycle", "spark-ignition", "spark ignition", "petrol engine",
             "gasoline engine", "si engine", "petrol", "gasoline"],
    "combustion": ["combustion", "burns", "burning", "burned", "burnt", "burn", "flame",
                   "fuel", "fuels", "combusts", "stoichiometric", "combustor", "furnace",
                   "fired", "ignites", "air-fuel ratio", "air fuel ratio", "fuel-air",
                   "heating value", "calorific value"],
    "moist_air": ["moist air", "humid air", "humidity", "humidity ratio", "relative humidity",
                  "vapour pressure", "vapor pressure", "water vapour", "water vapor",
                  "psychrometric", "psychrometrics", "dew point", "dew-point", "wet-bulb",
                  "wet bulb", "dry-bulb", "dry bulb", "specific humidity", "mixing ratio",
                  "air conditioning", "air-conditioning", "atmospheric air", "moisture content",
                  "partial pressure", "rh", "saturated air", "room air", "outdoor air", "moist",
                  "humid", "per kg of dry air", "dry air"],
    # -- wordings the thermofluids formulas do not read ----------------------------------------
    "boiling": ["boiling point", "boiling temperature", "latent heat of vaporization",
                "latent heat of vaporisation", "heat of vaporization", "heat of vaporisation",
                "enthalpy of vaporization", "vaporize", "vaporise", "boil away", "boils away",
                "boiled off"],
    "melting": ["melting point", "melts", "melting", "heat of fusion", "latent heat of fusion",
                "enthalpy of fusion", "ice melts", "to melt", "freezing point", "solidifies",
                "solidification"],
    "thermal_expansion": ["linear expansion", "linear thermal expansion",
                          "coefficient of linear expansion", "linear expansion coefficient",
                          "expands by", "contracts by", "change in length", "expansion joint",
                          "rail expands", "rod expands", "bimetallic", "expansion gap"],
}

# Where a formula's physics holds: the process and the geometry that its relations require or
# exclude. The isentropic relations need a reversible (isentropic) process, which a throttling or a
# free expansion is not; the plane-wall forms take no pipes or spheres; the isentropic stagnation
# pressure is not what a pitot tube reads above Mach 1; thin-airfoil lift is for symmetric sections;
# the wall-generation form takes the half-thickness.
VALIDITY_CONTEXT = {
    "isentropic": ["isentropic", "isentropically", "reversible adiabatic",
                   "reversibly and adiabatically", "adiabatically and reversibly",
                   "reversible and adiabatic", "adiabatic and reversible", "reversible", "reversibly",
                   "quasi-static adiabatic", "ideal compression", "ideal expansion",
                   "isentropic compression", "isentropic expansion", "frictionless adiabatic"],
    "throttling": ["throttled", "throttling", "throttle", "throttles", "throttle valve", "valve",
                   "valves", "expansion valve", "free expansion", "expands freely",
                   "freely expands", "expand freely", "expanding freely", "evacuated", "vacuum",
                   "into a vacuum", "joule-thomson", "joule thomson", "porous plug",
                   "unrestrained expansion", "unresisted expansion"],
    "pitot": ["pitot", "pitot tube", "pitot-static", "pitot probe", "pitot reading",
              "total-pressure probe", "total pressure probe", "total-head tube"],
    "cambered": ["cambered", "camber", "cambered airfoil", "cambered aerofoil", "cambered section",
                 "cambered wing", "cambered plate"],
    "half_thickness": ["half-thickness", "half thickness", "half the thickness",
                       "half its thickness", "half-width", "half width", "half the wall thickness"],
}
CONTEXT.update(VALIDITY_CONTEXT)

TERMS = {
    "unsupported": UNSUPPORTED,
    "sign": SIGN,
    "refine": REFINE + OTHER_METHODS,
    "context": [{"phrase": phrase, "tag": tag} for tag, phrases in CONTEXT.items()
                for phrase in phrases],
    "kind_tags": KIND_TAGS,
    "passed_over": PASSED_OVER,
    "fluids": FLUIDS,
    "role_default_tags": ROLE_DEFAULT_TAGS,
    "implied": [{"kind": kind, "phrase": phrase, "role": role, "unit": unit, "value": value}
                for kind, phrase, role, unit, value in IMPLIED],
}
