// The gas-cycle diagrams: the Carnot cycle, the reversed Carnot cycle and the air-standard Otto,
// Diesel and Brayton cycles on P-V and T-s axes. Only a few conditions are stated (a start of
// pressure, volume and temperature, a peak temperature); every other state value and every point
// of every process is a run of the model's gas relations, and the answer's own value is only shown.
#include "figures_thermo.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures.h"
#include "figures_kit.h"

namespace tf {

namespace {

// Builds closed four-process cycles as lists of states and draws them as SVG panels. Each cycle
// function reads the answer's values from the context, finds its corner states, samples four
// curves in running order and hands them to finish_cycle, which draws them and wraps the result as
// a figure. The curve builders turn every sample into a full state of volume, pressure,
// temperature and entropy, so one curve serves both the P-V and the T-s projection. Each curve has
// to begin where the one before it ends, because its first point is also the numbered state. A
// failed evaluation gives up the whole figure.
constexpr std::string_view kIdealGas = "ideal_gas_law";
constexpr std::string_view kIsentropicVolume = "isentropic_temperature_volume_air";
constexpr std::string_view kIsentropicPressure = "isentropic_temperature_pressure_air";
constexpr std::string_view kEntropyChange = "entropy_change_ideal_gas";

// Air at 300 K and 1 bar: the entropy reference of the air-standard cycles.
constexpr EntropyReference kAirReference{300, 100000};

// Samples per curve: 14 where a curve follows an isentrope or a Carnot isotherm, 10 at constant
// volume or pressure, 12 for a straight T-s segment. Sampling an isentrope costs up to three
// evaluations per point, so raising 14 adds up to three runs for each extra point on each such
// curve.
constexpr std::size_t kIsentropePoints = 14;
constexpr std::size_t kConstantPoints = 10;
constexpr std::size_t kSegmentPoints = 12;

// [1] Entropy and single runs ------------------------------------------------------------------

// The reference state itself is 0 by definition and costs no evaluation.
std::optional<double> point_entropy(FigureContext& context, const EntropyReference& ref, double t, double p) {
  // Both tolerances are relative, so the test works alike for kelvins and for pascals: about 3e-10
  // K at 300 K and 1e-7 Pa at 1 bar. That absorbs the rounding in a pressure that came back from
  // the ideal-gas law.
  if (std::fabs(t - ref.temperature) < 1e-12 * ref.temperature && std::fabs(p - ref.pressure) < 1e-12 * ref.pressure)
    return 0.0;
  return eval_capability_at(context, kEntropyChange,
                            {{"cp", 1005}, {"R", 287}, {"T1", ref.temperature}, {"T2", t}, {"P1", ref.pressure},
                             {"P2", p}});
}

// The last step for each sample: volume, pressure and temperature are already known here, and only
// the entropy is still to be found. The argument order is v, p, t, while point_entropy takes t
// before p; all of them are doubles, so a swap would compile silently.
std::optional<CycleState> complete_state(FigureContext& context, const EntropyReference& ref, double v, double p,
                                         double t) {
  const auto s = point_entropy(context, ref, t, p);
  if (!s) return std::nullopt;
  return CycleState{v, p, t, *s};
}

// Steps by a constant factor, which spreads the samples evenly on a logarithmic scale. From 1 L to
// 2 L in 14 points each volume is 2^(1/13), about 1.055, times the one before. It works for
// falling ranges too, but a and b must be nonzero with the same sign, and count must be at least 2
// or the exponent divides by zero.
double geometric_step(double a, double b, std::size_t i, std::size_t count) {
  return a * std::pow(b / a, static_cast<double>(i) / static_cast<double>(count - 1));
}

// Steps by a constant difference; from 300 to 1200 in 10 points the step is 100. Like
// geometric_step it needs a count of at least 2, and it also accepts a falling range, which the
// heat-rejection curves use to cool down to 300 K.
double linear_step(double a, double b, std::size_t i, std::size_t count) {
  return a + (b - a) * static_cast<double>(i) / static_cast<double>(count - 1);
}

// The same relation serves three purposes: whichever of P, V and T is left out of the inputs is
// the value that comes back. Here it is V, in cubic metres.
std::optional<double> ideal_gas_volume(FigureContext& context, double n, double t, double p) {
  return eval_capability_at(context, kIdealGas, {{"n", n}, {"T", t}, {"P", p}});
}

// Leaving out T2 makes the relation give the temperature at V2. The Carnot code passes T2 and
// leaves out V2 to get a volume from the same relation.
std::optional<double> isentropic_temperature_by_volume(FigureContext& context, double t1, double v1, double v2) {
  return eval_capability_at(context, kIsentropicVolume, {{"T1", t1}, {"V1", v1}, {"V2", v2}});
}

std::optional<double> isentropic_temperature_by_pressure(FigureContext& context, double t1, double p1, double p2) {
  return eval_capability_at(context, kIsentropicPressure, {{"T1", t1}, {"P1", p1}, {"P2", p2}});
}

// An isentrope over volumes: the temperature from the model's isentropic relation, then the
// pressure from its ideal-gas law.
std::optional<ProcessCurve> isentrope_by_volume(FigureContext& context, double va, double vb, double ta, double n,
                                                const EntropyReference& ref) {
  ProcessCurve curve;
  for (std::size_t i = 0; i < kIsentropePoints; ++i) {
    const double v = geometric_step(va, vb, i, kIsentropePoints);
    // Each temperature is computed from the fixed start (ta, va), not from the previous sample, so
    // rounding does not build up along the curve. Compression and expansion differ only in whether
    // vb is below or above va.
    const auto t = isentropic_temperature_by_volume(context, ta, va, v);
    if (!t) return std::nullopt;
    const auto p = ideal_gas_pressure(context, n, *t, v);
    if (!p) return std::nullopt;
    const auto state = complete_state(context, ref, v, *p, *t);
    if (!state) return std::nullopt;
    curve.push_back(*state);
  }
  return curve;
}

}  // namespace

std::optional<double> ideal_gas_pressure(FigureContext& context, double n, double t, double v) {
  return eval_capability_at(context, kIdealGas, {{"n", n}, {"T", t}, {"V", v}});
}

std::optional<double> ideal_gas_temperature(FigureContext& context, double n, double p, double v) {
  return eval_capability_at(context, kIdealGas, {{"n", n}, {"P", p}, {"V", v}});
}

std::optional<double> expansion_end_temperature(FigureContext& context, double t1, double v1) {
  // The 0.0005 m³ is the intake volume, the same figure as v1 in the Otto and Diesel functions and
  // in intake_amount. They have to change together, or the expansion would end at a different
  // volume from the one at which the closing isochore is drawn.
  return isentropic_temperature_by_volume(context, t1, v1, 0.0005);
}

std::optional<double> carnot_fourth_volume(FigureContext& context, double th, double tc) {
  // The 0.001 m³ is the start volume v1 of draw_carnot_cycle. Solving backwards from state 1 is
  // what makes the last isentrope arrive at the start and close the loop.
  return eval_capability_at(context, kIsentropicVolume, {{"T1", th}, {"V1", 0.001}, {"T2", tc}});
}

// [2] Process curves -------------------------------------------------------------------------

std::optional<ProcessCurve> carnot_isotherm(FigureContext& context, double va, double vb, double n, double t,
                                            double t_ref) {
  // The reference is 10 bar at t_ref, which is state 1 of the Carnot cycle when t_ref is Th. The
  // cold isotherm must therefore also be given Th here, not its own temperature; otherwise its
  // entropies would be measured from another zero and the T-s rectangle would break apart.
  const EntropyReference ref{t_ref, 1000000};
  ProcessCurve curve;
  for (std::size_t i = 0; i < kIsentropePoints; ++i) {
    const double v = geometric_step(va, vb, i, kIsentropePoints);
    const auto p = ideal_gas_pressure(context, n, t, v);
    if (!p) return std::nullopt;
    const auto state = complete_state(context, ref, v, *p, t);
    if (!state) return std::nullopt;
    curve.push_back(*state);
  }
  return curve;
}

// Here ta belongs to va, the volume the curve starts from, not to the hotter end. The expansion
// passes Th with V2, the compression passes Tc with V4.
std::optional<ProcessCurve> carnot_isentrope(FigureContext& context, double va, double vb, double ta, double n,
                                             double t_ref) {
  return isentrope_by_volume(context, va, vb, ta, n, EntropyReference{t_ref, 1000000});
}

std::optional<ProcessCurve> air_isentrope_by_volume(FigureContext& context, double va, double vb, double ta,
                                                    double n) {
  return isentrope_by_volume(context, va, vb, ta, n, kAirReference);
}

// The counterpart of isentrope_by_volume for a cycle stated by its pressures: pressure is the
// stepped variable, the temperature follows from the start (pa, ta), and the volume comes last
// from the ideal-gas law.
std::optional<ProcessCurve> air_isentrope_by_pressure(FigureContext& context, double pa, double pb, double ta,
                                                      double n) {
  ProcessCurve curve;
  for (std::size_t i = 0; i < kIsentropePoints; ++i) {
    const double p = geometric_step(pa, pb, i, kIsentropePoints);
    const auto t = isentropic_temperature_by_pressure(context, ta, pa, p);
    if (!t) return std::nullopt;
    const auto v = ideal_gas_volume(context, n, *t, p);
    if (!v) return std::nullopt;
    const auto state = complete_state(context, kAirReference, *v, p, *t);
    if (!state) return std::nullopt;
    curve.push_back(*state);
  }
  return curve;
}

std::optional<ProcessCurve> air_isochore(FigureContext& context, double ta, double tb, double v, double n) {
  ProcessCurve curve;
  for (std::size_t i = 0; i < kConstantPoints; ++i) {
    // The temperature can be stepped evenly because at fixed volume the pressure is proportional
    // to it. The entropy grows with the logarithm of the temperature, so the line is straight up
    // on P-V axes but curved on T-s axes.
    const double t = linear_step(ta, tb, i, kConstantPoints);
    const auto p = ideal_gas_pressure(context, n, t, v);
    if (!p) return std::nullopt;
    const auto state = complete_state(context, kAirReference, v, *p, t);
    if (!state) return std::nullopt;
    curve.push_back(*state);
  }
  return curve;
}

// Used where the end of the heating is known as a volume, as with the Diesel cut-off. The
// temperature follows from the ideal-gas law at fixed p, so doubling the volume doubles it.
std::optional<ProcessCurve> air_isobar_by_volume(FigureContext& context, double va, double vb, double p, double n) {
  ProcessCurve curve;
  for (std::size_t i = 0; i < kConstantPoints; ++i) {
    const double v = geometric_step(va, vb, i, kConstantPoints);
    const auto t = ideal_gas_temperature(context, n, p, v);
    if (!t) return std::nullopt;
    const auto state = complete_state(context, kAirReference, v, p, *t);
    if (!state) return std::nullopt;
    curve.push_back(*state);
  }
  return curve;
}

// Used where both end temperatures are known, as in the Brayton cycle. ta may lie above tb, which
// gives the cooling that closes the cycle.
std::optional<ProcessCurve> air_isobar_by_temperature(FigureContext& context, double ta, double tb, double p,
                                                      double n) {
  ProcessCurve curve;
  for (std::size_t i = 0; i < kConstantPoints; ++i) {
    const double t = linear_step(ta, tb, i, kConstantPoints);
    const auto v = ideal_gas_volume(context, n, t, p);
    if (!v) return std::nullopt;
    const auto state = complete_state(context, kAirReference, *v, p, t);
    if (!state) return std::nullopt;
    curve.push_back(*state);
  }
  return curve;
}

// Volume and pressure are set to 0 as fillers, so such a curve is fit for the T-s projection only;
// the reversed Carnot cycle accordingly draws without the P-V panel.
ProcessCurve ts_segment(double ta, double sa, double tb, double sb) {
  ProcessCurve curve;
  for (std::size_t j = 0; j < kSegmentPoints; ++j)
    curve.push_back(CycleState{0, 0, linear_step(ta, tb, j, kSegmentPoints), linear_step(sa, sb, j, kSegmentPoints)});
  return curve;
}

// [3] The two-panel drawing ------------------------------------------------------------------

namespace {

// Pairs a plot rectangle and its axis titles with the function that picks two coordinates out of a
// state, so one drawing loop can serve both diagrams.
struct CyclePanel {
  std::string_view x_title;
  std::string_view y_title;
  PlotRect rect;
  FigPoint (*project)(const CycleState&);
};

constexpr std::string_view kEntropyTitle = "Specific entropy from state 1, s (J/(kg·K))";

std::vector<FigPoint> project_all(const ProcessCurve& curve, FigPoint (*project)(const CycleState&)) {
  std::vector<FigPoint> points;
  points.reserve(curve.size());
  for (const CycleState& state : curve) points.push_back(project(state));
  return points;
}

}  // namespace

std::optional<std::pair<std::string, double>> draw_cycle_diagrams(const std::array<ProcessCurve, 4>& curves,
                                                                  bool with_pv, std::string_view note) {
  // The height has to leave room for the panels below: with P-V the T-s rectangle ends at 528 of
  // 584, alone it ends at 250 of 320. The rest holds the axis numbers and titles.
  const double height = with_pv ? 584 : 320;
  FigureCanvas canvas{std::string(), tq::kFigureWidth, height};
  tq::svg_text(canvas, 96, 20, "start", "tqp-mt", note);

  ProcessCurve outline;
  // Joins the four curves into one loop in running order. The loop sets the axis ranges, outlines
  // the filled area and gives the middle of the cycle, so the curves must be passed as 1-2, 2-3,
  // 3-4, 4-1. The corner points occur twice, which changes neither the ranges nor the filled
  // shape.
  for (const ProcessCurve& curve : curves) outline.insert(outline.end(), curve.begin(), curve.end());

  std::vector<CyclePanel> panels;
  if (with_pv) {
    panels.push_back({"Volume V (L)", "Pressure P (kPa)", PlotRect{96, 44, 470, 236}, cycle_point_pv});
    panels.push_back({kEntropyTitle, "Temperature T (K)", PlotRect{96, 336, 470, 528}, cycle_point_ts});
  } else {
    panels.push_back({kEntropyTitle, "Temperature T (K)", PlotRect{96, 44, 470, 250}, cycle_point_ts});
  }

  for (std::size_t index = 0; index < panels.size(); ++index) {
    const CyclePanel& panel = panels[index];
    const std::vector<FigPoint> projected = project_all(outline, panel.project);
    std::vector<double> xs;
    for (const FigPoint& p : projected) xs.push_back(p.x);
    const std::vector<double> ys = point_ordinates(projected);
    const auto x_range = plot_range(xs, false, false);
    const auto y_range = plot_range(ys, false, false);
    if (!x_range || !y_range) return std::nullopt;
    // The index in the name keeps the two plots in one drawing apart: c0 for the upper panel, c1
    // for the lower.
    const auto plot = make_plot("c" + std::to_string(index), panel.rect, PlotAxis{x_range->first, x_range->second, false},
                                PlotAxis{y_range->first, y_range->second, false});
    if (!plot) return std::nullopt;

    if (with_pv && index == 1) tq::svg_text(canvas, 96, 318, "start", "tqp-bt", "T-s diagram");
    // SVG paints in document order, so the filled area goes in first and the axes, curves, arrows
    // and labels lie on top of it.
    draw_plot_area(*plot, canvas, projected);
    draw_plot_axes(*plot, canvas, panel.x_title, panel.y_title);
    for (const ProcessCurve& curve : curves) {
      const std::vector<FigPoint> points = project_all(curve, panel.project);
      draw_plot_curve(*plot, canvas, points, "tqp-c");
      // The arrow spans the two middle samples and so shows the running direction: samples 6 and 7
      // of a 14-point curve, counted from 0. Building a curve backwards would turn its arrow
      // round.
      if (points.size() >= 3) draw_plot_arrow(*plot, canvas, points[points.size() / 2 - 1], points[points.size() / 2]);
    }

    // State labels sit on the side of their dot away from the middle of the cycle.
    FigPoint centroid{0, 0};
    // The middle is averaged after mapping to canvas units, since the label offsets below are in
    // those units and the two axes have unrelated scales. It is the mean of the samples, not the
    // centre of the enclosed area.
    for (const FigPoint& p : projected) {
      const FigPoint at = plot->map(p);
      centroid.x += at.x;
      centroid.y += at.y;
    }
    if (!projected.empty()) {
      centroid.x /= static_cast<double>(projected.size());
      centroid.y /= static_cast<double>(projected.size());
    }
    // Two states close together (the ends of a short isochore) would put their labels on top of
    // each other: the later one goes above or below its dot instead, or is left out.
    std::vector<tq::TextBox> placed;
    for (std::size_t i = 0; i < curves.size(); ++i) {
      if (curves[i].empty()) continue;
      const FigPoint at = plot->map(panel.project(curves[i].front()));
      if (!finite_point(at)) continue;
      tq::svg_dot(canvas.body, at.x, at.y);
      const double dx = at.x - centroid.x;
      const double dy = at.y - centroid.y;
      // The floor of 1 avoids dividing by zero when a state lies on the middle point; the label
      // then stays close to its dot.
      const double length = std::max(std::hypot(dx, dy), 1.0);
      const std::string label = std::to_string(i + 1);
      const double x = at.x + 16 * dx / length;
      // Three heights are tried at the same x: outward from the middle, then above, then below.
      // With dx = 30 and dy = -40 the length is 50, so x moves by 9.6 and the first y by -12.8 + 5
      // = -7.8. The 5 lowers the baseline so that the digit is roughly centred on its target. If
      // all three boxes meet earlier labels, the dot stays without a number.
      for (const double y : {at.y + 16 * dy / length + 5, at.y - 10, at.y + 20}) {
        const tq::TextBox box = tq::svg_text_box(canvas, x, y, "middle", "tqp-bt", label);
        const auto meets = [&](const tq::TextBox& other) { return tq::text_boxes_meet(other, box, 1); };
        if (std::any_of(placed.begin(), placed.end(), meets)) continue;
        tq::svg_text(canvas, x, y, "middle", "tqp-bt", label);
        placed.push_back(box);
        break;
      }
    }
  }
  return std::make_pair(std::move(canvas.body), height);
}

std::string cycle_states_text(const std::array<ProcessCurve, 4>& curves) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    // An empty curve is skipped but the numbering is not closed up, so the numbers in the caption
    // still match those drawn beside the dots.
    if (curves[i].empty()) continue;
    const CycleState& state = curves[i].front();
    parts.push_back(std::to_string(i + 1) + ": " + sig4(state.temperature) + " K, " +
                    format_quantity(state.pressure, "Pa"));
  }
  return join_texts(parts, "; ");
}

