# How the model presents itself: its display name, its field and its subjects in one line. The
# id, distribution and version of the data are the pack's own (tools/packgen/source.py).

DISPLAY = "Thermofluids"
FIELD = "Engineering"
SUMMARY = ("fluid statics and dynamics, pipe flow, boundary layers, aerodynamics, heat conduction, "
           "convection and radiation, heat exchangers, thermodynamic cycles, psychrometrics and "
           "combustion")
