// Axes of the charts: the mapping of values to pixels, the choice of nice ticks on linear and
// logarithmic axes, the grid, frame and titles, and the series legend.
#include <cmath>

#include "figkit.h"
#include "text.h"

namespace tq {

double axis_pixel(const ChartAxis& axis, double value) {
  const double t = axis.log ? (std::log10(value) - std::log10(axis.min)) /
                                  (std::log10(axis.max) - std::log10(axis.min))
                            : (value - axis.min) / (axis.max - axis.min);
  return axis.pixel_start + t * (axis.pixel_end - axis.pixel_start);
}

namespace {

constexpr std::size_t kMaxLinearTicks = 12;

std::vector<double> log_ticks(const ChartAxis& axis) {
  const double lo_exp = std::ceil(std::log10(axis.min));
  const double hi_exp = std::floor(std::log10(axis.max));
  // A range that does not lie in the positive finite numbers has no powers of ten to show.
  if (!std::isfinite(lo_exp) || !std::isfinite(hi_exp)) return {};
  if (hi_exp < lo_exp) return {axis.min * std::sqrt(axis.max / axis.min)};
  const int lo = static_cast<int>(lo_exp);
  const int hi = static_cast<int>(hi_exp);
  const int n = std::max(hi - lo + 1, 1);
  const int stride = std::max(1, (n + 5) / 6);
  std::vector<double> ticks;
  for (int e = lo; e <= hi; e += stride) ticks.push_back(std::pow(10.0, e));
  return ticks;
}

std::vector<double> linear_ticks(const ChartAxis& axis) {
  const double span = axis.max - axis.min;
  if (!(span > 0) || !std::isfinite(span)) return {axis.min};
  const double raw = span / 5;
  const double g = std::pow(10.0, std::floor(std::log10(raw)));
  const double r = raw / g;
  const double factor = r < 1.5 ? 1 : r < 3 ? 2 : r < 7 ? 5 : 10;
  const double step = factor * g;
  std::vector<double> ticks;
  // The tick count bound also ends the walk when the step is lost in the magnitude of the values.
  for (double v = std::ceil(axis.min / step) * step;
       v <= axis.max + 1e-9 * step && ticks.size() < kMaxLinearTicks; v += step)
    ticks.push_back(std::fabs(v) < 1e-9 * step ? 0.0 : v);
  return ticks;
}

void append_escaped_title(std::string& body, std::string_view head, std::string_view title,
                          std::size_t max_chars) {
  if (title.empty()) return;
  body += head;
  body += xml_escape(shorten_text(title, max_chars));
  body += "</text>";
}

}  // namespace

std::vector<double> axis_ticks(const ChartAxis& axis) {
  return axis.log ? log_ticks(axis) : linear_ticks(axis);
}

void draw_axes(std::string& body, const std::optional<ChartAxis>& x_axis,
               const std::optional<ChartAxis>& y_axis, std::string_view x_title,
               std::string_view y_title, std::string_view note) {
  if (x_axis) {
    for (double v : axis_ticks(*x_axis)) {
      const std::string px = svg_num(axis_pixel(*x_axis, v));
      body += "<line class=\"tqp-g\" x1=\"" + px + "\" y1=\"44\" x2=\"" + px +
              "\" y2=\"278\"/><text class=\"tqp-t\" x=\"" + px +
              "\" y=\"298\" text-anchor=\"middle\">" + xml_escape(svg_significant(v, 4)) + "</text>";
    }
  }
  if (y_axis) {
    for (double v : axis_ticks(*y_axis)) {
      const double py = axis_pixel(*y_axis, v);
      body += "<line class=\"tqp-g\" x1=\"96\" y1=\"" + svg_num(py) + "\" x2=\"504\" y2=\"" +
              svg_num(py) + "\"/><text class=\"tqp-t\" x=\"90\" y=\"" + svg_num(py + 5) +
              "\" text-anchor=\"end\">" + xml_escape(svg_significant(v, 4)) + "</text>";
    }
  }
  body += "<rect class=\"tqp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
  append_escaped_title(body, "<text class=\"tqp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">",
                       x_title, 62);
  append_escaped_title(body,
                       "<text class=\"tqp-l\" transform=\"translate(16,161.0) rotate(-90)\" "
                       "text-anchor=\"middle\">",
                       y_title, 34);
  append_note_text(body, note);
}

void chart_legend(std::string& body, std::span<const LegendEntry> entries) {
  double x = 504;
  int drawn = 0;
  for (auto it = entries.rbegin(); it != entries.rend() && drawn < 4; ++it) {
    if (it->name.empty()) continue;
    const std::string name = shorten_text(it->name, 22);
    x -= 7 * static_cast<double>(text::count_code_points(name)) + 22;
    body += "<rect class=\"";
    body += it->css_class;
    body += "\" x=\"" + svg_num(x) + "\" y=\"28\" width=\"12\" height=\"10\"/><text class=\"tqp-lt\" x=\"" +
            svg_num(x + 16) + "\" y=\"37\">" + xml_escape(name) + "</text>";
    ++drawn;
  }
}

}  // namespace tq