// [4] The cycles ------------------------------------------------------------------------------

namespace {

std::string litres(double cubic_metres) { return sig4(cubic_metres * 1000); }

std::optional<Figure> finish_cycle(FigureContext& context, const std::array<ProcessCurve, 4>& curves, bool with_pv,
                                   const std::string& note, std::string_view title,
                                   const std::string& caption) {
  const auto drawn = draw_cycle_diagrams(curves, with_pv, note);
  if (!drawn) return std::nullopt;
  return tq::make_figure(context, "cycle", title, caption, drawn->first, drawn->second);
}

// Four curves from four optional results; nothing when any is missing.
std::optional<std::array<ProcessCurve, 4>> all_curves(std::optional<ProcessCurve> a, std::optional<ProcessCurve> b,
                                                      std::optional<ProcessCurve> c, std::optional<ProcessCurve> d) {
  // The callers test the first three curves themselves, to stop before running further
  // evaluations, and leave the fourth to this check.
  if (!a || !b || !c || !d) return std::nullopt;
  return std::array<ProcessCurve, 4>{std::move(*a), std::move(*b), std::move(*c), std::move(*d)};
}

// The air-standard cycles start from 1 bar and 300 K in 0.5 L.
std::optional<double> intake_amount(FigureContext& context) {
  // About 0.02 mol. The same three numbers reappear as literals in the Otto and Diesel functions
  // and in their captions, so a change of intake has to be made in all of them.
  return eval_capability_at(context, kIdealGas, {{"P", 100000}, {"T", 300}, {"V", 0.0005}});
}

}  // namespace

