// Axes of the charts: the mapping of values to pixels, the choice of nice ticks on linear and
// logarithmic axes, the grid, frame and titles, and the series legend.
#include <algorithm>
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

constexpr double kMargin = 4;           // between any text and the document's edge
constexpr double kYTitleCentre = 161;   // the y title runs up the left edge, centred on the plot
constexpr double kYTitleRoom = 2 * (kYTitleCentre - kMargin);
// The y title's baseline is at x = 16; its descenders reach a quarter of its 15 px size further.
constexpr double kYTitleRight = 16 + 0.25 * 15;
constexpr double kXTitleTop = 326 - 0.8 * 15;  // the x title's baseline less the ascent of its face

// The centre that keeps a centred text of width w inside the document (and right of `left`), as
// near x as it can.
double centre_inside(double x, double w, double left = kMargin) {
  return std::max(left + w / 2, std::min(x, kFigureWidth - kMargin - w / 2));
}

// The grid line of a tick and its label, unless the label would come within a margin of the label
// before it (an edge label moved inside runs into its neighbour); its grid line stays. Gives the
// right end of the last label drawn.
double append_x_tick(std::string& body, double px, double value, double previous_right) {
  const std::string label = svg_significant(value, 4);
  const double w = estimated_text_width("tqp-t", label);
  const double x = centre_inside(px, w);
  body += "<line class=\"tqp-g\" x1=\"" + svg_num(px) + "\" y1=\"44\" x2=\"" + svg_num(px) + "\" y2=\"278\"/>";
  if (x - w / 2 < previous_right + kMargin) return previous_right;
  body += "<text class=\"tqp-t\" x=\"" + svg_num(x) + "\" y=\"298\" text-anchor=\"middle\">" + xml_escape(label) +
          "</text>";
  return x + w / 2;
}

void append_y_tick(std::string& body, double py, double value) {
  const std::string label = svg_significant(value, 4);
  const double x = kMargin + estimated_text_width("tqp-t", label);
  const std::string x_text = x <= 90 ? "90" : svg_num(x);
  body += "<line class=\"tqp-g\" x1=\"96\" y1=\"" + svg_num(py) + "\" x2=\"504\" y2=\"" + svg_num(py) +
          "\"/><text class=\"tqp-t\" x=\"" + x_text + "\" y=\"" + svg_num(py + 5) + "\" text-anchor=\"end\">" +
          xml_escape(label) + "</text>";
}

// Titles are shortened by words to the room they have, the unit kept whole (a count of characters
// would cut the unit first).
// A long x title keeps clear of the foot of a long y title, which runs down past the plot into
// the x title's line.
void append_x_title(std::string& body, std::string_view title, double y_title_foot) {
  if (title.empty()) return;
  const double left = y_title_foot + kMargin > kXTitleTop ? kYTitleRight + kMargin : kMargin;
  const std::string fitted = fit_text("tqp-l", title, kFigureWidth - kMargin - left);
  const double x = centre_inside(300, estimated_text_width("tqp-l", fitted), left);
  body += "<text class=\"tqp-l\" x=\"" + svg_num(x) + "\" y=\"326\" text-anchor=\"middle\">" + xml_escape(fitted) +
          "</text>";
}

// Gives how far down the title reaches (nothing drawn: the top of the document).
double append_y_title(std::string& body, std::string_view title) {
  if (title.empty()) return 0;
  const std::string fitted = fit_text("tqp-l", title, kYTitleRoom);
  body += "<text class=\"tqp-l\" transform=\"translate(16,161.0) rotate(-90)\" text-anchor=\"middle\">";
  body += xml_escape(fitted);
  body += "</text>";
  return kYTitleCentre + estimated_text_width("tqp-l", fitted) / 2;
}

}  // namespace

std::vector<double> axis_ticks(const ChartAxis& axis) {
  return axis.log ? log_ticks(axis) : linear_ticks(axis);
}

void draw_axes(std::string& body, const std::optional<ChartAxis>& x_axis,
               const std::optional<ChartAxis>& y_axis, std::string_view x_title,
               std::string_view y_title, std::string_view note) {
  // Tick labels keep their place unless they would run past the document's edge.
  if (x_axis) {
    double previous_right = -kFigureWidth;
    for (double v : axis_ticks(*x_axis))
      previous_right = append_x_tick(body, axis_pixel(*x_axis, v), v, previous_right);
  }
  if (y_axis)
    for (double v : axis_ticks(*y_axis)) append_y_tick(body, axis_pixel(*y_axis, v), v);
  body += "<rect class=\"tqp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
  std::string y_title_text;
  const double y_title_foot = append_y_title(y_title_text, y_title);
  append_x_title(body, x_title, y_title_foot);
  body += y_title_text;
  append_note_text(body, note);
}

void chart_legend(std::string& body, std::span<const LegendEntry> entries) {
  constexpr double kRight = 504;
  constexpr double kEntryGap = 22;  // swatch, the gap after it and the space before the next entry
  struct Drawn {
    std::string name;
    std::string_view css_class;
  };
  std::vector<Drawn> drawn;
  for (auto it = entries.rbegin(); it != entries.rend() && drawn.size() < 4; ++it)
    if (!it->name.empty()) drawn.push_back({shorten_text(it->name, 22), it->css_class});
  // Names that together would run past the left edge share the room equally.
  double total = 0;
  for (const Drawn& d : drawn) total += estimated_text_width("tqp-lt", d.name) + kEntryGap;
  if (total > kRight - kMargin)
    for (Drawn& d : drawn)
      d.name = fit_text("tqp-lt", d.name, (kRight - kMargin) / static_cast<double>(drawn.size()) - kEntryGap);
  double x = kRight;
  for (const Drawn& d : drawn) {
    x -= estimated_text_width("tqp-lt", d.name) + kEntryGap;
    body += "<rect class=\"";
    body += d.css_class;
    body += "\" x=\"" + svg_num(x) + "\" y=\"28\" width=\"12\" height=\"10\"/><text class=\"tqp-lt\" x=\"" +
            svg_num(x + 16) + "\" y=\"37\">" + xml_escape(d.name) + "</text>";
  }
}

}  // namespace tq
