# Phrases that name quantities: phrase -> (kind, role). The question reader takes the longest
# label found in the asked part of a question as the quantity asked for (two different labels of
# the same length that both fit cancel each other), and it adds the words of every label of an
# input's kind and role to the words that tell which stated value goes to that input. So:
# - a label of role "plain" names any quantity of its kind; a role ("inlet", "hot", "final")
#   names only the symbols of that role;
# - words that tell two formulas apart ("local", "radiation", "Darcy") stay out of the labels of
#   a kind whose formulas they tell apart, so that a formula whose description lacks them doubts;
# - a symbol people write in questions ("Re", "k", "NTU") is a label, since the reader reads
#   words, not symbol names; phrases such as "initially at" only add their words ("initially")
#   to an input's words and never match an asked quantity;
# - "larger", "smaller", "wider", "narrower" name no fixed inlet or outlet (the larger pipe is the
#   inlet of a contraction and the outlet of an expansion): the reader tells the section they name
#   by comparing the sizes the question states, so they stay out of the labels.
# Phrases are lower-case; the reader reads "-" and "_" as blanks when it matches them.

# -- Fluid properties -----------------------------------------------------------------------------
FLUID_PROPERTIES = [
    ("density", "plain", [
        "density", "mass density", "rho", "fluid density", "liquid density", "water density",
        "oil density", "material density", "solid density", "dense", "mass per unit volume",
        "body density"]),
    ("density", "fluid", [
        "fluid's density", "air density", "medium density", "surrounding fluid density", "rho_f",
        "rhof", "gas density", "carrier fluid density", "ambient density"]),
    ("density", "particle", [
        "particle density", "sphere density", "droplet density", "solid particle density", "rho_p",
        "rhop", "grain density", "bead density", "sand density"]),
    ("dynamic_viscosity", "plain", [
        "viscosity", "dynamic viscosity", "absolute viscosity", "mu", "fluid viscosity",
        "oil viscosity", "viscous"]),
    ("kinematic_viscosity", "plain", [
        "kinematic viscosity", "\u03bd", "momentum diffusivity", "kinematic"]),
    ("specific_heat_capacity", "plain", [
        "specific heat", "specific heat capacity", "heat capacity", "cp", "c_p", "c",
        "specific heat at constant pressure", "isobaric specific heat", "mean specific heat",
        "specific heats"]),
    ("specific_gas_constant", "plain", [
        "gas constant", "specific gas constant", "individual gas constant",
        "particular gas constant", "rda", "gas constant of dry air"]),
    ("molar_gas_constant", "plain", [
        "universal gas constant", "molar gas constant", "ideal gas constant"]),
    ("heat_capacity_ratio", "plain", [
        "heat capacity ratio", "specific heat ratio", "gamma", "\u03b3", "adiabatic index",
        "isentropic exponent", "isentropic index"]),
    ("thermal_conductivity", "plain", [
        "thermal conductivity", "conductivity", "k", "material conductivity", "wall conductivity",
        "insulation conductivity", "solid conductivity", "fin conductivity", "rod conductivity"]),
    ("thermal_conductivity", "fluid", [
        "fluid conductivity", "fluid thermal conductivity", "air conductivity",
        "water conductivity", "gas conductivity", "k_f", "kf"]),
    ("thermal_diffusivity", "plain", [
        "thermal diffusivity", "diffusivity", "alpha", "heat diffusivity"]),
    ("thermal_expansion_coefficient", "plain", [
        "thermal expansion coefficient", "volumetric thermal expansion coefficient",
        "volume expansion coefficient", "expansion coefficient", "beta",
        "volumetric expansion coefficient", "expansivity"]),
    ("prandtl_number", "plain", [
        "prandtl number", "prandtl", "pr", "prandtl no"]),
]