std::optional<Figure> draw_carnot_cycle(FigureContext& context) {
  const auto th = base_value(context, "Th");
  const auto tc = base_value(context, "Tc");
  const auto eta = base_value(context, "eta");
  if (!th || !tc || !eta) return std::nullopt;
  // Written as negated comparisons so that a NaN is turned away as well: each comparison with NaN
  // is false, and its negation is true.
  if (!(*th > *tc) || !(*tc > 0)) return std::nullopt;

  const auto n = eval_capability_at(context, kIdealGas, {{"P", 1000000}, {"T", *th}, {"V", 0.001}});
  if (!n) return std::nullopt;
  const double v1 = 0.001;
  const double v2 = 0.002;
  // From 2 L at Th, the hot isotherm's end, the isentrope is solved for the volume at Tc. For Th =
  // 600 K and Tc = 300 K, with a heat capacity ratio near 1.4, V3 is about 11.3 L and V4 about 5.7
  // L. V3/V4 equals V2/V1 = 2, which is why the cold isotherm gives back the entropy gained on the
  // hot one.
  const auto v3 = eval_capability_at(context, kIsentropicVolume, {{"T1", *th}, {"V1", 0.002}, {"T2", *tc}});
  if (!v3) return std::nullopt;
  const auto v4 = carnot_fourth_volume(context, *th, *tc);
  if (!v4) return std::nullopt;

  auto c1 = carnot_isotherm(context, v1, v2, *n, *th, *th);
  if (!c1) return std::nullopt;
  auto c2 = carnot_isentrope(context, v2, *v3, *th, *n, *th);
  if (!c2) return std::nullopt;
  auto c3 = carnot_isotherm(context, *v3, *v4, *n, *tc, *th);
  if (!c3) return std::nullopt;
  auto c4 = carnot_isentrope(context, *v4, v1, *tc, *n, *th);
  const auto curves = all_curves(std::move(c1), std::move(c2), std::move(c3), std::move(c4));
  if (!curves) return std::nullopt;

  const std::string note = "η = " + sig4(*eta) + " between " + sig4(*th) + " K and " + sig4(*tc) + " K";
  const std::string caption =
      "Carnot cycle between Th = " + sig4(*th) + " K and Tc = " + sig4(*tc) +
      " K for air: a stated start of 10 bar in 1 L (" + sig4(*n) +
      " mol, from the model's ideal-gas law), isothermal expansion to 2 L. The isentropes end at V3 = " +
      litres(*v3) + " L and V4 = " + litres(*v4) +
      " L (the model's isentropic relation solved for the volume); pressures from its ideal-gas law, entropy "
      "from its entropy-change relation (cp = 1005, R = 287 J/(kg·K)). Marked: the model's efficiency η = " +
      sig4(*eta) + ".";
  return finish_cycle(context, *curves, true, note, "Carnot cycle on P-V and T-s diagrams", caption);
}

