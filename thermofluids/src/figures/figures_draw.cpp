// The drawing toolkit of the thermofluids figures: plot panels of their own size and place (often
// two in one figure) with axes, ticks and clip paths, curves, areas and marks in data
// coordinates, and the texts of temperatures, units and symbol values.
#include <algorithm>
#include <climits>
#include <cmath>

#include "figures_kit.h"
#include "text.h"

namespace tf {

// [1] Plot frames and ranges ------------------------------------------------------------------

namespace {

// Gives 0 at min and 1 at max, measured on logarithms for a log axis: 100 on 1 to 10000 gives 2 /
// 4 = 0.5. Values beyond the ends are not clamped, and a value without a logarithm gives NaN.
double axis_fraction(const PlotAxis& axis, double value) {
  if (axis.log) {
    if (!(value > 0)) return std::nan("");
    const double lo = std::log10(axis.min);
    return (std::log10(value) - lo) / (std::log10(axis.max) - lo);
  }
  return (value - axis.min) / (axis.max - axis.min);
}

bool usable_axis(const PlotAxis& axis) {
  return std::isfinite(axis.min) && std::isfinite(axis.max) && axis.min < axis.max && (!axis.log || axis.min > 0);
}

// Saturating conversion of a rounded logarithm; NaN counts as 0.
int decade(double value) {
  // Casting NaN or an out-of-range double to int is undefined, so both are settled before the
  // cast. NaN would slip through the two comparisons.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

double SubjectPlot::map_x(double value) const {
  return rect.left + axis_fraction(x, value) * (rect.right - rect.left);
}

// Canvas y grows downwards, so the fraction is taken off the bottom edge: with top 20 and bottom
// 220, a fraction of 0.25 lands at 170.
double SubjectPlot::map_y(double value) const {
  return rect.bottom - axis_fraction(y, value) * (rect.bottom - rect.top);
}

// The axes are checked here because the mapping divides by their span. Panels in one figure need
// different suffixes, since curves refer to their clip path by this id.
std::optional<SubjectPlot> make_plot(std::string_view suffix, PlotRect rect, PlotAxis x, PlotAxis y) {
  if (!usable_axis(x) || !usable_axis(y)) return std::nullopt;
  return SubjectPlot{"CLIPID" + std::string(suffix), x, y, rect};
}

std::optional<std::pair<double, double>> plot_range(std::span<const double> values, bool log, bool from_zero) {
  std::optional<double> lo, hi;
  for (const double v : values) {
    if (!std::isfinite(v) || (log && !(v > 0))) continue;
    lo = lo ? std::min(*lo, v) : v;
    hi = hi ? std::max(*hi, v) : v;
  }
  if (!lo) return std::nullopt;
  double a = *lo, b = *hi;
  if (log) {
    // On a log scale the margin is a factor of 1.15: 10 to 1000 becomes about 8.7 to 1150.
    // from_zero has no effect here, as a log axis cannot show zero.
    if (a < b) return std::pair{a / 1.15, b * 1.15};
    return std::pair{a / 10 / 1.15, a * 10 * 1.15};
  }
  if (from_zero) {
    a = std::min(a, 0.0);
    b = std::max(b, 0.0);
    if (!(b > a)) return std::pair{-1.0, 1.0};
    const double pad = 0.06 * (b - a);
    // An end that sits on zero gets no padding, so the axis ends exactly there: values 2 to 10
    // give 0 to 10.6, while -4 to 6 give -4.6 to 6.6.
    return std::pair{a == 0 ? 0.0 : a - pad, b == 0 ? 0.0 : b + pad};
  }
  if (b > a) {
    const double pad = 0.06 * (b - a);
    return std::pair{a - pad, b + pad};
  }
  // All usable values are equal here, so the range is widened by a tenth of the value, 50 giving
  // 45 to 55, or by 1 around zero. make_plot would refuse an empty range.
  const double d = a == 0 ? 1.0 : 0.1 * std::fabs(a);
  return std::pair{a - d, b + d};
}

std::vector<double> linear_ticks(double min, double max) {
  const double span = max - min;
  if (!(span > 0) || !std::isfinite(span)) return {min};
  // Aims at about five intervals, with a step of 1, 2, 5 or 10 times a power of ten. For 17 to 73
  // the raw step is 11.2, so r is 1.12, the step 10 and the ticks 20 to 70.
  const double raw = span / 5;
  const double m = std::pow(10.0, std::floor(std::log10(raw)));
  const double r = raw / m;
  const double nice = r < 1.5 ? 1 : r < 3 ? 2 : r < 7 ? 5 : 10;
  const double step = nice * m;
  std::vector<double> ticks;
  // The tolerance keeps a last tick that accumulated rounding pushed just past max, and a remnant
  // near zero is stored as 0. The cap of 14 ends the loop even when the step is too small to
  // change t.
  for (double t = std::ceil(min / step) * step; t <= max + 1e-9 * step && ticks.size() < 14; t += step)
    ticks.push_back(std::fabs(t) < 1e-9 * step ? 0.0 : t);
  return ticks;
}

std::vector<double> plot_axis_ticks(const PlotAxis& axis) {
  if (!axis.log) return linear_ticks(axis.min, axis.max);
  const int lo = decade(std::ceil(std::log10(axis.min)));
  const int hi = decade(std::floor(std::log10(axis.max)));
  std::vector<double> ticks;
  if (lo <= hi) {
    const long long count = static_cast<long long>(hi) - lo + 1;
    const int stride = count > 7 ? 2 : 1;
    for (long long k = lo; k <= hi; k += stride) ticks.push_back(std::pow(10.0, static_cast<double>(k)));
  }
  if (lo <= hi && ticks.size() >= 2) return ticks;
  ticks.clear();
  // With fewer than two powers of ten to show, ticks at 1, 2 and 5 times each power take over. One
  // decade more on each side reaches the partial decades at the ends: 30 to 400 gives 50, 100 and
  // 200. The wide integer keeps a saturated exponent from overflowing.
  const long long from = static_cast<long long>(lo) - 1;
  const long long to = static_cast<long long>(hi) + 1;
  for (long long k = from; k <= to && ticks.size() < 64; ++k)
    for (const double m : {1.0, 2.0, 5.0}) {
      const double t = m * std::pow(10.0, static_cast<double>(k));
      if (t >= axis.min && t <= axis.max) ticks.push_back(t);
    }
  return ticks;
}

// [2] Axes, curves and marks ------------------------------------------------------------------

namespace {

std::string escape_in_order(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string num(double v) { return tq::svg_num(v); }

}  // namespace

// Call this before drawing the curves of the same plot: SVG paints in document order, so later
// grid lines would cover them. It also defines the clip path that the curves name.
void draw_plot_axes(const SubjectPlot& plot, FigureCanvas& canvas, std::string_view x_title,
                    std::string_view y_title) {
  const PlotRect& r = plot.rect;
  for (const double t : plot_axis_ticks(plot.x)) {
    const double px = plot.map_x(t);
    canvas.body += "<line class=\"tqp-g\" x1=\"" + num(px) + "\" y1=\"" + num(r.top) + "\" x2=\"" + num(px) +
                   "\" y2=\"" + num(r.bottom) + "\"/>";
    tq::svg_text(canvas, px, r.bottom + 18, "middle", "tqp-t", sig4(t));
  }
  for (const double t : plot_axis_ticks(plot.y)) {
    const double py = plot.map_y(t);
    canvas.body += "<line class=\"tqp-g\" x1=\"" + num(r.left) + "\" y1=\"" + num(py) + "\" x2=\"" + num(r.right) +
                   "\" y2=\"" + num(py) + "\"/>";
    tq::svg_text(canvas, r.left - 6, py + 5, "end", "tqp-t", sig4(t));
  }
  const std::string box = "x=\"" + num(r.left) + "\" y=\"" + num(r.top) + "\" width=\"" + num(r.right - r.left) +
                          "\" height=\"" + num(r.bottom - r.top) + "\"/>";
  canvas.body += "<rect class=\"tqp-f\" " + box;
  canvas.body += "<clipPath id=\"" + plot.clip_id + "\"><rect " + box + "</clipPath>";
  // Titles are shortened by words to the room they have, the unit kept whole.
  constexpr double kMargin = 4;
  if (!x_title.empty())
    tq::svg_text(canvas, (r.left + r.right) / 2, r.bottom + 40, "middle", "tqp-l",
                 tq::fit_text("tqp-l", x_title, canvas.width - 2 * kMargin));
  if (!y_title.empty()) {
    const double centre = (r.top + r.bottom) / 2;
    // The title is rotated, so its length runs along the height. Its room is twice the shorter way
    // from the panel's centre to a canvas edge, less the margin: centre 130 on height 300 leaves 2
    // * 126 = 252.
    const double room = 2 * std::min(centre - kMargin, canvas.height - kMargin - centre);
    // The title stands 58 left of the panel, but at no less than x = 16. Escaping comes after
    // fitting, so that shortening cannot cut an entity apart.
    canvas.body += "<text class=\"tqp-l\" transform=\"translate(" + num(std::max(r.left - 58, 16.0)) + "," +
                   num(centre) + ") rotate(-90)\" text-anchor=\"middle\">" +
                   escape_in_order(tq::fit_text("tqp-l", y_title, room)) + "</text>";
  }
}

std::string plot_path_data(const SubjectPlot& plot, std::span<const FigPoint> points) {
  std::string d;
  bool drawing = false;
  for (const FigPoint& p : points) {
    // A point that cannot be drawn lifts the pen, so the next good one starts a new run instead of
    // being joined across the gap. Points outside the axis range stay in and are left to clipping.
    const bool drawable = std::isfinite(p.x) && std::isfinite(p.y) && (!plot.x.log || p.x > 0) &&
                          (!plot.y.log || p.y > 0);
    if (!drawable) {
      drawing = false;
      continue;
    }
    d += drawing ? "L" : "M";
    d += num(plot.map_x(p.x)) + "," + num(plot.map_y(p.y)) + " ";
    drawing = true;
  }
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return d;
}

void draw_plot_curve(const SubjectPlot& plot, FigureCanvas& canvas, std::span<const FigPoint> points,
                     std::string_view css_class) {
  const std::string d = plot_path_data(plot, points);
  if (d.empty()) return;
  canvas.body += "<path class=\"" + std::string(css_class) + "\" clip-path=\"url(#" + plot.clip_id + ")\" d=\"" +
                 d + "\"/>";
}

void draw_plot_dashed_curve(const SubjectPlot& plot, FigureCanvas& canvas, std::span<const FigPoint> points) {
  const std::string d = plot_path_data(plot, points);
  if (d.empty()) return;
  canvas.body += "<path class=\"tqp-c4\" stroke-dasharray=\"5 4\" clip-path=\"url(#" + plot.clip_id + ")\" d=\"" +
                 d + "\"/>";
}

void draw_plot_area(const SubjectPlot& plot, FigureCanvas& canvas, std::span<const FigPoint> points) {
  const std::string d = plot_path_data(plot, points);
  if (d.empty()) return;
  canvas.body += "<path class=\"tqp-s\" style=\"stroke:none\" clip-path=\"url(#" + plot.clip_id + ")\" d=\"" + d +
                 " Z\"/>";
}

// Draws just an arrowhead, centred on the middle of the segment. Between canvas points (0,0) and
// (100,0) the tip is at 55, the base at 45, and the corners lie 4.5 to each side.
void draw_plot_arrow(const SubjectPlot& plot, FigureCanvas& canvas, FigPoint from, FigPoint to) {
  const FigPoint p1 = plot.map(from), p2 = plot.map(to);
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0.5)) return;
  const double ux = dx / length, uy = dy / length;
  const double tx = (p1.x + p2.x) / 2 + 5 * ux, ty = (p1.y + p2.y) / 2 + 5 * uy;
  const double bx = tx - 10 * ux, by = ty - 10 * uy;
  const double nx = -uy * 4.5, ny = ux * 4.5;
  canvas.body += "<path class=\"tqp-kd\" d=\"M" + num(tx) + "," + num(ty) + " L" + num(bx + nx) + "," +
                 num(by + ny) + " L" + num(bx - nx) + "," + num(by - ny) + " Z\"/>";
}

FigureCanvas canvas_of_height(double height) {
  FigureCanvas canvas;
  canvas.height = height;
  return canvas;
}

void polyline(std::string& body, std::initializer_list<FigPoint> points) {
  tq::path_data(body, std::span<const FigPoint>(points.begin(), points.size()));
}

void draw_plot_dot(const SubjectPlot& plot, FigureCanvas& canvas, FigPoint point) {
  const FigPoint p = plot.map(point);
  // Drops a point with no place on the plot, such as zero on a log axis. Dots are not clipped, so
  // one beyond the range would appear outside the frame.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  tq::svg_dot(canvas.body, p.x, p.y);
}

void draw_plot_marker(const SubjectPlot& plot, FigureCanvas& canvas, FigPoint point) {
  const FigPoint p = plot.map(point);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  const std::string centre = "cx=\"" + num(p.x) + "\" cy=\"" + num(p.y) + "\"";
  canvas.body += "<circle class=\"tqp-k\" " + centre + " r=\"7\"/><circle class=\"tqp-m\" " + centre + " r=\"4\"/>";
}

void draw_plot_label(const SubjectPlot& plot, FigureCanvas& canvas, FigPoint point, double dx, double dy,
                     std::string_view css_class, std::string_view text) {
  const FigPoint p = plot.map(point);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  // The sign of dx picks the anchor so that the text runs away from the point: 8 starts it 8 to
  // the right, -8 ends it 8 to the left.
  tq::svg_text(canvas, p.x + dx, p.y + dy, dx >= 0 ? "start" : "end", css_class, text);
}

// [3] Texts of values and symbols -------------------------------------------------------------

std::string sig4(double value) { return tq::format_significant(value, 4); }

std::string format_quantity(double value, std::string_view unit) { return tq::unit_display_text(value, unit); }

std::string format_temperature(double kelvin, bool celsius) {
  if (!celsius) return sig4(kelvin) + " K";
  double c = kelvin - 273.15;
  if (std::fabs(c) < 1e-12 * std::fabs(kelvin)) c = 0;
  return sig4(c) + " \u00B0C";
}

// The first entry with this name decides, judged by the letters of its text: "25 C" counts as
// Celsius, "300 K" does not. A number or a missing symbol gives false.
bool input_is_celsius(const SolveInputs& inputs, std::string_view symbol) {
  for (const auto& [name, value] : inputs) {
    if (name != symbol) continue;
    const std::string* text = std::get_if<std::string>(&value.v);
    if (!text) {
      if (const tq::json::Value* raw = std::get_if<tq::json::Value>(&value.v)) text = raw->as_string();
    }
    return text && text->find('C') != std::string::npos && text->find('K') == std::string::npos;
  }
  return false;
}

// Goes from key to symbol to kind to unit, trying relations before procedures. The loops do not
// stop at a match, so an output overrides an input of the same symbol. An unknown kind, or one
// with unit 1, gives an empty text.
std::string symbol_unit(const FigureContext& context, std::string_view key, std::string_view symbol) {
  const tq::Pack& pack = context.model->pack;
  std::string_view kind;
  if (const tq::Relation* relation = tq::find_capability_record(pack.relations, key)) {
    for (const tq::RelationSymbol& s : relation->symbols)
      if (s.name == symbol) kind = s.kind;
  } else if (const tq::Procedure* procedure = tq::find_capability_record(pack.procedures, key)) {
    for (const tq::ProcedureInput& input : procedure->inputs)
      if (input.symbol == symbol) kind = input.kind;
    for (const tq::ProcedureOutput& output : procedure->outputs)
      if (output.symbol == symbol) kind = output.kind;
  }
  if (kind.empty()) return {};
  const auto found = pack.kinds.find(kind);
  if (found == pack.kinds.end() || found->second.unit == "1") return {};
  return found->second.unit;
}

std::string format_symbol_value(const FigureContext& context, std::string_view symbol, double value) {
  return format_quantity(value, symbol_unit(context, context.key, symbol));
}

std::string join_texts(std::span<const std::string> texts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += separator;
    out += texts[i];
  }
  return out;
}

std::vector<double> point_ordinates(std::span<const FigPoint> points) {
  std::vector<double> out;
  out.reserve(points.size());
  for (const FigPoint& p : points) out.push_back(p.y);
  return out;
}

std::string capability_title(const FigureContext& context) {
  const tq::Pack& pack = context.model->pack;
  if (const tq::Relation* relation = tq::find_capability_record(pack.relations, context.key)) return relation->name;
  if (const tq::Procedure* procedure = tq::find_capability_record(pack.procedures, context.key))
    return procedure->name;
  std::string title = context.key;
  std::replace(title.begin(), title.end(), '_', ' ');
  return title;
}

// Unlike in symbol_unit, the first match counts, and inputs go before outputs. The symbol itself
// stands in when no description is found.
std::string symbol_description(const tq::Pack& pack, std::string_view key, std::string_view symbol) {
  std::string found;
  if (const tq::Relation* relation = tq::find_capability_record(pack.relations, key)) {
    for (const tq::RelationSymbol& s : relation->symbols)
      if (s.name == symbol) {
        found = s.desc;
        break;
      }
  } else if (const tq::Procedure* procedure = tq::find_capability_record(pack.procedures, key)) {
    for (const tq::ProcedureInput& input : procedure->inputs)
      if (input.symbol == symbol && found.empty()) found = input.meaning;
    if (found.empty())
      for (const tq::ProcedureOutput& output : procedure->outputs)
        if (output.symbol == symbol && found.empty()) found = output.meaning;
  }
  return found.empty() ? std::string(symbol) : found;
}

namespace {

std::size_t chars(std::string_view text) { return tq::text::count_code_points(text); }

void drop_suffix_once(std::string& text, std::string_view suffix) {
  if (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
    text.erase(text.size() - suffix.size());
}

}  // namespace

std::string axis_title(const FigureContext& context, std::string_view symbol) {
  const std::string unit = symbol_unit(context, context.key, symbol);
  std::string d = symbol_description(context.model->pack, context.key, symbol);
  if (const std::size_t cut = d.find(" ("); cut != std::string::npos) d.erase(cut);
  // Drops words from the end until description, symbol and unit total at most 30 code points; a
  // single word stays whole. "Mean speed of the flow at the inlet" with v and m/s totals 39:
  // "inlet" goes, then the loose "the" and "at", in that order of the tails, leaving 26.
  while (chars(d) + chars(symbol) + chars(unit) >= 31) {
    const std::size_t blank = d.rfind(' ');
    if (blank == std::string::npos) break;
    d.erase(blank);
    for (const std::string_view tail : {" of", " the", " at", " a", " per", " based", " on"}) {
      drop_suffix_once(d, tail);
    }
  }
  std::string title = d + " " + std::string(symbol);
  if (!unit.empty()) title += " (" + unit + ")";
  return title;
}

// [4] States of the thermodynamic figures -----------------------------------------------------

FigPoint cycle_point_pv(const CycleState& state) { return {state.volume * 1000, state.pressure / 1000}; }
// Entropy and temperature go in unscaled, unlike the P-V point, where volume is multiplied and
// pressure divided by 1000.
FigPoint cycle_point_ts(const CycleState& state) { return {state.entropy, state.temperature}; }

}  // namespace tf
