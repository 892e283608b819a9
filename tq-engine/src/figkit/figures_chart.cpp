// The x-y chart renderer: axis ranges (linear or logarithmic, padded, trimmed of outliers),
// shaded bands, clipped series with dots where data are sparse, the legend and the marker.
#include <algorithm>
#include <cmath>

#include "charts.h"
#include "text.h"

namespace tq {

namespace {

// Turns sampled curves into the SVG body of an x-y chart. line_chart_figure flags each point's
// finiteness and finds the x range, then hands over to chart_svg, which settles both axes before
// drawing, because bands, curves, dots and marker are all placed through the same two ChartAxis
// values. Drawing appends to one string in painting order: bands, axes, series, legend, marker.
// The plot rectangle given here is repeated as literal numbers in the SVG fragments below (44,
// 234, 96, 408), so both must change together.
constexpr double kPlotLeft = 96, kPlotRight = 504, kPlotTop = 44, kPlotBottom = 278;
// A jump across more than 60 % of the plot height between values of opposite sign is a pole.
constexpr double kPoleJump = 0.6 * (kPlotBottom - kPlotTop);
// A line series with 13 or more finite points is drawn as a path alone; with 12 or fewer each
// point also gets a dot.
constexpr std::size_t kDenseSeries = 13;
constexpr std::size_t kMaxDots = 64;

// [1] Ranges ----------------------------------------------------------------------------------

// Widens an empty, reversed or unbounded range around its lower end.
void widen_degenerate(double& lo, double& hi) {
  if (hi <= lo || !std::isfinite(hi - lo)) {
    // The step scales with the value: a flat range at 50 becomes 45 to 55. Zero offers no scale,
    // so it becomes -1 to 1.
    const double d = lo == 0 ? 1 : 0.1 * std::fabs(lo);
    lo -= d;
    hi += d;
  }
}

void pad_range(double& lo, double& hi) {
  // The margin is taken from the span before either end moves, so both sides get the same: 0 to
  // 100 becomes -6 to 106.
  const double d = 0.06 * (hi - lo);
  lo -= d;
  hi += d;
}

ChartAxis x_axis_for(double x_min, double x_max, bool scatter, bool log_x) {
  // A logarithmic axis needs a positive lower end and a real span; otherwise the request falls
  // back to a linear axis.
  const bool log = log_x && x_min > 0 && x_min < x_max;
  if (log) {
    // Equal ratios are equal distances on a logarithmic axis, so the margin is a factor: 1 to 100
    // becomes about 0.77 to 130.
    if (scatter) {
      x_min /= 1.3;
      x_max *= 1.3;
    }
    return {x_min, x_max, kPlotLeft, kPlotRight, true};
  }
  // Must be read before widening, which makes the ends differ. A single x of 5 is widened to 4.5
  // to 5.5 and then padded; other line charts keep the full plot width without a margin.
  const bool single = x_min == x_max;
  widen_degenerate(x_min, x_max);
  if (scatter || single) pad_range(x_min, x_max);
  return {x_min, x_max, kPlotLeft, kPlotRight, false};
}

std::optional<ChartAxis> y_axis_for(const std::vector<double>& ys, std::optional<FigPoint> marker,
                                    bool linear_y) {
  if (ys.empty()) return std::nullopt;
  double lo = ys[0], hi = ys[0];
  for (double y : ys) {
    if (y < lo) lo = y;
    if (y > hi) hi = y;
  }
  // Positive data spanning more than a factor of 1000 switch to a logarithmic axis: 0.01 to 50 has
  // ratio 5000. When lo is zero the floating-point quotient is infinite or NaN, and the lo > 0
  // test rejects it. The bottom pixel is paired with the low value because SVG y grows downwards.
  if (hi / lo > 1000 && lo > 0 && !linear_y) return ChartAxis{lo / 1.3, hi * 1.3, kPlotBottom, kPlotTop, true};
  if (ys.size() >= 10) {
    std::vector<double> sorted = ys;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const double p10 = sorted[n / 10];
    const double p90 = sorted[9 * n / 10];
    // Trims when the full span exceeds eight times the spread of the middle values. With p10 = 0,
    // p90 = 10 and extremes 0 and 1000, the span 1000 exceeds 80 and the range becomes 0 to 20.
    // Equal percentiles are left alone, since d = 0 would collapse the range onto one value.
    if (p90 > p10 && hi - lo > 8 * (p90 - p10)) {
      const double d = p90 - p10;
      // Taking the max and min with the data's own ends means trimming can only narrow the range.
      lo = std::max(lo, p10 - d);
      hi = std::min(hi, p90 + d);
      // The marked answer must stay on the chart even when it is the outlier.
      if (marker) {
        lo = std::min(lo, marker->y);
        hi = std::max(hi, marker->y);
      }
    }
  }
  // Widening comes first because padding a zero span would add nothing.
  widen_degenerate(lo, hi);
  pad_range(lo, hi);
  return ChartAxis{lo, hi, kPlotBottom, kPlotTop, false};
}

// [2] Bands -----------------------------------------------------------------------------------

void draw_bands(std::string& body, const std::vector<ChartBand>& bands, const ChartAxis& x_axis) {
  std::vector<std::string> labels;  // distinct labels in order of first appearance
  // The returned index picks the shade class and is also the label's legend row, so bands with the
  // same label share one colour wherever they occur.
  auto label_number = [&](const std::string& label) {
    auto it = std::find(labels.begin(), labels.end(), label);
    if (it != labels.end()) return static_cast<std::size_t>(it - labels.begin());
    labels.push_back(label);
    return labels.size() - 1;
  };
  const std::size_t n = bands.size();
  // Each pass handles a whole run of neighbouring bands with equal labels and draws it as one
  // rectangle. An unlabelled band compares unequal to any text, so it ends a run.
  for (std::size_t i = 0; i < n;) {
    if (!bands[i].label) {
      ++i;
      continue;
    }
    const std::string& label = *bands[i].label;
    std::size_t last = i;
    while (last + 1 < n && bands[last + 1].label == label) ++last;
    // Runs meet halfway between neighbouring samples, while the outermost ones stop at their own
    // x. Samples at 0, 1, 2, 3 labelled A, A, B, B give A from 0 to 1.5 and B from 1.5 to 3.
    const double left_x = i == 0 ? bands[i].x : (bands[i - 1].x + bands[i].x) / 2;
    const double right_x = last + 1 == n ? bands[last].x : (bands[last].x + bands[last + 1].x) / 2;
    const double left = std::clamp(axis_pixel(x_axis, left_x), kPlotLeft, kPlotRight);
    const double right = std::clamp(axis_pixel(x_axis, right_x), kPlotLeft, kPlotRight);
    // Numbered before the width test, so a label whose run has no visible width still takes a
    // colour and a legend place.
    const std::size_t number = label_number(label);
    if (left < right)
      body += "<rect class=\"" + std::string(cycle_class(kShadeClasses, number)) + "\" x=\"" +
              svg_num(left) + "\" y=\"44\" width=\"" + svg_num(right - left) + "\" height=\"234\"/>";
    i = last + 1;
  }
  const std::size_t shown = std::min<std::size_t>(labels.size(), 4);
  // The legend grows upwards from a last baseline at 270: three labels sit at 238, 254 and 270.
  // Labels after the fourth are shaded in the plot but not listed.
  double y = 270 - 16 * (static_cast<double>(shown) - 1);
  for (std::size_t j = 0; j < shown; ++j, y += 16)
    body += "<rect class=\"" + std::string(cycle_class(kShadeClasses, j)) + "\" x=\"104\" y=\"" +
            svg_num(y - 9) + "\" width=\"12\" height=\"10\"/><text class=\"tqp-lt\" x=\"120\" y=\"" +
            svg_num(y) + "\">" + xml_escape(shorten_text(labels[j], 40)) + "</text>";
}

// [3] Series and marker -----------------------------------------------------------------------

bool hidden_on_log(const ChartAxis& x_axis, const ChartAxis& y_axis, double x, double y) {
  // Zero and negative values have no place on a logarithmic axis. Paths, dots and the marker share
  // this test, so they leave out the same points.
  return (x_axis.log && x <= 0) || (y_axis.log && y <= 0);
}

void draw_series(std::string& body, const std::vector<ChartSeries>& series, const ChartAxis& x_axis,
                 const ChartAxis& y_axis, bool scatter) {
  // Clipping is needed because a trimmed y range leaves outliers outside the plot. The id and its
  // reference must stay the same text.
  body += "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>"
          "<g clip-path=\"url(#CLIPID)\">";
  for (std::size_t i = 0; i < series.size(); ++i) {
    const std::vector<ChartPoint>& points = series[i].points;
    const std::string data = series_path_data(points, x_axis, y_axis);
    if (!data.empty())
      body += "<path class=\"" + std::string(cycle_class(kCurveClasses, i)) + "\" d=\"" + data + "\"/>";
    const auto finite_count =
        static_cast<std::size_t>(std::count_if(points.begin(), points.end(), [](const ChartPoint& p) { return p.finite; }));
    if (!scatter && finite_count >= kDenseSeries) continue;
    std::size_t counted = 0;
    for (const ChartPoint& p : points) {
      if (!p.finite) continue;
      // The post-increment lets 64 finite points through and stops at the next one. Points hidden
      // by a logarithmic axis are counted too, since that test comes later.
      if (counted++ == kMaxDots) break;
      if (hidden_on_log(x_axis, y_axis, p.x, p.y)) continue;
      body += "<circle class=\"" + std::string(cycle_class(kDotClasses, i)) + "\" cx=\"" +
              svg_num(axis_pixel(x_axis, p.x)) + "\" cy=\"" + svg_num(axis_pixel(y_axis, p.y)) +
              "\" r=\"3\"/>";
    }
  }
  body += "</g>";
}

void draw_marker(std::string& body, FigPoint marker, std::string_view marker_label,
                 const ChartAxis& x_axis, const ChartAxis& y_axis) {
  if (hidden_on_log(x_axis, y_axis, marker.x, marker.y)) return;
  const double px = axis_pixel(x_axis, marker.x);
  const double py = axis_pixel(y_axis, marker.y);
  const std::string label = shorten_text(marker_label, 40);
  const double w = estimated_text_width("tqp-mt", label);
  // To the right when it fits, else to the left, else centred over the plot.
  std::string_view anchor = "start";
  double lx = px + 10;
  // With px = 400 and a label 120 wide, the right side would end at 530, past 504, so the text
  // ends at 390 instead and starts at 270.
  if (lx + w > kPlotRight) {
    lx = px - 10;
    anchor = "end";
    if (lx - w < kPlotLeft) {
      anchor = "middle";
      // 300 is the middle of the plot. The inner min keeps the right edge inside, and the outer
      // max has the last word, so a label wider than the plot starts at the left edge and overruns
      // on the right.
      lx = std::max(kPlotLeft + w / 2, std::min(300.0, kPlotRight - w / 2));
    }
  }
  // Near the top of the plot the label goes below the marker, to stay clear of the upper edge.
  const double ly = py < 74 ? py + 22 : py - 10;
  body += "<circle class=\"tqp-m\" cx=\"" + svg_num(px) + "\" cy=\"" + svg_num(py) +
          "\" r=\"6\"/><text class=\"tqp-mt\" x=\"" + svg_num(lx) + "\" y=\"" + svg_num(ly) +
          "\" text-anchor=\"" + std::string(anchor) + "\">" + xml_escape(label) + "</text>";
}

}  // namespace

std::string series_path_data(const std::vector<ChartPoint>& points, const ChartAxis& x_axis,
                             const ChartAxis& y_axis) {
  std::string data;
  // Starting broken makes the first drawable point a move; each skipped point sets it again, so a
  // gap is not bridged by a line.
  bool broken = true;
  double prev_y = 0, prev_py = 0;
  for (const ChartPoint& p : points) {
    if (!p.finite || hidden_on_log(x_axis, y_axis, p.x, p.y)) {
      broken = true;
      continue;
    }
    const double px = axis_pixel(x_axis, p.x);
    const double py = axis_pixel(y_axis, p.y);
    if (!std::isfinite(px) || !std::isfinite(py)) {
      broken = true;
      continue;
    }
    // After a gap the previous values are stale, so the pole test applies only to a connected
    // point. Going from y = 50 to y = -50 breaks the curve if the two are more than 140.4 pixels
    // apart; a steep crossing with a smaller jump stays joined.
    const bool pole = !broken && prev_y * p.y < 0 && std::fabs(py - prev_py) > kPoleJump;
    data += broken || pole ? 'M' : 'L';
    data += svg_num(px);
    data += ',';
    data += svg_num(py);
    data += ' ';
    broken = false;
    prev_y = p.y;
    prev_py = py;
  }
  if (!data.empty()) data.pop_back();
  return data;
}

std::string chart_svg(const std::vector<ChartSeries>& series, const std::vector<ChartBand>& bands,
                      double x_min, double x_max, std::string_view x_title, std::string_view y_title,
                      std::optional<FigPoint> marker, std::string_view marker_label,
                      std::string_view note, bool scatter, bool log_x, bool linear_y) {
  std::vector<double> ys;
  for (const ChartSeries& s : series)
    for (const ChartPoint& p : s.points)
      if (p.finite) ys.push_back(p.y);
  // Including the marker makes the y range cover it, and gives a chart without finite points an
  // axis of its own.
  if (marker) ys.push_back(marker->y);

  const ChartAxis x_axis = x_axis_for(x_min, x_max, scatter, log_x);
  const std::optional<ChartAxis> y_axis = y_axis_for(ys, marker, linear_y);

  std::string body;
  // SVG paints in document order, so the shading must be written before the axes and curves that
  // lie over it.
  if (!bands.empty()) draw_bands(body, bands, x_axis);
  draw_axes(body, x_axis, y_axis, x_title, y_title, note);
  // With no y value to scale by, the result holds only the bands and what draw_axes wrote.
  if (!y_axis) return body;

  draw_series(body, series, x_axis, *y_axis, scatter);
  if (series.size() > 1) {
    std::vector<LegendEntry> entries;
    for (std::size_t i = 0; i < series.size(); ++i)
      entries.push_back({series[i].name, cycle_class(kBarClasses, i)});
    chart_legend(body, entries);
  }
  if (marker) draw_marker(body, *marker, marker_label, x_axis, *y_axis);
  return body;
}

std::vector<double> sample_grid(double a, double b, std::size_t n, bool log) {
  if (n == 0) return {};
  // Handled apart because the fraction below divides by n - 1.
  if (n == 1) return {a};
  std::vector<double> out;
  out.reserve(n);
  // Geometric spacing keeps a constant ratio: 1 to 100 in three points gives 1, 10, 100 instead of
  // 1, 50.5, 100. An end at or below zero falls back to even steps.
  const bool geometric = log && a > 0 && b > 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n - 1);
    out.push_back(geometric ? a * std::pow(b / a, t) : a + t * (b - a));
  }
  // The ends are the values asked for, not their rounded reconstructions.
  out.back() = b;
  return out;
}

std::string line_chart_figure(const std::vector<NamedPoints>& series, std::string_view x_title,
                              std::string_view y_title, std::string_view note,
                              std::optional<FigPoint> marker, std::string_view marker_label,
                              bool log_x, bool linear_y) {
  std::vector<ChartSeries> chart;
  std::vector<double> xs;
  for (const NamedPoints& s : series) {
    ChartSeries cs{s.name, {}};
    for (const FigPoint& p : s.points) {
      // Non-finite points are kept and flagged rather than dropped, so that the path breaks where
      // they stand. A finite x still widens the range when its y is missing.
      cs.points.push_back({std::isfinite(p.x) && std::isfinite(p.y), p.x, p.y});
      if (std::isfinite(p.x)) xs.push_back(p.x);
    }
    chart.push_back(std::move(cs));
  }
  if (marker && std::isfinite(marker->x)) xs.push_back(marker->x);
  // An empty string tells the caller there is no chart; it also keeps the iterators below from
  // being dereferenced at the end of an empty list.
  if (xs.empty()) return {};
  const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
  return chart_svg(chart, {}, *lo, *hi, x_title, y_title, marker, marker_label, note, false, log_x,
                   linear_y);
}

}  // namespace tq