std::optional<Figure> draw_reversed_carnot_cycle(FigureContext& context) {
  const auto th = base_value(context, "Th");
  const auto tc = base_value(context, "Tc");
  const auto cop = base_value(context, "cop");
  if (!th || !tc || !cop) return std::nullopt;
  if (!(*th > *tc) || !(*tc > 0)) return std::nullopt;

  // The width of the rectangle: air at Tc taken through a stated pressure ratio of 2.
  const auto ds = eval_capability_at(context, kEntropyChange,
                                     {{"cp", 1005}, {"R", 287}, {"T1", *tc}, {"T2", *tc}, {"P1", 200000},
                                      {"P2", 100000}});
  // The temperatures are equal, so only the pressure term remains: 287 · ln 2, about 199 J/(kg·K).
  // A width of zero or less would collapse the rectangle or reverse its direction.
  if (!ds || !(*ds > 0)) return std::nullopt;
  const std::array<ProcessCurve, 4> curves{ts_segment(*tc, 0, *tc, *ds), ts_segment(*tc, *ds, *th, *ds),
                                           ts_segment(*th, *ds, *th, 0), ts_segment(*th, 0, *tc, 0)};
  // Any key other than the refrigerator's is labelled a heat pump, so a further capability routed
  // here would need its own case.
  const std::string mode = context.key == "carnot_cop_refrigerator" ? "refrigerator" : "heat pump";

  const std::string note = "COP = " + sig4(*cop) + " (" + mode + ")";
  const std::string caption =
      "Reversed Carnot cycle (" + mode + ") between Tc = " + sig4(*tc) + " K and Th = " + sig4(*th) +
      " K on T-s axes, running counter-clockwise: heat taken in at Tc (1 to 2), isentropic compression (2 to 3), "
      "heat rejected at Th (3 to 4), isentropic expansion (4 to 1). The width is the model's entropy change of "
      "air at Tc for a stated pressure ratio of 2, " +
      sig4(*ds) + " J/(kg·K). Marked: the model's COP = " + sig4(*cop) + ".";
  return finish_cycle(context, curves, false, note, "Reversed Carnot cycle: " + mode, caption);
}