# -- Geometry -------------------------------------------------------------------------------------
GEOMETRY = [
    ("length", "plain", [
        "length", "characteristic length", "characteristic dimension", "length scale", "lc", "l",
        "l_c", "long", "heated length", "characteristic length scale",
        "vertical height of the plate"]),
    ("distance", "plain", [
        "distance", "downstream distance", "x", "position", "location", "how far",
        "along the plate", "from the leading edge"]),
    ("diameter", "plain", [
        "diameter", "inside diameter", "pipe diameter", "inner diameter", "internal diameter",
        "bore", "d", "hydraulic diameter", "bore diameter", "wide", "grain size", "tube diameter",
        "duct diameter", "hose diameter"]),
    ("diameter", "inlet", [
        "inlet diameter", "upstream diameter", "entrance diameter", "inlet section diameter",
        "d1", "first diameter"]),
    ("diameter", "outlet", [
        "outlet diameter", "downstream diameter", "exit diameter", "throat diameter",
        "outlet section diameter", "nozzle diameter", "d2", "second diameter",
        "reduced diameter"]),
    ("radius", "plain", [
        "radius", "critical radius", "critical insulation radius", "critical outer radius", "rcr",
        "r_cr"]),
    ("radius", "inner", [
        "inner radius", "inside radius", "internal radius", "r1", "r_1", "r_i", "ri",
        "radius of the inner surface", "bore radius", "inner radii"]),
    ("radius", "outer", [
        "outer radius", "outside radius", "external radius", "r2", "r_2", "r_o", "ro",
        "radius of the outer surface", "outer radii"]),
    ("thickness", "plain", [
        "thickness", "wall thickness", "plate thickness", "slab thickness", "insulation thickness",
        "thick", "how thick", "layer thickness",
        "boundary layer thickness",
        "pane thickness", "sheet thickness", "panel thickness"]),
    # The two integral thicknesses of a boundary layer are different quantities of one kind.
    ("thickness", "displacement", [
        "displacement thickness", "displacement thickness of the boundary layer", "delta star",
        "δ*", "delta*"]),
    ("thickness", "momentum", [
        "momentum thickness", "momentum thickness of the boundary layer", "momentum-deficit thickness",
        "θ", "theta"]),
    ("depth", "plain", [
        "depth", "water depth", "depth below the surface", "submergence", "how deep", "deep",
        "centroid depth", "hydraulic depth", "flow depth", "channel depth", "river depth", "h_c",
        "hc", "below the surface", "beneath the surface", "below the free surface"]),
    ("height", "plain", [
        "height", "water level", "liquid level", "head of water", "how high", "level",
        "free surface height", "above the opening", "above the orifice", "above the hole",
        "above the outlet", "above the drain"]),
    ("head", "plain", [
        "head", "head loss", "pump head", "total head", "pressure head", "frictional head loss",
        "friction head loss", "friction head", "minor head loss", "minor loss", "head added", "h_l",
        "hl", "head of liquid", "headloss", "head losses", "major head loss", "major loss",
        "major losses", "head lost", "lost head"]),
    ("roughness", "plain", [
        "roughness", "absolute roughness", "wall roughness", "surface roughness",
        "roughness height", "eps", "equivalent roughness", "sand-grain roughness"]),
    ("relative_roughness", "plain", [
        "relative roughness", "roughness ratio", "ed", "e/d", "eps/d"]),
    ("perimeter", "plain", [
        "perimeter", "fin perimeter", "wetted perimeter", "circumference",
        "cross-section perimeter"]),
    ("area", "plain", [
        "area", "surface area", "heat transfer area", "cross-sectional area", "cross section",
        "frontal area", "projected area", "reference area", "planform area", "wing area",
        "wall area", "plate area", "gate area", "exchanger area", "a_c", "ac", "face area",
        "heating area", "transfer area", "window area", "pane area", "exposed area", "outside area",
        "flow area", "fin cross-section", "cross-section"]),
    ("volume", "plain", [
        "volume", "displaced volume", "submerged volume", "volume of gas", "tank volume",
        "body volume", "volume displaced", "vol", "capacity", "sphere volume", "particle volume"]),
    ("volume", "initial", [
        "initial volume", "starting volume", "original volume", "initially occupies",
        "initially occupying"]),
    ("volume", "final", [
        "final volume", "end volume", "compressed volume", "expanded volume", "finally occupies",
        "final gas volume"]),
    ("angle", "plain", [
        "angle", "attack angle", "incidence", "alpha_attack", "aoa", "pitch angle", "inclination"]),
    ("wavelength", "plain", [
        "wavelength", "peak wavelength", "lambda", "lambda max", "lambda_max",
        "peak emission wavelength", "emission peak", "maximum wavelength"]),
]

# -- Gravity --------------------------------------------------------------------------------------
GRAVITY = [
    ("acceleration", "gravity", [
        "gravity", "gravitational acceleration", "acceleration due to gravity", "g",
        "local gravity", "gravitational field strength", "free-fall acceleration",
        "free fall acceleration", "surface gravity", "local g", "gravity acceleration"]),
]

