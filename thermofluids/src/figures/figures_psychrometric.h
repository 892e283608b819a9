// The pieces of the psychrometric figures: the model's humidity ratio at a state, lines of
// constant relative humidity, and the chart on which the figures place their states.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures_kit.h"

namespace tf {

// One line of constant relative humidity: (°C, g/kg) points in rising temperature.
struct HumidityLine {
  double rh = 0;  // fraction
  std::vector<FigPoint> points;
};

// The answer's total pressure when it has a positive one (stated), else standard air.
struct ChartPressure {
  double value = 0;  // Pa
  bool stated = false;
};
ChartPressure chart_pressure(const FigureContext& context);

// From 8 °C below the lowest state (0 °C at most) to 8 °C above the highest (45 °C at least).
struct ChartSpan {
  double t_min = 0;  // °C
  double t_max = 0;  // °C
};
ChartSpan chart_span(std::span<const double> celsius);

// The lines are sampled at kLineSteps + 1 evenly spaced temperatures over the span; the captions
// say so through line_sampling.
constexpr int kLineSteps = 25;
std::string line_sampling(const ChartSpan& span);

// The model's humidity ratio (kg/kg) at T (K), RH (fraction) and P (Pa).
std::optional<double> humidity_ratio_at(FigureContext& context, double t, double rh, double p);
// One line per humidity, 26 temperatures over the span; lines with fewer than 2 points are dropped.
std::vector<HumidityLine> humidity_ratio_lines(FigureContext& context, double p, std::span<const double> humidities,
                                               double t_min, double t_max);

// The chart the psychrometric figures keep drawing on, with the labels placed so far (the lines'
// own, and the states' that draw_state_label placed).
struct PsychrometricChart {
  FigureCanvas canvas;
  SubjectPlot plot;
  std::vector<tq::TextBox> labels;
};
// Axes and lines (the highlighted humidity in the accent class), ranged to take in the extra
// points too; nothing when no range can be formed.
std::optional<PsychrometricChart> draw_psychrometric_lines(const std::vector<HumidityLine>& lines, bool highlight,
                                                           double highlighted_rh,
                                                           std::span<const FigPoint> extra_points,
                                                           std::string_view headline);

// A state's label offset by (dx, dy) from its point, extending right for dx >= 0, else left;
// on the other side of the point when that keeps it clear of the labels already on the chart,
// and left out when neither side does.
void draw_state_label(PsychrometricChart& chart, FigPoint point, double dx, double dy, std::string_view css_class,
                      std::string_view text);

// The heat map's body without the frames it draws for cells that have no number.
std::string drop_empty_cells(std::string_view body);

}  // namespace tf