std::optional<Figure> draw_otto_cycle(FigureContext& context) {
  const auto r = base_value(context, "r");
  const auto eta = base_value(context, "eta");
  if (!r || !eta) return std::nullopt;
  if (!(*r > 1)) return std::nullopt;

  const auto n = intake_amount(context);
  if (!n) return std::nullopt;
  const double v1 = 0.0005;
  const double v2 = v1 / *r;
  const double t_peak = 1800;
  const auto t2 = isentropic_temperature_by_volume(context, 300, 0.0005, v2);
  // The compressed gas must still be cooler than the stated peak, or the heating would run
  // downwards. At r = 8 the compression ends near 689 K and leaves room; with a heat capacity
  // ratio near 1.4 the limit is reached at r of about 88, and no figure is drawn beyond it.
  if (!t2 || !(*t2 < t_peak)) return std::nullopt;
  const auto t4 = expansion_end_temperature(context, t_peak, v2);
  if (!t4) return std::nullopt;

  auto c1 = air_isentrope_by_volume(context, v1, v2, 300, *n);
  if (!c1) return std::nullopt;
  auto c2 = air_isochore(context, *t2, t_peak, v2, *n);
  if (!c2) return std::nullopt;
  auto c3 = air_isentrope_by_volume(context, v2, v1, t_peak, *n);
  if (!c3) return std::nullopt;
  auto c4 = air_isochore(context, *t4, 300, v1, *n);
  const auto curves = all_curves(std::move(c1), std::move(c2), std::move(c3), std::move(c4));
  if (!curves) return std::nullopt;

  const std::string note = "η = " + sig4(*eta) + " at r = " + sig4(*r);
  const std::string caption =
      "Air-standard Otto cycle, compression ratio r = " + sig4(*r) +
      " with a stated intake of 1 bar, 300 K in 0.5 L (" + sig4(*n) +
      " mol, from the model's ideal-gas law) and a stated peak temperature of 1800 K, on P-V (top) and T-s "
      "(bottom) axes. Every point is a run of the model: temperatures on the isentropes from its isentropic "
      "temperature-volume relation, pressures from its ideal-gas law, entropy from its entropy-change relation. "
      "States " +
      cycle_states_text(*curves) + ". Marked: the model's efficiency η = " + sig4(*eta) + ".";
  return finish_cycle(context, *curves, true, note, "Otto cycle on P-V and T-s diagrams", caption);
}