# -- Flow -----------------------------------------------------------------------------------------
FLOW = [
    ("speed", "plain", [
        "speed", "velocity", "flow speed", "flow velocity", "mean velocity", "average velocity",
        "mean speed", "average speed", "mean flow speed", "mean flow velocity", "bulk velocity",
        "how fast", "v", "jet speed", "jet velocity", "efflux speed", "efflux velocity",
        "discharge velocity", "exit velocity", "exit speed", "terminal velocity",
        "settling velocity", "terminal speed", "settling speed", "fall speed", "falling speed",
        "free-stream velocity", "freestream velocity", "free stream velocity", "free-stream speed",
        "airspeed", "air speed", "flight speed", "cruising speed", "travelling speed",
        "driving speed", "wind speed", "approach velocity", "stream velocity", "water velocity",
        "flow rate speed", "moving speed", "flies at", "flying at", "moves at", "traveling at",
        "cruises at", "drives at", "flowing at", "fluid velocity", "fluid speed", "sinking speed",
        "rising speed", "terminal settling velocity", "velocities", "speeds"]),
    ("speed", "sound", [
        "sound speed", "sonic speed", "sonic velocity", "acoustic speed", "acoustic velocity",
        "local speed of sound", "a_sound"]),
    ("speed", "upstream", [
        "upstream speed", "upstream velocity", "v1", "v_1", "initial velocity",
        "inlet velocity at the first point", "first-point velocity", "entering velocity",
        "approach speed"]),
    ("speed", "downstream", [
        "downstream speed", "downstream velocity", "v2", "v_2", "throat velocity", "throat speed",
        "second-point velocity"]),
    ("speed", "inlet", [
        "inlet velocity", "inlet speed", "entrance velocity", "inlet flow speed",
        "incoming velocity", "velocity in the inlet section", "entry velocity"]),
    ("speed", "outlet", [
        "outlet velocity", "outlet speed", "outlet flow speed", "exit flow speed",
        "velocity in the outlet section", "nozzle velocity",
        "nozzle exit velocity", "leaving velocity"]),
    ("volume_flow_rate", "plain", [
        "volume flow rate", "volumetric flow rate", "flow rate", "discharge", "flowrate",
        "volume flow", "volumetric flow", "capacity flow rate", "pumping rate", "delivery rate",
        "throughput", "how much water"]),
    ("mass_flow_rate", "plain", [
        "mass flow rate", "mass flow", "mass flowrate", "m_dot", "mdot", "m dot", "mass rate"]),
    ("pressure", "plain", [
        "pressure", "gas pressure", "air pressure", "system pressure", "tank pressure", "p",
        "pressures", "operating pressure", "vessel pressure", "cylinder pressure",
        "barometric pressure", "total pressure of the moist air", "moist air pressure",
        "standard pressure", "line pressure"]),
    ("pressure", "absolute", [
        "absolute pressure", "abs pressure", "absolute pressure at the depth",
        "total absolute pressure", "pressure absolute", "absolute water pressure"]),
    ("pressure", "atmospheric", [
        "atmospheric pressure", "surface pressure", "ambient pressure", "barometric", "atmosphere",
        "p0", "p_atm", "patm", "air pressure at the surface", "pressure at the free surface",
        "sea-level pressure"]),
    ("pressure", "gauge", [
        "gauge pressure", "gage pressure", "hydrostatic pressure", "water pressure",
        "liquid pressure", "pressure below the surface", "pressure at the bottom", "overpressure",
        "pressure due to the water", "gauge", "gage"]),
    ("pressure", "dynamic", [
        "dynamic pressure", "velocity pressure", "ram pressure", "kinetic pressure",
        "dynamic head pressure", "free-stream dynamic pressure"]),
    ("pressure", "stagnation", [
        "stagnation pressure", "total pressure", "pitot pressure", "reservoir pressure",
        "pitot reading", "pt", "isentropic stagnation pressure"]),
    ("pressure", "static", [
        "static pressure", "free-stream pressure", "freestream pressure", "local pressure",
        "stream pressure", "ambient static pressure"]),
    ("pressure", "upstream", [
        "upstream pressure", "pressure ahead of the shock", "p1", "p_1", "first-point pressure",
        "inlet pressure at point 1", "pressure upstream", "initial static pressure"]),
    ("pressure", "downstream", [
        "downstream pressure", "pressure behind the shock", "p2", "p_2", "second-point pressure",
        "throat pressure", "pressure downstream", "downstream static pressure",
        "static pressure behind the shock", "pressure after the shock", "static pressure after the shock"]),
    ("pressure", "initial", [
        "initial pressure", "starting pressure", "original pressure", "initially at",
        "initial gas pressure"]),
    ("pressure", "final", [
        "final pressure", "end pressure", "finally at", "final gas pressure"]),
    ("pressure", "inlet", [
        "inlet pressure", "suction pressure", "intake pressure", "entering pressure",
        "compressor inlet pressure", "takes in"]),
    ("pressure", "outlet", [
        "outlet pressure", "discharge pressure", "delivery pressure", "exit pressure",
        "compressor outlet pressure", "delivers"]),
    ("pressure", "vapour", [
        "vapour pressure", "vapor pressure", "partial pressure", "water vapour pressure",
        "water vapor pressure", "vapour partial pressure", "vapor partial pressure", "pv", "p_v",
        "partial vapour pressure", "partial vapor pressure"]),
    ("pressure_drop", "plain", [
        "pressure drop", "pressure loss", "pressure difference", "frictional pressure drop",
        "frictional pressure loss", "friction pressure loss",
        "friction pressure drop", "delta p", "dp", "\u03b4p", "pressure change",
        "pressure gradient", "pressure losses", "pressure drops", "driving pressure",
        "pressure fall"]),
    ("pressure_ratio", "plain", [
        "pressure ratio", "compressor pressure ratio", "compression pressure ratio", "rp", "r_p",
        "overall pressure ratio", "cycle pressure ratio"]),
    ("force", "plain", [
        "force", "drag force", "drag", "lift force", "lift", "buoyant force", "buoyancy force",
        "buoyancy", "upthrust", "hydrostatic force", "resultant force", "total force",
        "pressure force", "hydrostatic thrust", "thrust", "aerodynamic force", "stokes drag",
        "stokes drag force", "stokes force", "viscous drag", "f_d", "fd", "f_l", "fl", "f_b", "fb",
        "resultant hydrostatic force", "net force", "forces", "resisting force", "aerodynamic drag",
        "air resistance", "water force", "force on the gate"]),
    ("drag_coefficient", "plain", [
        "drag coefficient", "cd", "c_d", "drag coefficients"]),
    ("lift_coefficient", "plain", [
        "lift coefficient", "cl", "c_l", "section lift coefficient", "lift coefficients"]),
    ("reynolds_number", "plain", [
        "reynolds number", "reynolds", "re", "reynolds no", "re_d", "red", "re_l", "rel", "re_x",
        "rex", "reynold's number", "reynolds numbers", "reynold number"]),
    ("mach_number", "plain", [
        "mach number", "mach", "ma", "flight mach number", "mach no", "free-stream mach"]),
    ("mach_number", "upstream", [
        "upstream mach number", "upstream mach", "mach number ahead of the shock", "m1", "m_1",
        "incoming mach number", "pre-shock mach number", "approach mach number"]),
    ("mach_number", "downstream", [
        "downstream mach number", "downstream mach", "mach number behind the shock", "m2", "m_2",
        "post-shock mach number", "exit mach number"]),
    ("froude_number", "plain", [
        "froude number", "froude", "fr", "froude no"]),
    ("darcy_friction_factor", "plain", [
        "friction factor", "darcy friction factor", "darcy-weisbach friction factor",
        "moody friction factor", "f", "friction coefficient", "pipe friction factor",
        "darcy factor", "friction factors", "moody factor"]),
    ("loss_coefficient", "plain", [
        "loss coefficient", "minor loss coefficient", "resistance coefficient", "k_l", "kl",
        "k value", "k-factor", "k factor", "fitting loss coefficient", "valve loss coefficient"]),
    ("skin_friction_coefficient", "plain", [
        "skin friction coefficient", "skin-friction coefficient", "friction drag coefficient", "cf",
        "c_f", "cfx", "c_fx", "wall friction coefficient", "skin friction"]),
    ("power", "hydraulic", [
        "hydraulic power", "water power", "fluid power", "useful power", "power added to the fluid",
        "pumping power", "water horsepower", "output power", "power output of the pump",
        "power delivered to the water", "fluid horsepower", "power delivered to the oil",
        "power delivered to the fluid", "power delivered to the liquid", "power given to the water",
        "power given to the fluid", "power given to the liquid", "power given to the oil",
        "power imparted to the water", "power imparted to the fluid", "power transferred to the fluid",
        "power transferred to the water", "power gained by the fluid", "power gained by the water"]),
    ("power", "shaft", [
        "shaft power", "brake power", "input power", "driving power", "motor power", "power input",
        "power consumption", "electrical power", "brake horsepower", "bhp", "power required",
        "power needed", "power draw", "draws", "consumes", "power drawn", "shaft power input",
        "motor shaft power", "shaft power needed", "shaft power required", "motor power needed"]),
    ("efficiency", "plain", [
        "pump efficiency", "mechanical efficiency", "overall efficiency", "pump's efficiency",
        "motor efficiency", "wire-to-water efficiency"]),
]

