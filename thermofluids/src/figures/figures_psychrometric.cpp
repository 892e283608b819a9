// Psychrometric figures: charts of the model's humidity ratio at constant relative humidity with
// the answer's state, dew point or wet bulb on top, and the table-like map of the model's
// wet-bulb temperature over dry-bulb temperature and relative humidity.
#include "figures_psychrometric.h"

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

constexpr double kStandardPressure = 101325;
constexpr std::array<double, 5> kStandardHumidities{0.2, 0.4, 0.6, 0.8, 1.0};

bool same_humidity(double a, double b) { return std::fabs(a - b) <= 1e-9; }

std::string percent(double fraction) { return sig4(100 * fraction); }
std::string grams(double kg_per_kg) { return sig4(1000 * kg_per_kg); }

std::vector<HumidityLine> standard_lines(FigureContext& context, const ChartPressure& pressure,
                                         const ChartSpan& span) {
  return humidity_ratio_lines(context, pressure.value, kStandardHumidities, span.t_min, span.t_max);
}

}  // namespace

// [1] Pressure, span and lines ---------------------------------------------------------------

ChartPressure chart_pressure(const FigureContext& context) {
  const auto p = base_value(context, "P");
  if (p && *p > 0) return {*p, true};
  return {kStandardPressure, false};
}

ChartSpan chart_span(std::span<const double> celsius) {
  double lowest = celsius.front();
  double highest = celsius.front();
  for (const double t : celsius) {
    lowest = std::min(lowest, t);
    highest = std::max(highest, t);
  }
  return {std::min(lowest - 8, 0.0), std::max(highest + 8, 45.0)};
}

std::optional<double> humidity_ratio_at(FigureContext& context, double t, double rh, double p) {
  return eval_capability_at(context, "humidity_ratio_from_relative_humidity", {{"T", t}, {"RH", rh}, {"P", p}});
}

std::string line_sampling(const ChartSpan& span) {
  return "the model's humidity ratio at " + std::to_string(kLineSteps + 1) + " temperatures " +
         sig4((span.t_max - span.t_min) / kLineSteps) + " °C apart";
}

std::vector<HumidityLine> humidity_ratio_lines(FigureContext& context, double p, std::span<const double> humidities,
                                               double t_min, double t_max) {
  constexpr int kSteps = kLineSteps;
  std::vector<HumidityLine> lines;
  for (const double rh : humidities) {
    HumidityLine line{rh, {}};
    for (int i = 0; i <= kSteps; ++i) {
      const double t = t_min + (t_max - t_min) * i / kSteps;
      const auto w = humidity_ratio_at(context, t + kKelvinOffset, rh, p);
      if (w) line.points.push_back({t, 1000 * *w});
    }
    if (line.points.size() >= 2) lines.push_back(std::move(line));
  }
  return lines;
}

// [2] The chart body -------------------------------------------------------------------------

std::optional<PsychrometricChart> draw_psychrometric_lines(const std::vector<HumidityLine>& lines, bool highlight,
                                                           double highlighted_rh,
                                                           std::span<const FigPoint> extra_points,
                                                           std::string_view headline) {
  std::vector<double> temperatures;
  std::vector<double> ratios;
  for (const HumidityLine& line : lines)
    for (const FigPoint& p : line.points) {
      temperatures.push_back(p.x);
      ratios.push_back(p.y);
    }
  for (const FigPoint& p : extra_points) {
    temperatures.push_back(p.x);
    ratios.push_back(p.y);
  }
  const auto x_range = plot_range(temperatures, false, false);
  const auto y_range = plot_range(ratios, false, true);
  if (!x_range || !y_range) return std::nullopt;
  if (!std::isfinite(x_range->first) || !std::isfinite(x_range->second) || !(x_range->second > x_range->first))
    return std::nullopt;
  const double y_max = y_range->second;
  if (!std::isfinite(y_max) || !(y_max > 0)) return std::nullopt;
  const auto plot = make_plot("y", PlotRect{80, 44, 446, 278}, PlotAxis{x_range->first, x_range->second, false},
                              PlotAxis{0, y_max, false});
  if (!plot) return std::nullopt;

  PsychrometricChart chart{FigureCanvas{std::string(), tq::kFigureWidth, 340}, *plot, {}};
  draw_plot_axes(chart.plot, chart.canvas, "Dry-bulb temperature T (°C)", "Humidity ratio W (g/kg)");
  std::vector<double> placed_label_ys;
  for (const HumidityLine& line : lines) {
    std::string_view curve_class = "tqp-c4";
    std::string_view label_class = "tqp-lt";
    if (highlight && same_humidity(line.rh, highlighted_rh)) {
      curve_class = "tqp-c";
      label_class = "tqp-vt";
    } else if (same_humidity(line.rh, 1)) {
      curve_class = "tqp-c3";
    }
    draw_plot_curve(chart.plot, chart.canvas, line.points, curve_class);

    // The label goes where the line leaves the chart (or ends), kept clear of the labels placed
    // before it when several crowd at the right edge.
    const auto end = std::find_if(line.points.rbegin(), line.points.rend(),
                                  [&](const FigPoint& p) { return finite_point(p) && p.y <= y_max; });
    if (end == line.points.rend()) continue;
    FigPoint at = chart.plot.map(*end);
    if (!finite_point(at)) continue;
    at.y = std::max(at.y, 52.0);
    if (at.x > 400) {
      bool crowded = true;
      while (crowded) {
        crowded = std::any_of(placed_label_ys.begin(), placed_label_ys.end(),
                              [&](double y) { return std::fabs(y - at.y) < 12; });
        if (crowded) at.y += 12;
      }
    }
    placed_label_ys.push_back(at.y);
    const std::string label = percent(line.rh) + " %";
    tq::svg_text(chart.canvas, at.x + 4, at.y + 4, "start", label_class, label);
    chart.labels.push_back(tq::svg_text_box(chart.canvas, at.x + 4, at.y + 4, "start", label_class, label));
  }
  tq::svg_text(chart.canvas, 80, 20, "start", "tqp-mt", headline);
  return chart;
}

