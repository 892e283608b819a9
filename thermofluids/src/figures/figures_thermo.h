// The pieces of the thermodynamic figures that more than one file uses or that stand on their own:
// single runs of the gas relations, the process curves of the cycles and their two-panel drawing.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures_kit.h"

namespace tf {

// [1] Single runs of the gas relations ---------------------------------------------------------

// The ideal-gas law solved for the pressure of n mol at T in V.
std::optional<double> ideal_gas_pressure(FigureContext& context, double n, double t, double v);
// The ideal-gas law solved for the temperature of n mol at P in V.
std::optional<double> ideal_gas_temperature(FigureContext& context, double n, double p, double v);
// The temperature of air expanded isentropically from (T1, V1) back to 0.5 L.
std::optional<double> expansion_end_temperature(FigureContext& context, double t1, double v1);
// The volume at which the isentrope of air through (Th, 1 L) reaches Tc.
std::optional<double> carnot_fourth_volume(FigureContext& context, double th, double tc);

// [2] Process curves ------------------------------------------------------------------------------

using ProcessCurve = std::vector<CycleState>;

// The state from which a cycle's entropy is measured.
struct EntropyReference {
  double temperature = 0;  // K
  double pressure = 0;     // Pa
};

std::optional<ProcessCurve> carnot_isotherm(FigureContext& context, double va, double vb, double n, double t,
                                            double t_ref);
std::optional<ProcessCurve> carnot_isentrope(FigureContext& context, double va, double vb, double ta, double n,
                                             double t_ref);
std::optional<ProcessCurve> air_isentrope_by_volume(FigureContext& context, double va, double vb, double ta,
                                                    double n);
std::optional<ProcessCurve> air_isentrope_by_pressure(FigureContext& context, double pa, double pb, double ta,
                                                      double n);
std::optional<ProcessCurve> air_isochore(FigureContext& context, double ta, double tb, double v, double n);
std::optional<ProcessCurve> air_isobar_by_volume(FigureContext& context, double va, double vb, double p, double n);
std::optional<ProcessCurve> air_isobar_by_temperature(FigureContext& context, double ta, double tb, double p,
                                                      double n);
// A straight line on T-s axes from (Ta, sa) to (Tb, sb); no evaluation.
ProcessCurve ts_segment(double ta, double sa, double tb, double sb);

// [3] Drawing ---------------------------------------------------------------------------------------

// The four processes 1-2, 2-3, 3-4 and 4-1 on P-V above T-s (with_pv) or on T-s alone; the body
// and its height (584 or 320), nothing when a panel cannot be ranged.
std::optional<std::pair<std::string, double>> draw_cycle_diagrams(const std::array<ProcessCurve, 4>& curves,
                                                                  bool with_pv, std::string_view note);
// "1: 300 K, 100 kPa; 2: ..." from the first state of each process.
std::string cycle_states_text(const std::array<ProcessCurve, 4>& curves);

}  // namespace tf