# -- Heat transfer -------------------------------------------------------------------------------
HEAT = [
    ("temperature", "plain", [
        "temperature", "temperatures", "absolute temperature", "thermodynamic temperature", "t",
        "how hot", "how cold", "how warm", "gas temperature", "dry-bulb temperature",
        "dry bulb temperature", "dry-bulb", "air-stream temperature", "blackbody temperature",
        "body temperature", "star temperature", "emitter temperature"]),
    ("temperature", "initial", [
        "initial temperature", "starting temperature", "original temperature", "initially",
        "initial gas temperature", "initial body temperature", "t_i", "ti", "unburned temperature",
        "reactant temperature"]),
    ("temperature", "final", [
        "final temperature", "end temperature", "finally", "final gas temperature",
        "end state temperature", "compressed isentropically to", "reaches", "reach",
        "until it reaches", "to cool to", "to cool down to", "to warm to", "to warm up to",
        "to heat up to"]),
    ("temperature", "inlet", [
        "inlet temperature", "entering temperature", "entrance temperature", "intake temperature",
        "suction temperature", "inlet air temperature", "inlet water temperature", "t_in", "tin",
        "enters at", "entering", "inlet stream temperature", "incoming temperature",
        "supply temperature"]),
    ("temperature", "outlet", [
        "outlet temperature", "exit temperature", "leaving temperature", "discharge temperature",
        "delivery temperature", "outlet air temperature", "outlet water temperature",
        "exit air temperature", "actual outlet temperature", "t_out", "tout", "leaves at",
        "leaving", "compressor outlet temperature", "compressor exit temperature",
        "outgoing temperature", "return temperature"]),
    ("temperature", "inner", [
        "inner temperature", "inside temperature", "inner surface temperature",
        "inner face temperature", "inside surface temperature", "interior temperature",
        "inner wall temperature", "inner", "inside", "interior", "inner face", "inner surface",
        "inside face", "indoor", "indoors", "inside wall temperature", "t_i_surface"]),
    ("temperature", "outer", [
        "outer temperature", "outside temperature", "outer surface temperature",
        "outer face temperature", "outside surface temperature", "exterior temperature",
        "outer wall temperature", "outer", "outside", "exterior", "external", "outer face",
        "outer surface", "outside face", "outdoor", "outdoors", "outside wall temperature"]),
    ("temperature", "surface", [
        "surface temperature", "wall temperature", "skin temperature", "plate surface temperature",
        "ts", "t_s", "t_w", "tw", "body surface", "sphere surface temperature",
        "cylinder surface temperature", "pipe surface temperature"]),
    ("temperature", "fluid", [
        "fluid temperature", "air temperature", "ambient temperature", "ambient",
        "surrounding air temperature", "surrounding fluid temperature", "free-stream temperature",
        "freestream temperature", "free stream temperature", "bulk temperature",
        "bulk fluid temperature", "t_inf", "tinf", "t_infinity", "t\u221e", "medium temperature",
        "coolant temperature", "water temperature", "surrounding air", "surrounding fluid",
        "ambient air", "environment temperature", "bath temperature", "oil bath", "quench bath",
        "room air", "environment", "surrounding water", "gas stream", "gas stream temperature",
        "surrounding gas", "hot gas", "ambient gas"]),
    ("temperature", "surroundings", [
        "surroundings temperature", "surrounding temperature", "tsur", "t_sur", "tsurr", "t_surr",
        "surroundings", "enclosure temperature", "surrounding walls", "room walls",
        "sky temperature", "large surroundings", "enclosure", "chamber walls", "sky", "night sky",
        "deep space", "outer space"]),
    ("temperature", "hot", [
        "hot inlet temperature", "hot fluid inlet temperature", "hot stream inlet temperature",
        "hot reservoir temperature", "hot-reservoir temperature", "high temperature",
        "hot side temperature", "th", "t_h", "t_hot", "hot reservoir", "hot fluid", "hot stream",
        "hot", "high-temperature reservoir", "house temperature", "indoor temperature", "hot side",
        "hot water inlet", "th_in", "upper temperature", "maximum cycle temperature",
        "condensing temperature"]),
    ("temperature", "cold", [
        "cold inlet temperature", "cold fluid inlet temperature", "cold stream inlet temperature",
        "cold reservoir temperature", "cold-reservoir temperature", "low temperature",
        "cold side temperature", "tc", "t_c", "t_cold", "cold reservoir", "cold fluid",
        "cold stream", "cold", "low-temperature reservoir", "refrigerated space",
        "freezer temperature", "outdoor temperature", "outside air temperature", "cold side",
        "cold water inlet", "tc_in", "lower temperature", "evaporating temperature", "cold space"]),
    ("temperature", "base", [
        "base temperature", "fin base temperature", "root temperature", "tb", "t_b", "base",
        "wall temperature at the base", "fin root temperature"]),
    ("temperature", "maximum", [
        "maximum temperature", "max temperature", "peak temperature", "centre temperature",
        "center temperature", "centreline temperature", "centerline temperature",
        "mid-plane temperature", "midplane temperature", "highest temperature", "core temperature",
        "centre-plane temperature", "center-plane temperature", "centerplane temperature",
        "tmax", "t_max", "central temperature", "hottest temperature"]),
    ("temperature", "stagnation", [
        "stagnation temperature", "total temperature", "t0", "t_0", "recovery temperature",
        "reservoir temperature", "isentropic stagnation temperature"]),
    ("temperature", "static", [
        "static temperature", "free-stream static temperature", "stream temperature",
        "local temperature", "flow temperature"]),
    ("temperature_difference", "plain", [
        "temperature difference", "temperature drop", "temperature rise", "temperature change",
        "delta t", "dt", "\u03b4t", "temperature differences", "mean temperature difference",
        "driving temperature difference"]),
    ("heat_rate", "plain", [
        "heat rate", "rate", "heat transfer rate", "heat flow", "heat flow rate", "heat loss",
        "heat gain", "heat", "heat transfer", "heat loss rate", "heat transferred", "heat lost",
        "heat gained", "heat duty", "duty", "thermal power", "heating rate", "cooling rate",
        "cooling load", "heating load", "q", "q_dot", "qdot", "how much heat", "power lost",
        "heat dissipation", "heat dissipated", "heat output", "thermal load",
        "conduction heat rate", "convection heat rate", "radiation heat rate",
        "net radiation heat rate", "net radiation", "net radiation loss", "net radiative loss", "net radiation exchange", "net radiative exchange",
        "radiation exchange", "heat leak", "heat leakage", "energy loss rate", "heat absorbed",
        "heat added", "net heat rate", "heat transfer rates", "heat rates", "heat losses",
        "radiative loss", "radiation loss", "radiant loss", "radiative heat loss",
        "radiation heat loss", "convective loss", "convection loss", "convective heat loss",
        "convection heat loss"]),
    ("heat_flux", "plain", [
        "heat flux", "radiation heat flux", "net heat flux", "radiant flux", "net radiation flux",
        "radiative flux", "emissive power", "flux", "q''", "irradiance", "heat flux density",
        "net radiant heat flux", "radiation flux", "radiant heat flux", "eb", "e_b",
        "total emissive power", "blackbody emissive power", "radiant exitance", "emitted flux",
        "power per unit area", "heat fluxes"]),
    ("heat_transfer_coefficient", "plain", [
        "heat transfer coefficient", "convection coefficient", "convective coefficient",
        "convection heat transfer coefficient", "convective heat transfer coefficient",
        "film coefficient", "surface coefficient", "h", "h1", "h2", "h_i", "h_o", "hi", "ho",
        "film heat transfer coefficient", "surface heat transfer coefficient",
        "heat-transfer coefficient", "htc", "heat transfer coefficients", "convection coefficients",
        "h-value", "combined coefficient", "radiative coefficient", "hr", "h_r",
        "radiation coefficient", "radiation heat transfer coefficient",
        "radiative heat transfer coefficient", "linearized radiation coefficient",
        "linearised radiation coefficient"]),
    ("overall_heat_transfer_coefficient", "plain", [
        "overall heat transfer coefficient", "overall coefficient", "u", "u-value", "u value",
        "overall heat-transfer coefficient", "thermal transmittance", "overall u",
        "overall heat transfer coefficients", "overall conductance per unit area", "u-factor"]),
    ("volumetric_heat_generation", "plain", [
        "heat generation", "heat generation rate", "volumetric heat generation", "generation rate",
        "internal heat generation", "heat generated per unit volume", "q_gen", "qgen",
        "volumetric heating", "heat source strength", "generation", "power density",
        "volumetric heat generation rate", "internal generation", "heat release rate per volume",
        "generates"]),
    ("emissivity", "plain", [
        "emissivity", "emittance", "surface emissivity", "epsilon", "\u03b5", "emissivities", "e",
        "e1", "e2", "grey emissivity", "gray emissivity", "plate emissivity"]),
    ("stefan_boltzmann_constant", "plain", [
        "stefan-boltzmann constant", "stefan boltzmann constant", "sigma", "boltzmann constant"]),
    ("wien_constant", "plain", [
        "wien constant", "wien's constant", "wien displacement constant", "b"]),
    ("biot_number", "plain", [
        "biot number", "biot", "bi", "biot no"]),
    ("fourier_number", "plain", [
        "fourier number", "fourier", "fo", "fourier no", "dimensionless time"]),
    ("nusselt_number", "plain", [
        "nusselt number", "nusselt", "nu", "nu_d", "nud", "nusselt no", "nusselt numbers", "nu_l",
        "nul"]),
    ("nusselt_number", "local", [
        "local nusselt number", "local nusselt", "nux", "nu_x", "local nu"]),
    ("nusselt_number", "average", [
        "average nusselt number", "mean nusselt number", "average nusselt", "mean nusselt",
        "overall nusselt number", "plate-average nusselt number", "average nu", "mean nu"]),
    ("skin_friction_coefficient", "local", [
        "local skin friction coefficient", "local skin-friction coefficient",
        "local friction coefficient", "local skin friction", "local cf",
        "local wall shear coefficient"]),
    ("skin_friction_coefficient", "average", [
        "average skin friction coefficient", "average skin-friction coefficient",
        "mean skin friction coefficient", "mean skin-friction coefficient",
        "average friction coefficient", "mean friction coefficient", "average skin friction",
        "mean skin friction", "overall skin friction coefficient",
        "total skin friction coefficient", "friction drag coefficient of the plate"]),
    ("grashof_number", "plain", [
        "grashof number", "grashof", "gr", "grashof no", "gr_l", "grl", "gr_x", "grx", "gr_d"]),
    ("rayleigh_number", "plain", [
        "rayleigh number", "rayleigh", "ra", "rayleigh no", "ra_l", "ral", "ra_x", "rax", "ra_d"]),
    ("time", "plain", [
        "time", "elapsed time", "duration", "how long", "time taken", "cooling time",
        "heating time", "seconds", "minutes", "hours", "time required", "time needed",
        "thermal time scale", "time scale", "timescale", "characteristic time", "tau",
        "time constant", "thermal time constant", "time constants",
        "response time", "heating duration", "cooling duration"]),
    ("heat_capacity_rate", "plain", [
        "heat capacity rate", "minimum heat capacity rate", "smaller heat capacity rate",
        "capacity rate", "cmin", "c_min", "minimum capacity rate", "thermal capacity rate",
        "capacitance rate", "heat capacity rates", "m cp", "mcp"]),
    ("capacity_ratio", "plain", [
        "capacity ratio", "heat capacity ratio of the streams", "heat capacity rate ratio",
        "capacity rate ratio", "cr", "c_r", "cmin/cmax", "c ratio"]),
    ("number_of_transfer_units", "plain", [
        "number of transfer units", "ntu", "transfer units"]),
    ("heat_exchanger_effectiveness", "plain", [
        "effectiveness", "heat exchanger effectiveness", "exchanger effectiveness",
        "thermal effectiveness", "\u03b5_hx", "eps_hx", "effectivenes",
        "heat-exchanger effectiveness", "epsilon_hx"]),
]