void draw_state_label(PsychrometricChart& chart, FigPoint point, double dx, double dy, std::string_view css_class,
                      std::string_view text) {
  const FigPoint at = chart.plot.map(point);
  if (!finite_point(at) || text.empty()) return;
  for (const double side : {dx, -dx}) {
    const std::string_view anchor = side >= 0 ? "start" : "end";
    const tq::TextBox box = tq::svg_text_box(chart.canvas, at.x + side, at.y + dy, anchor, css_class, text);
    if (std::any_of(chart.labels.begin(), chart.labels.end(),
                    [&](const tq::TextBox& placed) { return tq::text_boxes_meet(placed, box, 1); }))
      continue;
    tq::svg_text(chart.canvas, at.x + side, at.y + dy, anchor, css_class, text);
    chart.labels.push_back(box);
    return;
  }
}

// [3] Dew point ------------------------------------------------------------------------------

std::optional<Figure> draw_dew_point_chart(FigureContext& context) {
  const auto t = base_value(context, "T");
  const auto rh = base_value(context, "RH");
  const auto t_dew = base_value(context, "T_dew");
  const auto p_v = base_value(context, "p_v");
  if (!t || !rh || !t_dew || !p_v) return std::nullopt;
  const ChartPressure pressure = chart_pressure(context);
  const auto w = humidity_ratio_at(context, *t, *rh, pressure.value);
  if (!w) return std::nullopt;

  const double t_c = *t - kKelvinOffset;
  const double td_c = *t_dew - kKelvinOffset;
  const std::array<double, 2> state_temperatures{t_c, td_c};
  const ChartSpan span = chart_span(state_temperatures);
  const auto lines = standard_lines(context, pressure, span);
  const FigPoint state{t_c, 1000 * *w};
  const FigPoint dew{td_c, 1000 * *w};
  const std::array<FigPoint, 1> extra{state};
  auto chart = draw_psychrometric_lines(lines, false, 0, extra, "dew point " + sig4(td_c) + " °C");
  if (!chart) return std::nullopt;

  const std::array<FigPoint, 2> cooling{state, dew};
  draw_plot_curve(chart->plot, chart->canvas, cooling, "tqp-c");
  draw_plot_arrow(chart->plot, chart->canvas, state, dew);
  draw_plot_dot(chart->plot, chart->canvas, state);
  draw_plot_marker(chart->plot, chart->canvas, dew);
  draw_state_label(*chart, state, 8, 16, "tqp-vt", sig4(t_c) + " °C, " + percent(*rh) + " %");
  draw_state_label(*chart, dew, -8, -10, "tqp-mt", sig4(td_c) + " °C");

  const std::string caption =
      "Psychrometric chart at " + sig4(pressure.value) + " Pa" + (pressure.stated ? ", stated" : "") +
      " (the model's humidity ratio at 20 to 80 % and 100 % relative humidity) with the given air at " + sig4(t_c) +
      " °C and " + percent(*rh) + " % (" + grams(*w) +
      " g/kg) cooled at constant moisture until it saturates. Marked: the model's dew point " + sig4(td_c) +
      " °C and vapour pressure " + format_quantity(*p_v, "Pa") + ".";
  return tq::make_figure(context, "chart", "Dew point on the psychrometric chart", caption, chart->canvas.body, 340);
}

