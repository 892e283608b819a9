// The heat-exchanger figures (the effectiveness-NTU chart and the stream temperature profiles of
// the rating and LMTD answers) and the lumped-capacitance chart of one output against one input
// for three values of a third quantity. Every point is a run of the model.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures.h"
#include "figures_kit.h"
#include "figures_heat_more.h"

namespace tf {

namespace {

// The stations lie at x = k/16 for k = 0 to 16, so the last one falls exactly on x = 1. The step
// 0.0625 in the sampler and the fixed indices 7, 8, 9 and 16 in the drawing code depend on this
// count and must change with it.
constexpr std::size_t kProfileStations = 17;

std::string arrangement_of(const FigureContext& context) {
  return tq::arrangement_choices(context).value_or(default_arrangement());
}

// Only the exact word "parallel" counts; every other arrangement string is handled as counterflow
// by the profile code.
bool is_parallel(std::string_view arrangement) { return arrangement == "parallel"; }

// The end checks of a profile allow for rounding in the model, scaled to the temperatures.
double end_tolerance(double th_in, double tc_in) { return std::max(std::fabs(th_in - tc_in), 1.0) * 1e-6; }

// A NaN on either side makes the comparison false, so a profile with an undefined end temperature
// fails its end check.
bool within(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

}  // namespace

// [1] Effectiveness against NTU ------------------------------------------------------------------

std::string default_arrangement() { return "counterflow"; }

std::optional<Figure> draw_effectiveness_ntu_chart(FigureContext& context) {
  const auto ua = base_value(context, "UA");
  const auto ntu = base_value(context, "NTU");
  const auto eps = base_value(context, "effectiveness");
  if (!ua || !ntu || !eps) return std::nullopt;
  const std::string arrangement = arrangement_of(context);
  // Written as a negated comparison so that NaN is refused along with zero and negative values;
  // the sweep below scales with UA and needs a positive one.
  if (!(*ua > 0)) return std::nullopt;

  // The caption states this count in words ("36 values of UA"), so the two must be changed
  // together.
  constexpr int kCount = 36;
  // The sweep runs from 0.05 to 4 times the stated UA: for UA = 1000 W/K, from 50 to 4000 in steps
  // of about 113. The stated UA falls between two samples, so the marked point is taken from the
  // base values and not from the series.
  const double lo = 0.05 * *ua;
  const double hi = 4 * *ua;
  std::vector<tq::NamedPoints> series;
  // Both arrangements are sampled whichever one the user chose, by overriding the arrangement
  // input along with UA; the chosen one appears only in the note and the caption.
  for (const char* curve : {"counterflow", "parallel"}) {
    tq::NamedPoints named{curve, {}};
    for (int i = 0; i < kCount; ++i) {
      const double ua_i = lo + (hi - lo) * i / (kCount - 1);
      SolveInputs replacements;
      replacements.emplace_back("UA", tq::InputValue{ua_i});
      replacements.emplace_back("arrangement", tq::InputValue{std::string(curve)});
      const auto sampled = tq::sample_capability(context, replacements);
      // A failed run drops only its own point, and the curve is built from the points that remain.
      if (!sampled) continue;
      const auto n = tq::figure_input_value(*sampled, "NTU");
      const auto e = tq::figure_input_value(*sampled, "effectiveness");
      // The abscissa is the NTU the model reports for this run, so the curve follows the model's
      // own definition and not a ratio worked out here.
      if (n && e) named.points.push_back({*n, *e});
    }
    // A single point makes no line, so such a curve is left out; the chart is given up only when
    // neither curve survives.
    if (named.points.size() >= 2) series.push_back(std::move(named));
  }
  if (series.empty()) return std::nullopt;

  const std::string note = "ε = " + sig4(*eps) + " at NTU = " + sig4(*ntu) + " (" + arrangement + ")";
  const std::string ua_text = format_quantity(*ua, symbol_unit(context, context.key, "UA"));
  const std::string body =
      tq::line_chart_figure(series, "Number of transfer units NTU", "Effectiveness ε", note,
                            FigPoint{*ntu, *eps}, "UA = " + ua_text, false, true);

  const auto q = base_value(context, "Q");
  const auto c_hot = base_value(context, "C_hot");
  const auto c_cold = base_value(context, "C_cold");
  if (!q || !c_hot || !c_cold) return std::nullopt;
  const std::string caption =
      "Heat-exchanger effectiveness against the number of transfer units for counterflow and parallel "
      "flow with heat-capacity rates " +
      sig4(*c_hot) + " and " + sig4(*c_cold) + " W/K, computed by the model at 36 values of UA. Marked: " +
      arrangement + ", UA = " + sig4(*ua) + " W/K, NTU = " + sig4(*ntu) + ", ε = " + sig4(*eps) +
      ", Q = " + format_quantity(*q, "W") + ".";
  return tq::make_figure(context, "chart", "Heat-exchanger effectiveness against NTU", caption, body, 340);
}

// [2] Stream temperature profiles ------------------------------------------------------------

std::optional<std::vector<ProfilePoint>> sample_exchanger_profile(FigureContext& context, double c_hot,
                                                                  double c_cold, double ua, double th_in,
                                                                  double tc_in, std::string_view arrangement) {
  // Position x is measured from the hot inlet as a share of the area. Each station is found by
  // solving a smaller exchanger that covers only the stretch from 0 to x, with the same capacity
  // rates and inlet temperatures but the UA of that stretch.
  const bool parallel = is_parallel(arrangement);
  const auto full = exchanger_outlet_temperatures(context, c_hot, c_cold, ua, th_in, tc_in, arrangement);
  if (!full) return std::nullopt;

  std::vector<ProfilePoint> profile;
  profile.reserve(kProfileStations);
  // The first station needs no model run: the hot stream is at its inlet, and the cold stream is
  // at its inlet in parallel flow or at its outlet in counterflow, where it leaves beside the hot
  // inlet.
  profile.push_back({0, th_in, parallel ? tc_in : full->cold});
  // Second trial value for the cold inlet, the first being tc_in itself. With equal inlet
  // temperatures the two trials coincide, and the counterflow branch then returns nothing.
  const double mid = (th_in + tc_in) / 2;
  for (std::size_t k = 1; k < kProfileStations; ++k) {
    const double x = static_cast<double>(k) * 0.0625;
    // Taking UA in proportion to area assumes a uniform heat-transfer coefficient along the
    // exchanger.
    const double ua_x = ua * x;
    const auto part = exchanger_outlet_temperatures(context, c_hot, c_cold, ua_x, th_in, tc_in, arrangement);
    // One failed station abandons the whole profile, because the drawing code accepts only a
    // complete set.
    if (!part) return std::nullopt;
    // In parallel flow both streams enter at x = 0 with known temperatures, so the outlets of the
    // partial exchanger are already the temperatures at x.
    if (parallel) {
      profile.push_back({x, part->hot, part->cold});
      continue;
    }
    // In counterflow the part up to x must deliver the whole exchanger's cold outlet; its cold
    // inlet (the cold temperature at x) follows from one secant step between two trial inlets.
    const auto trial = exchanger_outlet_temperatures(context, c_hot, c_cold, ua_x, th_in, mid, arrangement);
    if (!trial) return std::nullopt;
    const double c1 = part->cold;
    const double c2 = trial->cold;
    // Guards the division below: the secant has no slope when both trial inlets give the same cold
    // outlet.
    if (std::fabs(c2 - c1) < 1e-12) return std::nullopt;
    // One step is enough because, at fixed capacity rates and UA, the outlets are linear in the
    // inlet temperatures. Example: inlets 400 and 300 K, both rates 1000 W/K, UA = 1000 W/K, so
    // the full cold outlet is 350. At x = 0.5 the trials give cold outlets 333.33 and 366.67,
    // hence s = 0.5, a hot temperature of 366.67 + 16.67 × 0.5 = 375 and a cold one of 300 + 50 ×
    // 0.5 = 325.
    const double s = (full->cold - c1) / (c2 - c1);
    profile.push_back({x, part->hot + (trial->hot - part->hot) * s, tc_in + (mid - tc_in) * s});
  }

  const double tolerance = end_tolerance(th_in, tc_in);
  // At x = 1 the partial exchanger is the full one. In counterflow s should then come out as 0,
  // leaving the full hot outlet and the cold inlet; a larger deviation means the stations can't be
  // relied on.
  const ProfilePoint& last = profile.back();
  if (!within(last.hot, full->hot, tolerance)) return std::nullopt;
  if (!within(last.cold, parallel ? full->cold : tc_in, tolerance)) return std::nullopt;
  return profile;
}

// Takes the profile in kelvin and returns the SVG body with its height. An empty body is the
// failure signal, which both callers turn into no figure.
std::pair<std::string, double> draw_temperature_profiles(const std::vector<ProfilePoint>& profile,
                                                         std::string_view arrangement, bool celsius,
                                                         std::string_view headline) {
  constexpr double kHeight = 340;
  const double shift = celsius ? kKelvinOffset : 0;
  std::vector<FigPoint> hot;
  std::vector<FigPoint> cold;
  for (const ProfilePoint& p : profile) {
    hot.push_back({p.x, p.hot - shift});
    cold.push_back({p.x, p.cold - shift});
  }
  // The arrows, labels and end dots below index the stations directly, so any other length would
  // read the wrong station or run past the end.
  if (hot.size() != kProfileStations) return {std::string(), kHeight};

  // Both streams go into one list so that a single temperature axis covers both curves.
  std::vector<double> temperatures = point_ordinates(hot);
  const std::vector<double> cold_temperatures = point_ordinates(cold);
  temperatures.insert(temperatures.end(), cold_temperatures.begin(), cold_temperatures.end());
  const auto range = plot_range(temperatures, false, false);
  // Besides a missing or non-finite range this refuses one of zero height, which could not be
  // mapped to the plot.
  if (!range || !std::isfinite(range->first) || !std::isfinite(range->second) || !(range->second > range->first))
    return {std::string(), kHeight};
  const auto plot = make_plot("x", PlotRect{96, 44, 450, 278}, PlotAxis{0, 1, false},
                              PlotAxis{range->first, range->second, false});
  if (!plot) return {std::string(), kHeight};

  FigureCanvas canvas{std::string(), tq::kFigureWidth, kHeight};
  draw_plot_axes(*plot, canvas, "Position along the exchanger (share of its area)",
                 celsius ? "Temperature T (°C)" : "Temperature T (K)");
  draw_plot_curve(*plot, canvas, hot, "tqp-c");
  draw_plot_curve(*plot, canvas, cold, "tqp-c2");
  // The arrow spans x = 0.4375 to 0.5625, around the middle of the curve. The hot stream flows
  // towards larger x in both arrangements; the cold arrow below is reversed for counterflow, where
  // that stream enters at x = 1.
  draw_plot_arrow(*plot, canvas, hot[7], hot[9]);
  if (is_parallel(arrangement))
    draw_plot_arrow(*plot, canvas, cold[7], cold[9]);
  else
    draw_plot_arrow(*plot, canvas, cold[9], cold[7]);

  const std::string unit = celsius ? " °C" : " K";
  // Both ends of both curves with the offsets of their labels. SVG y grows downwards, so -8 lifts
  // the labels at x = 0 above their dots.
  const struct {
    FigPoint point;
    double dx, dy;
  } ends[] = {{hot[0], 8, -8}, {cold[0], 8, -8}, {hot[16], 6, 4}, {cold[16], 6, 4}};
  for (const auto& end : ends) {
    const FigPoint at = plot->map(end.point);
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) continue;
    tq::svg_dot(canvas.body, at.x, at.y);
    // The point already carries the Celsius shift, so its value agrees with the unit appended
    // here.
    tq::svg_text(canvas, at.x + end.dx, at.y + end.dy, "start", "tqp-vt", sig4(end.point.y) + unit);
  }
  const FigPoint hot_mid = plot->map(hot[8]);
  if (std::isfinite(hot_mid.x) && std::isfinite(hot_mid.y))
    tq::svg_text(canvas, hot_mid.x, hot_mid.y - 10, "start", "tqp-lt", "hot");
  const FigPoint cold_mid = plot->map(cold[8]);
  if (std::isfinite(cold_mid.x) && std::isfinite(cold_mid.y))
    tq::svg_text(canvas, cold_mid.x, cold_mid.y + 18, "start", "tqp-lt", "cold");
  tq::svg_text(canvas, 96, 20, "start", "tqp-mt", headline);
  return {std::move(canvas.body), kHeight};
}

std::optional<Figure> draw_exchanger_profile(FigureContext& context) {
  const auto c_hot = base_value(context, "C_hot");
  const auto c_cold = base_value(context, "C_cold");
  const auto ua = base_value(context, "UA");
  const auto th_in = base_value(context, "Th_in");
  const auto tc_in = base_value(context, "Tc_in");
  const auto th_out = base_value(context, "Th_out");
  const auto tc_out = base_value(context, "Tc_out");
  if (!c_hot || !c_cold || !ua || !th_in || !tc_in || !th_out || !tc_out) return std::nullopt;
  const std::string arrangement = arrangement_of(context);

  const auto profile = sample_exchanger_profile(context, *c_hot, *c_cold, *ua, *th_in, *tc_in, arrangement);
  if (!profile) return std::nullopt;
  const auto q = base_value(context, "Q");
  if (!q) return std::nullopt;
  const std::string headline = "Q = " + format_quantity(*q, "W");
  // No input unit is consulted here; the scale is chosen from the size of the kelvin values.
  // Inlets of 360 and 300 are shown in °C, while a hot inlet of 1200 or a cold one of 200 keeps
  // the figure in kelvin.
  const bool celsius = 250 < *th_in && *th_in < 1000 && 250 < *tc_in;
  auto [body, height] = draw_temperature_profiles(*profile, arrangement, celsius, headline);
  if (body.empty()) return std::nullopt;

  const std::string title = "A " + arrangement + " exchanger solved by ε-NTU: temperature profiles";
  const std::string caption =
      "Stream temperatures along a " + arrangement + " exchanger: hot stream C = " + sig4(*c_hot) +
      " W/K entering at " + format_temperature(*th_in, celsius) + ", cold stream C = " + sig4(*c_cold) +
      " W/K entering at " + format_temperature(*tc_in, celsius) + ", UA = " + sig4(*ua) +
      " W/K. The outlets are the model's: hot " + format_temperature(*th_out, celsius) + ", cold " +
      format_temperature(*tc_out, celsius) +
      "; each interior point is the model's solution for the part of the exchanger up to it (a share of UA).";
  return tq::make_figure(context, "profile", title, caption, body, height);
}

std::optional<Figure> draw_lmtd_profile(FigureContext& context) {
  const auto th_in = base_value(context, "Th_in");
  const auto th_out = base_value(context, "Th_out");
  const auto tc_in = base_value(context, "Tc_in");
  const auto tc_out = base_value(context, "Tc_out");
  const auto lmtd = base_value(context, "lmtd");
  if (!th_in || !th_out || !tc_in || !tc_out || !lmtd) return std::nullopt;
  const std::string arrangement = arrangement_of(context);
  // The hot stream must cool and the cold one must warm. This keeps both divisors below positive,
  // and with them the derived capacity rate and UA; NaN is refused too.
  if (!(*th_in > *th_out) || !(*tc_out > *tc_in) || !(*lmtd > 0)) return std::nullopt;

  // An exchanger with exactly these ends: capacity rates in the ratio of the temperature changes
  // and UA = Q / LMTD.
  const double c_hot = 1000;
  // The hot rate of 1000 is an arbitrary scale, since multiplying both rates and UA by one factor
  // leaves the temperatures unchanged. Example in counterflow: hot 400 to 350 and cold 300 to 340
  // give c_cold = 1000 × 50 / 40 = 1250; with an LMTD of 54.85, ua is about 912.
  const double c_cold = 1000 * (*th_in - *th_out) / (*tc_out - *tc_in);
  const double ua = 1000 * (*th_in - *th_out) / *lmtd;
  const auto profile = sample_exchanger_profile(context, c_hot, c_cold, ua, *th_in, *tc_in, arrangement);
  if (!profile) return std::nullopt;
  const double tolerance = end_tolerance(*th_in, *tc_in);
  // The cold stream leaves at the last station in parallel flow and at the first in counterflow.
  const double cold_outlet = is_parallel(arrangement) ? profile->back().cold : profile->front().cold;
  // The sampler was given only the inlets, so matching both stated outlets confirms that the
  // derived rates and UA describe this exchanger. An LMTD that doesn't fit the ends and the
  // arrangement is caught here.
  if (!within(profile->back().hot, *th_out, tolerance) || !within(cold_outlet, *tc_out, tolerance))
    return std::nullopt;

  // A hot inlet entered in Celsius settles the scale; otherwise the same temperature window as in
  // the rating figure decides.
  const bool celsius = (context.inputs && input_is_celsius(*context.inputs, "Th_in")) ||
                       (250 < *th_in && *th_in < 1000 && 250 < *tc_in);
  const auto dt1 = base_value(context, "dT1");
  const auto dt2 = base_value(context, "dT2");
  if (!dt1 || !dt2) return std::nullopt;
  const std::string headline =
      "LMTD = " + sig4(*lmtd) + " K (ΔT1 = " + sig4(*dt1) + " K, ΔT2 = " + sig4(*dt2) + " K)";
  auto [body, height] = draw_temperature_profiles(*profile, arrangement, celsius, headline);
  if (body.empty()) return std::nullopt;

  const std::string title = "Temperature profiles of a " + arrangement + " exchanger and its LMTD";
  const std::string caption =
      "Stream temperatures along a " + arrangement + " heat exchanger with the given ends: hot " +
      format_temperature(*th_in, celsius) + " to " + format_temperature(*th_out, celsius) + ", cold " +
      format_temperature(*tc_in, celsius) + " to " + format_temperature(*tc_out, celsius) +
      ". The model returns the end differences ΔT1 = " + sig4(*dt1) + " K, ΔT2 = " + sig4(*dt2) +
      " K and the log-mean difference " + sig4(*lmtd) +
      " K; the curves between the ends are the model's ε-NTU solutions for parts of an exchanger with those "
      "ends (capacity rates in the ratio of the temperature changes, UA = Q / LMTD).";
  return tq::make_figure(context, "profile", title, caption, body, height);
}

// [3] Three values of a third quantity -------------------------------------------------------

std::optional<Figure> draw_three_value_chart(FigureContext& context, std::string_view y, std::string_view x,
                                             std::string_view p) {
  // The stated x, p and y fix the marked point; the curves come from rerunning the model with x
  // and p overridden and everything else left as given.
  const auto x0 = base_value(context, x);
  const auto p0 = base_value(context, p);
  const auto y0 = base_value(context, y);
  if (!x0 || !p0 || !y0) return std::nullopt;
  // For an initial temperature the sweep scales its difference from Tinf, not the absolute value.
  // Halving 360 K outright would give 180 K and cross surroundings at 300 K; scaling the
  // difference of 60 K gives 330 to 390 K.
  const bool initial_temperature = x == "Ti";
  double base = 0;
  if (initial_temperature) {
    const auto t_inf = base_value(context, "Tinf");
    if (!t_inf) return std::nullopt;
    base = *t_inf;
  }
  // Half and twice zero are still zero, so the three curves would coincide.
  if (*p0 == 0) return std::nullopt;
  const double d = *x0 - base;
  // With no distance from the base the sweep would have zero width.
  if (d == 0) return std::nullopt;

  const bool celsius = initial_temperature && context.inputs && input_is_celsius(*context.inputs, "Ti");
  const bool y_is_temperature = y == "T";
  const double x_shift = celsius ? kKelvinOffset : 0;
  // The ordinate is shifted only when y is itself a temperature; other outputs keep their values
  // even if the x axis is in Celsius.
  const double y_shift = celsius && y_is_temperature ? kKelvinOffset : 0;
  const std::string x_unit = symbol_unit(context, context.key, x);
  const std::string p_unit = symbol_unit(context, context.key, p);
  const std::string y_unit = symbol_unit(context, context.key, y);

  // The sweep always runs upwards over |d|, whichever side of the base the stated value lies.
  const double lo = d > 0 ? base + 0.5 * d : base + 1.5 * d;
  // For a negative d the factors swap ends: Ti = 280 with Tinf = 300 gives d = -20 and a sweep
  // from 270 to 290, still on the cold side of the base.
  const double hi = d > 0 ? base + 1.5 * d : base + 0.5 * d;
  // Thirty steps make 31 points, the number quoted in the caption. The middle one, i = 15, is the
  // stated x, so the marked point lies on the curve for the given p.
  constexpr int kSteps = 30;
  std::vector<tq::NamedPoints> series;
  for (const double multiplier : {1.0, 0.5, 2.0}) {
    const double p_value = multiplier * *p0;
    tq::NamedPoints curve{std::string(p) + " = " + format_quantity(p_value, p_unit), {}};
    for (int i = 0; i <= kSteps; ++i) {
      const double x_i = lo + (hi - lo) * i / kSteps;
      // The model receives the unshifted x; the Celsius offsets are applied only to the stored
      // plot points.
      const auto y_i = eval_with_overrides(context, {{std::string(x), x_i}, {std::string(p), p_value}});
      if (!y_i) continue;
      curve.points.push_back({x_i - x_shift, *y_i - y_shift});
    }
    if (curve.points.size() >= 2) series.push_back(std::move(curve));
  }
  if (series.empty()) return std::nullopt;

  const tq::Pack& pack = context.model->pack;
  const std::string x_meaning = symbol_description(pack, context.key, x);
  const std::string y_meaning = symbol_description(pack, context.key, y);
  const std::string p_meaning = symbol_description(pack, context.key, p);
  // In Celsius the title is put together here with °C, in place of the one axis_title supplies.
  const std::string x_title =
      celsius ? x_meaning + " " + std::string(x) + " (°C)" : axis_title(context, x);
  const std::string y_title =
      celsius && y_is_temperature ? y_meaning + " " + std::string(y) + " (°C)" : axis_title(context, y);
  const std::string y_text = y_is_temperature ? format_temperature(*y0, celsius) : format_quantity(*y0, y_unit);
  const std::string x_text = celsius ? format_temperature(*x0, true) : format_quantity(*x0, x_unit);

  const std::string note = std::string(y) + " = " + y_text;
  const std::string marker_label = std::string(x) + " = " + x_text;
  // The marker takes the same shifts as the curve points; without them it would sit off the curves
  // whenever Celsius is shown.
  const std::string body = tq::line_chart_figure(series, x_title, y_title, note,
                                                 FigPoint{*x0 - x_shift, *y0 - y_shift}, marker_label, false, true);

  const std::string title = capability_title(context) + ": " + y_meaning + " against " + x_meaning +
                            ", for three values of " + p_meaning;
  const std::string caption = std::string(y) + " (" + y_meaning + ") against " + std::string(x) + " (" +
                              x_meaning + ") over 31 values, one curve for each value of " + std::string(p) +
                              " (" + p_meaning +
                              "): the one given, half and twice it, each point computed by the model. Marked: "
                              "the given point, " +
                              std::string(x) + " = " + x_text + ", " + std::string(y) + " = " + y_text + ".";
  return tq::make_figure(context, "curve-2", title, caption, body, 340);
}

}  // namespace tf