# -- Thermodynamics -------------------------------------------------------------------------------
THERMODYNAMICS = [
    ("amount_of_substance", "plain", [
        "amount of substance", "number of moles", "moles", "mole", "mol", "n", "how many moles",
        "molar amount", "kmol", "quantity of gas"]),
    ("work", "plain", [
        "work", "work done", "boundary work", "expansion work", "compression work", "work output",
        "work input", "isothermal work", "work done on the gas", "how much work", "work transfer",
        "net work"]),
    ("specific_entropy", "plain", [
        "entropy change", "specific entropy change", "entropy", "specific entropy", "delta s", "ds",
        "\u03b4s", "entropy changes", "entropy rise", "entropy increase",
        "entropy generation per kg"]),
    ("specific_enthalpy", "plain", [
        "enthalpy", "specific enthalpy", "moist air enthalpy", "enthalpy per kg of dry air",
        "enthalpy per unit mass of dry air", "total enthalpy", "air enthalpy", "h_air"]),
    ("specific_volume", "plain", [
        "specific volume", "moist air specific volume", "volume per unit mass", "humid volume",
        "specific volume per kg of dry air"]),
    ("humidity_ratio", "plain", [
        "humidity ratio", "specific humidity", "moisture content", "mixing ratio",
        "absolute humidity", "water content", "w", "omega", "moisture ratio", "humidity ratios",
        "kg of water vapour per kg of dry air"]),
    ("latent_heat", "plain", [
        "enthalpy of saturated water vapour", "hg", "h_g", "latent heat", "hfg",
        "enthalpy of vaporization at 0 \u00b0c"]),
    ("heating_value", "plain", [
        "heating value", "lower heating value", "lhv", "calorific value", "heat of combustion",
        "lower calorific value", "net heating value", "net calorific value", "fuel energy",
        "energy content", "heating values"]),
    ("air_fuel_ratio", "plain", [
        "air-fuel ratio", "air fuel ratio", "air/fuel ratio", "afr", "a/f", "af ratio",
        "air-to-fuel ratio", "mass air-fuel ratio", "air-fuel ratios"]),
    ("thermal_efficiency", "plain", [
        "thermal efficiency", "efficiency", "cycle efficiency", "carnot efficiency",
        "engine efficiency", "ideal efficiency", "theoretical efficiency", "maximum efficiency",
        "eta_th", "first-law efficiency", "air-standard efficiency", "otto efficiency",
        "diesel efficiency", "brayton efficiency", "reversible efficiency",
        "maximum possible efficiency", "maximum possible thermal efficiency",
        "maximum thermal efficiency", "highest possible thermal efficiency",
        "theoretical maximum thermal efficiency", "best possible efficiency", "highest efficiency",
        "efficiencies", "eta"]),
    ("isentropic_efficiency", "plain", [
        "isentropic efficiency", "compressor efficiency", "adiabatic efficiency",
        "compressor isentropic efficiency", "eta_c", "isentropic compressor efficiency",
        "compression efficiency", "eta_s"]),
    ("coefficient_of_performance", "plain", [
        "coefficient", "cop", "c.o.p.", "performance coefficient", "carnot cop", "ideal cop",
        "maximum cop", "best cop", "highest cop", "cop_hp", "cop_r", "heating cop", "cooling cop",
        "copr", "cophp", "best possible cop", "theoretical cop", "reversible cop"]),
    ("compression_ratio", "plain", [
        "compression ratio", "volumetric compression ratio", "r", "compression ratios",
        "volume ratio"]),
    ("cutoff_ratio", "plain", [
        "cut-off ratio", "cutoff ratio", "cut off ratio", "rc", "r_c", "cut-off", "cutoff",
        "fuel cut-off ratio"]),
]