// [4] Humidity ratio -------------------------------------------------------------------------

std::array<std::optional<Figure>, 2> draw_psychrometric_chart(FigureContext& context) {
  std::array<std::optional<Figure>, 2> slots;
  const auto t = base_value(context, "T");
  const auto rh = base_value(context, "RH");
  const auto w = base_value(context, "W");
  const auto p_v = base_value(context, "p_v");
  if (!t || !rh || !w || !p_v) return slots;
  const ChartPressure pressure = chart_pressure(context);
  const double t_c = *t - kKelvinOffset;
  const std::array<double, 1> state_temperatures{t_c};
  const ChartSpan span = chart_span(state_temperatures);
  const auto lines = standard_lines(context, pressure, span);
  const FigPoint state{t_c, 1000 * *w};
  const std::array<FigPoint, 1> extra{state};

  if (auto chart = draw_psychrometric_lines(lines, false, 0, extra, "W = " + grams(*w) + " g/kg")) {
    draw_plot_marker(chart->plot, chart->canvas, state);
    draw_state_label(*chart, state, 10, -8, "tqp-mt", sig4(t_c) + " °C, " + percent(*rh) + " %");
    const std::string caption = "Psychrometric chart at " + sig4(pressure.value) +
                                " Pa: humidity ratio against dry-bulb temperature at 20, 40, 60, 80 and 100 % "
                                "relative humidity, " + line_sampling(span) + ". Marked: T = " +
                                sig4(t_c) + " °C, RH = " + percent(*rh) + " %, W = " + grams(*w) + " g/kg.";
    slots[0] = tq::make_figure(context, "chart", "Psychrometric chart: humidity ratio against temperature", caption,
                               chart->canvas.body, 340);
  }

  std::vector<HumidityLine> with_state_line = lines;
  const bool has_line = std::any_of(lines.begin(), lines.end(),
                                    [&](const HumidityLine& line) { return same_humidity(line.rh, *rh); });
  if (!has_line) {
    const std::array<double, 1> own{*rh};
    for (HumidityLine& line : humidity_ratio_lines(context, pressure.value, own, span.t_min, span.t_max))
      with_state_line.push_back(std::move(line));
  }
  if (auto chart = draw_psychrometric_lines(with_state_line, true, *rh, extra,
                                            percent(*rh) + " % line through the state")) {
    const SubjectPlot& plot = chart->plot;
    const std::array<FigPoint, 3> guide{FigPoint{t_c, 0}, state, FigPoint{plot.x.min, state.y}};
    draw_plot_dashed_curve(plot, chart->canvas, guide);
    draw_plot_marker(plot, chart->canvas, state);
    const FigPoint at = plot.map(state);
    const std::string p_v_text = format_quantity(*p_v, "Pa");
    if (std::isfinite(at.y))
      tq::svg_text(chart->canvas, plot.rect.left + 6, at.y - 6, "start", "tqp-vt", "W = " + grams(*w) + " g/kg");
    draw_state_label(*chart, state, 10, 16, "tqp-vt", "pv = " + p_v_text);
    const std::string caption = "Psychrometric chart at " + sig4(pressure.value) +
                                " Pa (" + line_sampling(span) + ") with the given state's own " +
                                percent(*rh) + " % relative-humidity line in the accent colour: air at " + sig4(t_c) +
                                " °C. Marked: W = " + grams(*w) + " g/kg, vapour pressure " + p_v_text + ".";
    slots[1] = tq::make_figure(context, "chart-2", "Psychrometric chart with the state point", caption,
                               chart->canvas.body, 340);
  }
  return slots;
}

// [5] Wet bulb -------------------------------------------------------------------------------

