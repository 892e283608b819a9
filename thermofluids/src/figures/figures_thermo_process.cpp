// Single processes of a gas: real and ideal compression of air and the entropy change between two
// states on T-s axes (both over two isobars the model computes), and an isothermal expansion with
// its work on P-V axes. The answer's own values are marked, never recomputed.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "figures.h"
#include "figures_kit.h"
#include "figures_thermo.h"
#include "figures_thermo_process.h"

namespace tf {

namespace {

}  // namespace

// [1] Isobars on T-s axes --------------------------------------------------------------------

std::vector<FigPoint> isobar_points(double p, double t_low, double t_high, const EntropyFunction& entropy) {
  // The caption of draw_entropy_change_ts states 14 runs per isobar as plain text, so the two must
  // change together.
  constexpr int kPoints = 14;
  std::vector<FigPoint> points;
  for (int k = 0; k < kPoints; ++k) {
    // The last sample takes t_high itself instead of the formula, so rounding cannot leave the
    // line slightly short of its upper end or beyond it.
    const double t = k == kPoints - 1 ? t_high : t_low + (t_high - t_low) * k / (kPoints - 1);
    const auto s = entropy(t, p);
    // A failed evaluation drops that sample and the isobar goes on without it, unlike the cycle
    // curves, where one failure ends the whole curve. The points stay in order of rising
    // temperature.
    if (s) points.push_back({*s, t});
  }
  return points;
}

// Draws what the two T-s figures share: axes ranged over both isobars together, the two lines with
// their labels, and the note. It returns the canvas along with the plot, so that the caller can
// add its states on the same scales, on top of the isobars.
std::optional<IsobarChart> draw_isobar_chart(const std::array<LabelledIsobar, 2>& isobars, std::string_view note) {
  std::vector<double> s_values;
  std::vector<double> t_values;
  for (const LabelledIsobar& isobar : isobars)
    for (const FigPoint& p : isobar.points) {
      s_values.push_back(p.x);
      t_values.push_back(p.y);
    }
  const auto x_range = plot_range(s_values, false, false);
  const auto y_range = plot_range(t_values, false, false);
  if (!x_range || !y_range) return std::nullopt;

  constexpr double kHeight = 330;
  const auto plot = make_plot("t", PlotRect{96, 44, 440, 258}, PlotAxis{x_range->first, x_range->second, false},
                              PlotAxis{y_range->first, y_range->second, false});
  if (!plot) return std::nullopt;
  IsobarChart chart{FigureCanvas{std::string(), tq::kFigureWidth, kHeight}, *plot};
  draw_plot_axes(chart.plot, chart.canvas, "Specific entropy from state 1, s (J/(kg·K))", "Temperature T (K)");
  for (const LabelledIsobar& isobar : isobars) {
    draw_plot_curve(chart.plot, chart.canvas, isobar.points, "tqp-c4");
    // Searches from the back because the samples run from cold to hot: the label belongs at the
    // upper end of the line, and a point that is not finite there falls back to the next cooler
    // one. An isobar without any finite point gets no label.
    const auto hot_end = std::find_if(isobar.points.rbegin(), isobar.points.rend(), finite_point);
    if (hot_end == isobar.points.rend()) continue;
    const FigPoint at = chart.plot.map(*hot_end);
    if (finite_point(at)) tq::svg_text(chart.canvas, at.x + 6, at.y + 4, "start", "tqp-lt", isobar.label);
  }
  tq::svg_text(chart.canvas, 96, 20, "start", "tqp-mt", note);
  return chart;
}

// [2] Single evaluations ---------------------------------------------------------------------

std::optional<double> ideal_outlet_temperature(FigureContext& context, double t1, double p1, double p2) {
  return eval_capability_at(context, "isentropic_temperature_pressure_air", {{"T1", t1}, {"P1", p1}, {"P2", p2}});
}

std::optional<double> air_entropy_change(FigureContext& context, double t1, double p1, double t2, double p2) {
  // Equal states give exactly 0 without an evaluation. The differences are compared with t1 and p1
  // themselves, so these must be positive for the shortcut to apply.
  if (std::fabs(t2 - t1) < 1e-12 * t1 && std::fabs(p2 - p1) < 1e-12 * p1) return 0.0;
  return eval_capability_at(context, "entropy_change_ideal_gas",
                            {{"cp", 1005}, {"R", 287}, {"T1", t1}, {"T2", t2}, {"P1", p1}, {"P2", p2}});
}

// [3] Compression of air ---------------------------------------------------------------------

std::optional<Figure> draw_compression_ts(FigureContext& context) {
  const auto t1 = base_value(context, "T1");
  const auto p1 = base_value(context, "P1");
  const auto p2 = base_value(context, "P2");
  const auto eta = base_value(context, "eta");
  const auto t2 = base_value(context, "T2");
  if (!t1 || !p1 || !p2 || !eta || !t2) return std::nullopt;
  // Only a compression that raises both pressure and temperature is drawn. Equal pressures would
  // lay the two isobars on top of each other.
  if (!(*p2 > *p1) || !(*t2 > *t1)) return std::nullopt;

  const auto t2s = ideal_outlet_temperature(context, *t1, *p1, *p2);
  if (!t2s) return std::nullopt;
  // Both isobars measure entropy from the inlet, so state 1 lies at s = 0. The lambda captures by
  // reference, which holds because it is used only while this function's locals exist.
  const EntropyFunction from_inlet = [&](double t, double p) {
    return air_entropy_change_from_base(context, *t1, *p1, t, p);
  };
  const std::string p1_text = format_quantity(*p1, "Pa");
  const std::string p2_text = format_quantity(*p2, "Pa");
  const std::array<LabelledIsobar, 2> isobars{
      LabelledIsobar{"P1 = " + p1_text, isobar_points(*p1, 0.92 * *t1, 1.06 * *t2, from_inlet)},
      LabelledIsobar{"P2 = " + p2_text, isobar_points(*p2, 0.92 * *t1, 1.06 * *t2, from_inlet)}};
  auto chart = draw_isobar_chart(isobars, "T2 = " + sig4(*t2) + " K (ideal " + sig4(*t2s) + " K)");
  if (!chart) return std::nullopt;

  // The ideal outlet is isentropic, so this comes out close to 0 and the dashed line to 2s is
  // practically vertical. Running it through the entropy relation places the dot on the P2 isobar
  // as that relation draws it.
  const auto s2s = air_entropy_change(context, *t1, *p1, *t2s, *p2);
  if (!s2s) return std::nullopt;
  const auto s2 = air_entropy_change(context, *t1, *p1, *t2, *p2);
  if (!s2) return std::nullopt;

  const SubjectPlot& plot = chart->plot;
  FigureCanvas& canvas = chart->canvas;
  const FigPoint state1{0, *t1};
  const FigPoint state2s{*s2s, *t2s};
  const FigPoint state2{*s2, *t2};
  const std::vector<FigPoint> ideal{state1, state2s};
  const std::vector<FigPoint> real{state1, state2};
  // The ideal path is dashed and the real one solid. Both are straight joins of two states; the
  // states between inlet and outlet are not computed.
  draw_plot_dashed_curve(plot, canvas, ideal);
  draw_plot_curve(plot, canvas, real, "tqp-c");
  draw_plot_arrow(plot, canvas, state1, state2);
  // The dx values put 1 and 2s to the left of their dots and 2 to the right. The two outlets lie
  // on the same isobar and can be close together, so their labels go to opposite sides.
  const struct {
    FigPoint point;
    const char* label;
    double dx;
  } states[] = {{state1, "1", -10}, {state2s, "2s", -10}, {state2, "2", 10}};
  for (const auto& state : states) {
    draw_plot_dot(plot, canvas, state.point);
    draw_plot_label(plot, canvas, state.point, state.dx, 5, "tqp-bt", state.label);
  }
  draw_plot_marker(plot, canvas, state2);

  const std::string caption =
      "Adiabatic compression of air from " + sig4(*t1) + " K and " + p1_text + " to " + p2_text +
      " with an isentropic efficiency of " + sig4(*eta) +
      " on T-s axes, with the two isobars from the model's ideal-gas entropy change (cp = 1005, R = 287 "
      "J/(kg·K), stated). The ideal outlet 2s (" +
      sig4(*t2s) + " K) comes from its isentropic temperature-pressure relation; the real outlet 2 is the model's T2 = " +
      sig4(*t2) + " K, at higher entropy.";
  return tq::make_figure(context, "process", "Real and ideal compression on a T-s diagram", caption,
                         canvas.body, canvas.height);
}

// [4] Entropy change between two states ------------------------------------------------------

std::optional<Figure> draw_entropy_change_ts(FigureContext& context) {
  const auto t1 = base_value(context, "T1");
  const auto t2 = base_value(context, "T2");
  const auto p1 = base_value(context, "P1");
  const auto p2 = base_value(context, "P2");
  const auto ds = base_value(context, "ds");
  if (!t1 || !t2 || !p1 || !p2 || !ds) return std::nullopt;

  // Taking the smaller and the larger temperature makes the span work for cooling as well as
  // heating: 300 K to 500 K and 500 K to 300 K both give 270 K to 540 K.
  const double t_low = 0.9 * std::min(*t1, *t2);
  const double t_high = 1.08 * std::max(*t1, *t2);
  const EntropyFunction from_state1 = [&](double t, double p) {
    return entropy_change_from_base(context, *t1, *p1, t, p);
  };
  const std::string p1_text = format_quantity(*p1, "Pa");
  const std::string p2_text = format_quantity(*p2, "Pa");
  const std::array<LabelledIsobar, 2> isobars{
      LabelledIsobar{"P1 = " + p1_text, isobar_points(*p1, t_low, t_high, from_state1)},
      LabelledIsobar{"P2 = " + p2_text, isobar_points(*p2, t_low, t_high, from_state1)}};
  auto chart = draw_isobar_chart(isobars, "Δs = " + sig4(*ds) + " J/(kg·K)");
  if (!chart) return std::nullopt;

  const SubjectPlot& plot = chart->plot;
  FigureCanvas& canvas = chart->canvas;
  const FigPoint state1{0, *t1};
  // The entropy is the answer's own ds, placed directly on axes whose zero is state 1. The isobars
  // are measured from that same state, which is what lets the marker be read against the P2 line.
  const FigPoint state2{*ds, *t2};
  const std::vector<FigPoint> path{state1, state2};
  // The dashed line only links the two states. Entropy is a state function, so Δs does not depend
  // on the path and no particular process is implied.
  draw_plot_dashed_curve(plot, canvas, path);
  draw_plot_dot(plot, canvas, state1);
  draw_plot_marker(plot, canvas, state2);
  draw_plot_label(plot, canvas, state1, -10, 5, "tqp-bt", "1");
  draw_plot_label(plot, canvas, state2, 10, 5, "tqp-bt", "2");

  // cp and R are needed only for the caption, but if either is missing the finished drawing is
  // given up, so the caption is not shown without the values it names.
  const auto cp = base_value(context, "cp");
  const auto r = base_value(context, "R");
  if (!cp || !r) return std::nullopt;
  const std::string caption = "Entropy change of an ideal gas (cp = " + format_symbol_value(context, "cp", *cp) +
                              ", R = " + format_symbol_value(context, "R", *r) + ") from " + sig4(*t1) + " K, " +
                              p1_text + " to " + sig4(*t2) + " K, " + p2_text +
                              " on T-s axes; both isobars are 14 runs each of the model's entropy relation from "
                              "state 1. Marked: state 2, Δs = " +
                              sig4(*ds) + " J/(kg·K).";
  return tq::make_figure(context, "process", "Entropy change between two states on a T-s diagram", caption,
                         canvas.body, canvas.height);
}

// [5] Isothermal process ---------------------------------------------------------------------

std::vector<FigPoint> isotherm_points(FigureContext& context, const std::vector<double>& volumes, double n,
                                      double t) {
  std::vector<FigPoint> points;
  for (const double v : volumes) {
    const auto p = ideal_gas_pressure(context, n, t, v);
    // Converts from m³ and Pa to the litres and kilopascals of the axes; 0.001 m³ at 100000 Pa
    // becomes the point (1, 100). Volumes whose pressure cannot be computed are left out, and the
    // caller checks how many remain.
    if (p) points.push_back({v * 1000, *p / 1000});
  }
  return points;
}

// Takes its limits in m³ but compares them with points already in litres. The small tolerance
// keeps a sample that falls on a limit apart from rounding; if it then repeats a corner the caller
// adds itself, the outline is unchanged.
std::vector<FigPoint> work_area_points(const std::vector<FigPoint>& points, double v_low, double v_high) {
  std::vector<FigPoint> inside;
  for (const FigPoint& p : points)
    if (v_low * 1000 - 1e-12 <= p.x && p.x <= v_high * 1000 + 1e-12) inside.push_back(p);
  return inside;
}

std::optional<Figure> draw_isothermal_pv(FigureContext& context) {
  const auto n = base_value(context, "n");
  const auto t = base_value(context, "T");
  const auto v1 = base_value(context, "V1");
  const auto v2 = base_value(context, "V2");
  const auto w = base_value(context, "W");
  if (!n || !t || !v1 || !v2 || !w) return std::nullopt;
  const double v_low = std::min(*v1, *v2);
  const double v_high = std::max(*v1, *v2);
  // A volume of zero or less has no place on the isotherm, and equal volumes enclose no area. The
  // first test is negated so that it turns away a NaN in v_low too.
  if (!(v_low > 0) || v_high == v_low) return std::nullopt;

  // The grid reaches 20 % beyond both ends so that the curve is seen to continue past the states.
  // The horizontal axis further down repeats the same limits in litres, 800 and 1200 being 0.8 and
  // 1.2 times 1000, and the caption names the 41 volumes.
  const std::vector<double> volumes = tq::sample_grid(0.8 * v_low, 1.2 * v_high, 41, false);
  const std::vector<FigPoint> isotherm = isotherm_points(context, volumes, *n, *t);
  // Fewer than 20 of the 41 samples would give too coarse a curve, so no figure is drawn.
  if (isotherm.size() < 20) return std::nullopt;
  const auto p1 = ideal_gas_pressure(context, *n, *t, *v1);
  const auto p2 = ideal_gas_pressure(context, *n, *t, *v2);
  if (!p1 || !p2) return std::nullopt;

  constexpr double kHeight = 320;
  const auto y_range = plot_range(point_ordinates(isotherm), false, true);
  if (!y_range) return std::nullopt;
  const auto plot = make_plot("i", PlotRect{96, 44, 470, 252}, PlotAxis{800 * v_low, 1200 * v_high, false},
                              PlotAxis{y_range->first, y_range->second, false});
  if (!plot) return std::nullopt;
  FigureCanvas canvas{std::string(), tq::kFigureWidth, kHeight};

  // The work is the area under the isotherm between the two states, whichever way the process runs.
  const double p_at_low = *v1 < *v2 ? *p1 : *p2;
  const double p_at_high = *v1 < *v2 ? *p2 : *p1;
  // The outline rises from the axis at v_low, follows the isotherm and drops back to the axis at
  // v_high. The exact end states are added by hand because the 41 samples rarely fall on them, and
  // without them the shading would stop short of the states.
  std::vector<FigPoint> area{{v_low * 1000, 0}, {v_low * 1000, p_at_low / 1000}};
  const std::vector<FigPoint> under = work_area_points(isotherm, v_low, v_high);
  area.insert(area.end(), under.begin(), under.end());
  area.push_back({v_high * 1000, p_at_high / 1000});
  area.push_back({v_high * 1000, 0});
  draw_plot_area(*plot, canvas, area);

  draw_plot_axes(*plot, canvas, "Volume V (L)", "Pressure P (kPa)");
  draw_plot_curve(*plot, canvas, isotherm, "tqp-c");
  const FigPoint state1{*v1 * 1000, *p1 / 1000};
  const FigPoint state2{*v2 * 1000, *p2 / 1000};
  draw_plot_dot(*plot, canvas, state1);
  draw_plot_marker(*plot, canvas, state2);
  const std::string p1_text = format_quantity(*p1, "Pa");
  const std::string p2_text = format_quantity(*p2, "Pa");
  const std::string w_text = format_quantity(*w, "J");
  draw_plot_label(*plot, canvas, state1, 8, -8, "tqp-vt", "P1 = " + p1_text);
  draw_plot_label(*plot, canvas, state2, 8, -8, "tqp-vt", "P2 = " + p2_text);
  // Halfway between the volumes and at half the lower pressure, the text anchor is sure to lie
  // inside the shaded area, because the isotherm stays above the lower pressure there. From 1 L at
  // 200 kPa to 2 L at 100 kPa it sits at 1.5 L and 50 kPa, while the curve passes at about 133
  // kPa.
  draw_plot_label(*plot, canvas, FigPoint{(*v1 + *v2) / 2 * 1000, std::min(*p1, *p2) / 2 / 1000}, 0, 0, "tqp-mt",
                  "W = " + w_text);
  tq::svg_text(canvas, 96, 20, "start", "tqp-mt", "T = " + sig4(*t) + " K, n = " + sig4(*n) + " mol");

  // A shrinking volume is a compression: the gas does negative work, done on it instead.
  const bool compression = *v2 < *v1;
  const std::string caption = "Isothermal process of " + sig4(*n) + " mol of ideal gas at " + sig4(*t) +
                              " K from " + sig4(*v1 * 1000) + " L to " + sig4(*v2 * 1000) +
                              " L on P-V axes; pressures from the model's ideal-gas law at 41 volumes. The shaded "
                              "area under the isotherm is the work" +
                              (compression ? " done on the gas (the gas's work is negative)" : "") +
                              "; marked: the model's W = " + w_text + ", P1 = " + p1_text + ", P2 = " + p2_text + ".";
  const std::string title = compression ? "Isothermal compression and its work on a P-V diagram"
                                        : "Isothermal expansion and its work on a P-V diagram";
  return tq::make_figure(context, "process", title, caption, canvas.body, kHeight);
}

}  // namespace tf