std::optional<Figure> draw_diesel_cycle(FigureContext& context) {
  const auto r = base_value(context, "r");
  const auto rc = base_value(context, "rc");
  const auto eta = base_value(context, "eta");
  if (!r || !rc || !eta) return std::nullopt;
  // r must exceed rc because the heating ends at v3 = v1 · rc / r, which has to stay below v1 for
  // an expansion to remain. With rc at 1 there would be no constant-pressure heating to draw.
  if (!(*r > *rc) || !(*r > 1) || !(*rc > 1)) return std::nullopt;

  const auto n = intake_amount(context);
  if (!n) return std::nullopt;
  const double v1 = 0.0005;
  const double v2 = v1 / *r;
  const auto t2 = isentropic_temperature_by_volume(context, 300, 0.0005, v2);
  if (!t2) return std::nullopt;
  const auto p2 = ideal_gas_pressure(context, *n, *t2, v2);
  if (!p2) return std::nullopt;
  const double v3 = v2 * *rc;
  // There is no stated peak temperature here; it follows from the cut-off. At r = 18 and rc = 2
  // the gas reaches about 953 K by compression, and doubling its volume at constant pressure
  // brings it to about 1907 K.
  const auto t3 = ideal_gas_temperature(context, *n, *p2, v3);
  if (!t3) return std::nullopt;
  const auto t4 = expansion_end_temperature(context, *t3, v3);
  if (!t4) return std::nullopt;

  auto c1 = air_isentrope_by_volume(context, v1, v2, 300, *n);
  if (!c1) return std::nullopt;
  auto c2 = air_isobar_by_volume(context, v2, v3, *p2, *n);
  if (!c2) return std::nullopt;
  auto c3 = air_isentrope_by_volume(context, v3, v1, *t3, *n);
  if (!c3) return std::nullopt;
  auto c4 = air_isochore(context, *t4, 300, v1, *n);
  const auto curves = all_curves(std::move(c1), std::move(c2), std::move(c3), std::move(c4));
  if (!curves) return std::nullopt;

  const std::string note = "η = " + sig4(*eta) + " at r = " + sig4(*r) + ", rc = " + sig4(*rc);
  const std::string caption =
      "Air-standard Diesel cycle, compression ratio r = " + sig4(*r) + ", cut-off ratio rc = " + sig4(*rc) +
      ", stated intake 1 bar, 300 K in 0.5 L; P-V (top) and T-s (bottom). Isentropes from the model's isentropic "
      "relation, the constant-pressure heating from its ideal-gas law (" +
      sig4(*n) + " mol), entropy from its entropy-change relation. States " + cycle_states_text(*curves) +
      ". Marked: the model's efficiency η = " + sig4(*eta) + ".";
  return finish_cycle(context, *curves, true, note, "Diesel cycle on P-V and T-s diagrams", caption);
}