std::optional<Figure> draw_wet_bulb_chart(FigureContext& context) {
  const auto t = base_value(context, "T");
  const auto rh = base_value(context, "RH");
  const auto t_wb = base_value(context, "T_wb");
  const auto w = base_value(context, "W");
  if (!t || !rh || !t_wb || !w) return std::nullopt;
  const ChartPressure pressure = chart_pressure(context);
  const auto w_s = humidity_ratio_at(context, *t_wb, 1.0, pressure.value);
  if (!w_s) return std::nullopt;

  const double t_c = *t - kKelvinOffset;
  const double twb_c = *t_wb - kKelvinOffset;
  const std::array<double, 2> state_temperatures{t_c, twb_c};
  const ChartSpan span = chart_span(state_temperatures);
  const auto lines = standard_lines(context, pressure, span);
  const FigPoint state{t_c, 1000 * *w};
  const FigPoint wet{twb_c, 1000 * *w_s};
  const std::array<FigPoint, 2> extra{state, wet};
  auto chart = draw_psychrometric_lines(lines, false, 0, extra, "wet bulb " + sig4(twb_c) + " °C");
  if (!chart) return std::nullopt;

  const std::array<FigPoint, 2> path{state, wet};
  draw_plot_curve(chart->plot, chart->canvas, path, "tqp-c");
  draw_plot_arrow(chart->plot, chart->canvas, state, wet);
  draw_plot_dot(chart->plot, chart->canvas, state);
  draw_plot_marker(chart->plot, chart->canvas, wet);
  draw_state_label(*chart, state, 8, 16, "tqp-vt", sig4(t_c) + " °C, " + grams(*w) + " g/kg");
  draw_state_label(*chart, wet, 10, -12, "tqp-mt", sig4(twb_c) + " °C, " + grams(*w_s) + " g/kg");

  const std::string caption =
      "Psychrometric chart at " + sig4(pressure.value) +
      " Pa (the model's humidity ratio at 20 to 80 % and 100 % relative humidity) with the given air at " + sig4(t_c) +
      " °C and " + percent(*rh) + " % (" + grams(*w) +
      " g/kg, returned) followed toward saturation at its wet-bulb temperature. Marked: the model's T_wb = " +
      sig4(twb_c) + " °C and the saturated humidity ratio there, " + grams(*w_s) + " g/kg.";
  return tq::make_figure(context, "chart", "Wet-bulb temperature on the psychrometric chart", caption,
                         chart->canvas.body, 340);
}

// [6] Wet-bulb heat map ----------------------------------------------------------------------

std::string drop_empty_cells(std::string_view body) {
  constexpr std::string_view kFrame = "<rect class=\"tqp-f\"";
  std::string out;
  out.reserve(body.size());
  std::size_t from = 0;
  while (true) {
    const std::size_t start = body.find(kFrame, from);
    if (start == std::string_view::npos) break;
    const std::size_t end = body.find("/>", start);
    if (end == std::string_view::npos) break;
    out.append(body.substr(from, start - from));
    from = end + 2;
  }
  out.append(body.substr(from));
  return out;
}

std::optional<Figure> draw_wet_bulb_heatmap(FigureContext& context) {
  constexpr std::array<double, 7> kRows{10, 15, 20, 25, 30, 35, 40};
  const double p = chart_pressure(context).value;

  tq::NumberGrid cells;
  std::size_t finite_cells = 0;
  for (const double t : kRows) {
    std::vector<double> row;
    for (const double rh : kStandardHumidities) {
      // The figure's own capability (its primary output is the wet bulb) at the cell's state.
      const auto t_wb = eval_with_overrides(context, {{"T", t + kKelvinOffset}, {"RH", rh}, {"P", p}});
      const double cell = t_wb ? std::round(10 * (*t_wb - kKelvinOffset)) / 10 : std::nan("");
      if (std::isfinite(cell)) ++finite_cells;
      row.push_back(cell);
    }
    cells.push_back(std::move(row));
  }
  if (finite_cells < 20) return std::nullopt;

  std::vector<std::string> row_labels;
  for (const double t : kRows) row_labels.push_back(sig4(t) + " °C");
  std::vector<std::string> column_labels;
  for (const double rh : kStandardHumidities) column_labels.push_back(sig4(100 * rh) + "%");
  const auto t_wb = base_value(context, "T_wb");
  if (!t_wb) return std::nullopt;
  const double given_c = *t_wb - kKelvinOffset;
  const std::string body =
      drop_empty_cells(tq::heat_map_figure(cells, row_labels, column_labels, "given: " + sig4(given_c) + " °C"));

  const std::string caption =
      "Wet-bulb temperature at " + sig4(p) +
      " Pa for dry-bulb temperatures 10 to 40 °C (rows) and relative humidities 20 to 100 % (columns), each cell "
      "computed by the model (°C, one decimal). At 100 % the wet bulb equals the dry bulb; at 40 °C and 20 % it is " +
      sig4(cells[6][0]) + " °C. The given air's wet bulb: " + sig4(given_c) + " °C.";
  return tq::make_figure(context, "heatmap", "Wet-bulb temperature", caption, body, 340);
}

}  // namespace tf
