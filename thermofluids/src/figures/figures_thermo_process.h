// The pieces of the single-process figures: isobars on T-s axes computed by the model, the chart
// that lays two of them out, the isotherm on P-V axes and the area under it.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures_kit.h"

namespace tf {

// (T, P) to the entropy change from a figure's state 1, or nothing when the model gives none.
using EntropyFunction = std::function<std::optional<double>(double, double)>;

// A pressure's label and its (s, T) points in order of rising temperature.
struct LabelledIsobar {
  std::string label;
  std::vector<FigPoint> points;
};

// The chart the T-s figures keep drawing on.
struct IsobarChart {
  FigureCanvas canvas;
  SubjectPlot plot;
};

// Fourteen temperatures from t_low to t_high at pressure p; temperatures the model cannot place
// are left out.
std::vector<FigPoint> isobar_points(double p, double t_low, double t_high, const EntropyFunction& entropy);
// The isobar of P1, then that of P2, each labelled at its hot end; nothing when no point is finite.
std::optional<IsobarChart> draw_isobar_chart(const std::array<LabelledIsobar, 2>& isobars, std::string_view note);

// The isentropic outlet temperature of air compressed from (T1, P1) to P2.
std::optional<double> ideal_outlet_temperature(FigureContext& context, double t1, double p1, double p2);
// The entropy change of air (cp 1005, R 287); exactly 0 without an evaluation at state 1 itself.
std::optional<double> air_entropy_change(FigureContext& context, double t1, double p1, double t2, double p2);

// (V in L, P in kPa) at each volume (m³) where the model gives a pressure.
std::vector<FigPoint> isotherm_points(FigureContext& context, const std::vector<double>& volumes, double n, double t);
// The points whose volume (L) lies between v_low and v_high (m³), both included.
std::vector<FigPoint> work_area_points(const std::vector<FigPoint>& points, double v_low, double v_high);

}  // namespace tf