std::optional<Figure> draw_brayton_cycle(FigureContext& context) {
  const auto rp = base_value(context, "rp");
  const auto eta = base_value(context, "eta");
  if (!rp || !eta) return std::nullopt;
  if (!(*rp > 1)) return std::nullopt;

  const double p1 = 100000;
  const double t1 = 300;
  const double t3 = 1400;
  // The amount only scales the volumes. Temperatures come from pressure ratios and the entropy is
  // per kilogram, so another n would stretch the volume axis and leave the T-s panel as it is.
  const double n = 1;
  const double p2 = 100000 * *rp;
  const auto t2 = isentropic_temperature_by_pressure(context, t1, p1, p2);
  // Compression has to end below the turbine inlet temperature. At rp = 10 it ends near 579 K, and
  // the expansion from 1400 K over the same ratio ends near 725 K, which is where the closing
  // isobar starts cooling.
  if (!t2 || !(*t2 < t3)) return std::nullopt;
  const auto t4 = isentropic_temperature_by_pressure(context, t3, p2, p1);
  if (!t4) return std::nullopt;

  auto c1 = air_isentrope_by_pressure(context, p1, p2, t1, n);
  if (!c1) return std::nullopt;
  auto c2 = air_isobar_by_temperature(context, *t2, t3, p2, n);
  if (!c2) return std::nullopt;
  auto c3 = air_isentrope_by_pressure(context, p2, p1, t3, n);
  if (!c3) return std::nullopt;
  auto c4 = air_isobar_by_temperature(context, *t4, t1, p1, n);
  const auto curves = all_curves(std::move(c1), std::move(c2), std::move(c3), std::move(c4));
  if (!curves) return std::nullopt;

  const std::string note = "η = " + sig4(*eta) + " at rp = " + sig4(*rp);
  const std::string caption =
      "Air-standard Brayton cycle, pressure ratio rp = " + sig4(*rp) +
      ", stated compressor inlet 1 bar and 300 K, turbine inlet 1400 K, for 1 mol of air; P-V (top) and T-s "
      "(bottom). Temperatures on the isentropes from the model's isentropic temperature-pressure relation, "
      "volumes from its ideal-gas law, entropy from its entropy-change relation. States " +
      cycle_states_text(*curves) + ". Marked: the model's efficiency η = " + sig4(*eta) + ".";
  return finish_cycle(context, *curves, true, note, "Brayton cycle on P-V and T-s diagrams", caption);
}

}  // namespace tf
