// The chart renderer: x-y charts, grouped bars, heat maps with their grid helpers. The answer
// results and label helpers of the generic figures are in figures_results.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figkit.h"
#include "json.h"

namespace tq {

// [1] Chart renderer --------------------------------------------------------------------------

struct ChartPoint {
  bool finite = false;  // both coordinates are finite
  double x = 0;
  double y = 0;
};

struct ChartSeries {
  std::string name;
  std::vector<ChartPoint> points;
};

// Regions along x: consecutive entries with one label form one shaded region.
struct ChartBand {
  double x = 0;
  std::optional<std::string> label;
};

// The body of an x-y chart (clip path written as "CLIPID"). scatter pads x and dots every series;
// log_x asks for a logarithmic x axis; linear_y forbids the automatic logarithmic y axis.
std::string chart_svg(const std::vector<ChartSeries>& series, const std::vector<ChartBand>& bands,
                      double x_min, double x_max, std::string_view x_title, std::string_view y_title,
                      std::optional<FigPoint> marker, std::string_view marker_label,
                      std::string_view note, bool scatter, bool log_x, bool linear_y);

// Path data of one series, broken at gaps, at points a log axis cannot show and at poles.
std::string series_path_data(const std::vector<ChartPoint>& points, const ChartAxis& x_axis,
                             const ChartAxis& y_axis);

// n positions from a to b, geometric when log is set and both ends are positive.
std::vector<double> sample_grid(double a, double b, std::size_t n, bool log);

struct NamedPoints {
  std::string name;
  std::vector<FigPoint> points;
};
// A line chart over the x range of its points; empty when no x is finite and there is no marker.
std::string line_chart_figure(const std::vector<NamedPoints>& series, std::string_view x_title,
                              std::string_view y_title, std::string_view note,
                              std::optional<FigPoint> marker, std::string_view marker_label,
                              bool log_x, bool linear_y);

// [2] Bars ------------------------------------------------------------------------------------

struct BarSeries {
  std::string name;
  std::vector<std::optional<double>> values;  // one per group; absent values draw no bar
};

// Grouped bars; the highlight list only counts with a single series. Empty when there is no group
// or no value.
std::string bar_chart_svg(const std::vector<std::string>& group_labels,
                          const std::vector<BarSeries>& series,
                          const std::vector<std::size_t>& highlighted, std::string_view x_title,
                          std::string_view y_title, std::string_view note);
std::string single_bar_series(const std::vector<std::string>& group_labels,
                              std::string_view series_name,
                              const std::vector<std::optional<double>>& values,
                              std::optional<std::size_t> highlighted, std::string_view x_title,
                              std::string_view y_title, std::string_view note);

// [3] Heat maps and grid helpers --------------------------------------------------------------

using NumberGrid = std::vector<std::vector<double>>;

// The grid as squares coloured by sign and shaded by size, with row and column labels.
std::string heat_map_figure(const NumberGrid& rows, const std::vector<std::string>& row_labels,
                            const std::vector<std::string>& column_labels, std::string_view note);
// 1 to 40 rows of 1 to 40 finite numbers each, all rows equally long.
std::optional<NumberGrid> read_number_grid(const json::Value& value);
// ".." and the last n - 2 characters when the text is longer than n.
std::string shorten_text_tail(std::string_view text, std::size_t n);
// Up to count positions spread over 1..n.
std::vector<std::size_t> spread_positions(std::size_t n, std::size_t count);
// The leading k characters of the text for each position k, shortened at the front to 6.
std::vector<std::string> prefix_labels(const std::vector<std::size_t>& positions, std::string_view text);
std::vector<std::string> prefix_labels_b(const std::vector<std::size_t>& positions, std::string_view text);

}  // namespace tq