# -- Quantities of the procedures (kinds and roles no formula has, so formulas leave them) --------
PROCEDURE_QUANTITIES = [
    ("temperature", "dew_point", [
        "dew point", "dew-point", "dew point temperature", "dew-point temperature", "dewpoint",
        "dew temperature", "t_dew", "tdew", "saturation temperature of the vapour"]),
    ("temperature", "wet_bulb", [
        "wet bulb temperature", "wet-bulb temperature", "wet bulb", "wet-bulb",
        "adiabatic saturation temperature", "t_wb", "twb", "psychrometric wet-bulb temperature"]),
    ("temperature", "log_mean", [
        "log mean temperature difference", "log-mean temperature difference",
        "logarithmic mean temperature difference", "lmtd", "log mean temperature",
        "log-mean temperature", "logarithmic mean temperature", "log mean difference",
        "log-mean difference", "mean log temperature difference"]),
    ("pressure", "saturation", [
        "saturation pressure", "saturation vapour pressure", "saturation vapor pressure",
        "saturated vapour pressure", "saturated vapor pressure", "equilibrium vapour pressure",
        "equilibrium vapor pressure", "p_sat", "psat", "p_ws", "pws",
        "saturation water vapour pressure"]),
    ("relative_humidity", "plain", [
        "relative humidity", "rh", "phi_rh", "humidity", "relative humidities"]),
    ("relative_roughness", "colebrook", [
        "relative pipe roughness"]),
    ("fin_efficiency", "plain", [
        "fin efficiency", "pin fin efficiency", "fin effectiveness", "eta_f", "eta_fin",
        "fin efficiencies"]),
    ("fin_parameter", "plain", [
        "fin parameter", "ml", "m l", "fin parameter ml"]),
    ("equivalence_ratio", "plain", [
        "equivalence ratio", "phi", "fuel-air equivalence ratio", "fuel equivalence ratio",
        "\u03c6"]),
    ("air_fuel_ratio", "stoichiometric", [
        "stoichiometric air-fuel ratio", "stoichiometric air fuel ratio", "stoichiometric afr",
        "stoichiometric air/fuel ratio", "theoretical air-fuel ratio", "ideal air-fuel ratio",
        "stoichiometric air", "theoretical air", "afr_stoich", "chemically correct air-fuel ratio",
        "stoichiometric ratio", "stoichiometric mixture ratio"]),
    ("excess_air", "plain", [
        "excess air", "percent excess air", "excess air fraction", "excess air ratio",
        "percentage of excess air"]),
    ("mole_ratio", "plain", [
        "mole ratio", "moles per mole of fuel", "kmol per kmol of fuel"]),
    # Which gas the moles count: the air supplied or the oxygen in it.
    ("mole_ratio", "air", [
        "moles of air", "mol of air", "kmol of air", "air moles", "mole of air",
        "moles of air per mole of fuel", "kmol of air per kmol of fuel", "amount of air"]),
    ("mole_ratio", "o2", [
        "moles of o2", "mol of o2", "kmol of o2", "o2 moles", "moles of oxygen", "mol of oxygen",
        "kmol of oxygen", "oxygen moles", "amount of oxygen"]),
    ("heat_rate", "exchanger", [
        "heat exchanger duty", "exchanger duty"]),
    ("heat_exchanger_effectiveness", "ntu", [
        "effectiveness-ntu", "epsilon-ntu", "e-ntu"]),
]

# The wall-generation form takes the half-thickness: a wall's "thickness" never names it.
HALF_THICKNESS = [
    ("thickness", "half", [
        "half-thickness", "half thickness", "half the thickness", "half-width", "half width",
        "half the wall thickness", "half-thickness of the wall"]),
]

LABEL_GROUPS = (FLUID_PROPERTIES + GEOMETRY + GRAVITY + FLOW + HEAT + THERMODYNAMICS
                + PROCEDURE_QUANTITIES + HALF_THICKNESS)


def _collect(groups):
    labels = {}
    for kind, role, phrases in groups:
        for phrase in phrases:
            if phrase in labels and labels[phrase] != [kind, role]:
                raise ValueError("label %r names both %s and %s"
                                 % (phrase, labels[phrase], [kind, role]))
            labels[phrase] = [kind, role]
    return labels


LABELS = _collect(LABEL_GROUPS)
