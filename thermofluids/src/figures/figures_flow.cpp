// Flow and correlation charts of the thermofluids figures: the two-input maps of formula
// capabilities (every cell one run of the model) and the Moody and friction-factor charts, whose
// curves are the model's own friction-factor capabilities evaluated over Reynolds-number grids.
#include <algorithm>
#include <cmath>

#include "figures.h"
#include "text.h"

namespace tf {

using tq::Figure;
using tq::FigureContext;

// [1] Two-input maps --------------------------------------------------------------------------

namespace {

// A full map costs 21 x 15 = 315 runs, which field_chart checks against the budget before it
// starts. The map's caption spells out 21 x 15 as text, so it has to change together with these.
constexpr std::size_t kColumns = 21;  // first input, horizontal
constexpr std::size_t kRows = 15;     // second input, vertical
constexpr std::size_t kCells = kColumns * kRows;

// Needs n of at least 2, since the fraction divides by n - 1. Logarithmic spacing is used when it
// is asked for and both ends are positive; otherwise the steps are even. From 1 to 100 the middle
// of 21 values is 10 with logarithmic spacing and 50.5 without.
std::vector<double> sweep_grid(const SweepInput& input, std::size_t n) {
  std::vector<double> grid(n);
  const bool geometric = input.log && input.lower > 0 && input.upper > 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double f = static_cast<double>(i) / static_cast<double>(n - 1);
    grid[i] = geometric ? input.lower * std::pow(input.upper / input.lower, f)
                        : input.lower + (input.upper - input.lower) * f;
  }
  // Rounding in the power or the sum can miss the end by a hair, so the last value is set to it
  // exactly.
  grid[n - 1] = input.upper;
  return grid;
}

// The chart axis over a grid, widened where its ends could not be drawn.
tq::ChartAxis map_axis(const std::vector<double>& grid, bool log, double pixel_start, double pixel_end) {
  double lo = grid.front(), hi = grid.back();
  if (log) {
    // A logarithmic axis cannot start at or below zero, so it then starts a decade under its end.
    // The comparisons are negated so that a NaN takes the same branch.
    if (!(lo > 0)) lo = hi / 10;
    if (!(hi > lo)) hi = 10 * lo;
  } else if (!(lo < hi) || !std::isfinite(hi - lo)) {
    // An axis with both ends at 5 becomes 4.5 to 5.5, and one with both ends at 0 becomes -1 to 1,
    // so there is a width to map onto pixels.
    const double widen = lo == 0 ? 1 : 0.1 * std::fabs(lo);
    lo -= widen;
    hi += widen;
  }
  return tq::ChartAxis{lo, hi, pixel_start, pixel_end, log};
}

// The cell's extent along one axis: halfway to its neighbours, the outer cells ending at the grid.
std::pair<double, double> cell_extent(const std::vector<double>& grid, std::size_t i, bool log) {
  // On a logarithmic axis the middle is the geometric mean: 10 and 1000 meet at 100, which is
  // halfway in pixels. Neighbours get their shared edge from the same two values, so the cells
  // join without a gap, and the first and last are about half as wide.
  const auto mid = [log](double a, double b) { return log ? std::sqrt(a * b) : (a + b) / 2; };
  const double from = i == 0 ? grid[0] : mid(grid[i - 1], grid[i]);
  const double to = i + 1 == grid.size() ? grid[i] : mid(grid[i], grid[i + 1]);
  return {from, to};
}

// Iso values: the round ticks strictly inside the cell range, thinned to at most five.
std::vector<double> iso_values(double lo, double hi) {
  if (!(hi > lo)) return {};
  std::vector<double> inner;
  for (const double t : linear_ticks(lo, hi))
    if (t > lo && t < hi) inner.push_back(t);
  // Each pass keeps every second tick, starting with the second: 12 ticks become 6 and then 3,
  // while 11 become 5. Evenly spaced ticks stay evenly spaced.
  while (inner.size() > 5) {
    std::vector<double> kept;
    for (std::size_t i = 1; i < inner.size(); i += 2) kept.push_back(inner[i]);
    inner = std::move(kept);
  }
  return inner;
}

struct IsoLine {
  std::string path;
  std::optional<FigPoint> anchor;  // the rightmost crossing
};

// Walks the squares formed by four neighbouring grid points, finds where the value t crosses each
// square's edges and joins the crossings within the square. The line is thus a set of short
// separate segments in column order. The grids and cells must have the kColumns x kRows layout of
// field_chart.
IsoLine trace_iso_line(double t, const std::vector<std::vector<std::optional<double>>>& cells,
                       const tq::ChartAxis& x_axis, const tq::ChartAxis& z_axis, const std::vector<double>& xs,
                       const std::vector<double>& zs) {
  IsoLine line;
  for (std::size_t i = 0; i + 1 < kColumns; ++i)
    for (std::size_t j = 0; j + 1 < kRows; ++j) {
      const std::size_t ci[4] = {i, i + 1, i + 1, i};
      const std::size_t cj[4] = {j, j, j + 1, j + 1};
      double v[4];
      FigPoint p[4];
      bool complete = true;
      for (int k = 0; k < 4; ++k) {
        const std::optional<double>& cell = cells[ci[k]][cj[k]];
        // A square with a corner that gave no number is skipped, which leaves a gap in the line
        // instead of an invented value.
        if (!cell) {
          complete = false;
          break;
        }
        v[k] = *cell;
        p[k] = {tq::axis_pixel(x_axis, xs[ci[k]]), tq::axis_pixel(z_axis, zs[cj[k]])};
      }
      if (!complete) continue;
      std::vector<FigPoint> crossings;
      for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        const double a = v[k], b = v[n];
        // A corner exactly at t counts as not below it. Each corner is thus on one definite side,
        // and going round the square the side changes an even number of times, giving 0, 2 or 4
        // crossings.
        if (a == b || ((a < t) == (b < t))) continue;
        // The share of the way along the edge: with a = 2, b = 6 and t = 3 the crossing lies a
        // quarter of the way. It is applied to pixels, so logarithmic axes need no special case.
        const double f = (t - a) / (b - a);
        crossings.push_back({p[k].x + f * (p[n].x - p[k].x), p[k].y + f * (p[n].y - p[k].y)});
      }
      // Four crossings, where high and low corners alternate, give two segments: the first edge's
      // crossing joins the second's, and the third's joins the fourth's.
      for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
        const FigPoint& a = crossings[k];
        const FigPoint& b = crossings[k + 1];
        line.path += "M" + tq::svg_num(a.x) + "," + tq::svg_num(a.y) + " L" + tq::svg_num(b.x) + "," + tq::svg_num(b.y) + " ";
        for (const FigPoint& c : {a, b})
          if (!line.anchor || c.x > line.anchor->x) line.anchor = c;
      }
    }
  while (!line.path.empty() && line.path.back() == ' ') line.path.pop_back();
  return line;
}

std::string description_head(const tq::Pack& pack, std::string_view key, std::string_view symbol) {
  std::string d = symbol_description(pack, key, symbol);
  if (const std::size_t cut = d.find(" ("); cut != std::string::npos) d.erase(cut);
  return d;
}

// The range swept around a stated value: a temperature from half to one and a half times its
// Celsius value (20 K either side near 0 °C), anything else from half to one and a half times it.
std::pair<double, double> sweep_range(const FigureContext& context, std::string_view symbol, double v) {
  if (symbol_unit(context, context.key, symbol) == "K") {
    // Halving a temperature in kelvin would lead far from the stated one, so the Celsius value is
    // scaled: 353.15 K is 80 °C and gives 40 to 120 °C. At 2 °C or colder, scaling would nearly
    // close or even reverse the range, and the fixed 20 K applies instead.
    const double c = v - 273.15;
    if (c > 2) return {0.5 * c + 273.15, 1.5 * c + 273.15};
    return {v - 20, v + 20};
  }
  // The factors swap for a negative value to keep the lower end first: -10 gives -15 to -5.
  return v > 0 ? std::pair{0.5 * v, 1.5 * v} : std::pair{1.5 * v, 0.5 * v};
}

}  // namespace

std::optional<Figure> sweep_chart(FigureContext& context, std::string_view output, std::string_view first,
                                  std::string_view second) {
  const std::optional<double> x0 = answer_value(context, first);
  const std::optional<double> z0 = answer_value(context, second);
  // Half of zero and one and a half times zero are both zero, so a zero input has no range to
  // sweep.
  if (!x0 || !z0 || *x0 == 0 || *z0 == 0) return std::nullopt;
  const auto [x_lo, x_hi] = sweep_range(context, first, *x0);
  const auto [z_lo, z_hi] = sweep_range(context, second, *z0);
  return field_chart(context, output, SweepInput{std::string(first), x_lo, x_hi, false},
                     SweepInput{std::string(second), z_lo, z_hi, false});
}

// Runs every cell first and draws afterwards, because the shading of each cell depends on the
// lowest and highest value of the whole map. There is no figure if the answer lacks one of the
// three values, the budget cannot cover the grid or too few cells give a number.
std::optional<Figure> field_chart(FigureContext& context, std::string_view output, const SweepInput& first,
                                  const SweepInput& second) {
  const std::optional<double> x0 = answer_value(context, first.symbol);
  const std::optional<double> z0 = answer_value(context, second.symbol);
  const std::optional<double> y0 = answer_value(context, output);
  if (!x0 || !z0 || !y0) return std::nullopt;
  const std::vector<double> xs = sweep_grid(first, kColumns);
  const std::vector<double> zs = sweep_grid(second, kRows);
  // A map is drawn over its whole grid or not at all.
  if (evaluations_left(context) < kCells) return std::nullopt;

  // Indexed by column and then row, the order in which trace_iso_line reads them. A cell without a
  // number stays empty and is neither shaded nor used for iso-lines.
  std::vector<std::vector<std::optional<double>>> cells(kColumns, std::vector<std::optional<double>>(kRows));
  std::size_t numbered = 0;
  std::optional<double> lo, hi;
  for (std::size_t i = 0; i < kColumns; ++i)
    for (std::size_t j = 0; j < kRows; ++j) {
      cells[i][j] = eval_with_overrides(context, {{first.symbol, xs[i]}, {second.symbol, zs[j]}});
      if (!cells[i][j]) continue;
      ++numbered;
      lo = lo ? std::min(*lo, *cells[i][j]) : *cells[i][j];
      hi = hi ? std::max(*hi, *cells[i][j]) : *cells[i][j];
    }
  // At least 158 of the 315 cells must have a number: 157 x 2 = 314 is under 316 and gives no map.
  // This also guarantees that lo and hi are set before they are read below.
  if (numbered * 2 < kCells + 1) return std::nullopt;

  double vmin = *lo;
  const double vmax = *hi;
  // A minimum that is tiny beside the maximum, such as 1e-15 against 1, is shown as 0 in the
  // legend. The iso-lines still use the unrounded range.
  if (std::fabs(vmin) < 1e-12 * std::fabs(vmax)) vmin = 0;
  const tq::ChartAxis x_axis = map_axis(xs, first.log, 96, 504);
  // The pixels run from 278 up to 44 because y grows downward in SVG and larger values belong at
  // the top.
  const tq::ChartAxis z_axis = map_axis(zs, second.log, 278, 44);

  FigureCanvas canvas{"", tq::kFigureWidth, 340};
  std::string& body = canvas.body;
  for (std::size_t i = 0; i < kColumns; ++i) {
    const auto [x_from, x_to] = cell_extent(xs, i, first.log);
    const double left = tq::axis_pixel(x_axis, x_from), right = tq::axis_pixel(x_axis, x_to);
    for (std::size_t j = 0; j < kRows; ++j) {
      if (!cells[i][j]) continue;
      const auto [z_from, z_to] = cell_extent(zs, j, second.log);
      const double bottom = tq::axis_pixel(z_axis, z_from), top = tq::axis_pixel(z_axis, z_to);
      // The lowest cell still gets 0.08, so it differs from an empty one; the highest gets 0.9 and
      // a value midway 0.49. A map without a range is shaded evenly at 0.5, which also avoids
      // dividing by zero.
      const double opacity = vmax > vmin ? 0.08 + 0.82 * (*cells[i][j] - vmin) / (vmax - vmin) : 0.5;
      body += "<rect class=\"tqp-hp\" x=\"" + tq::svg_num(left) + "\" y=\"" + tq::svg_num(top) + "\" width=\"" +
              tq::svg_num(std::fabs(right - left) + 0.6) + "\" height=\"" + tq::svg_num(std::fabs(bottom - top) + 0.6) +
              "\" fill-opacity=\"" + tq::svg_fixed(opacity, 2) + "\"/>";
    }
  }

  const std::string y_unit = symbol_unit(context, context.key, output);
  tq::draw_axes(body, x_axis, z_axis, axis_title(context, first.symbol), axis_title(context, second.symbol),
                std::string(output) + " = " + format_quantity(*y0, y_unit));
  const std::string centre = "cx=\"" + tq::svg_num(tq::axis_pixel(x_axis, *x0)) + "\" cy=\"" +
                             tq::svg_num(tq::axis_pixel(z_axis, *z0)) + "\"";
  body += "<circle class=\"tqp-k\" " + centre + " r=\"8\"/><circle class=\"tqp-m\" " + centre + " r=\"4\"/>";
  body += "<text class=\"tqp-lt\" x=\"504\" y=\"37\" text-anchor=\"end\">" +
          tq::xml_escape("light " + sig4(vmin) + " to dark " + sig4(vmax)) + "</text>";

  std::vector<std::string> drawn_isos;
  for (const double t : iso_values(*lo, *hi)) {
    const IsoLine line = trace_iso_line(t, cells, x_axis, z_axis, xs, zs);
    // The caption lists the values in drawn_isos, so a line that could not be traced has to stay
    // out of both.
    if (line.path.empty() || !line.anchor) continue;
    body += "<path class=\"tqp-k\" style=\"stroke-width:1.2;opacity:0.8\" d=\"" + line.path + "\"/>";
    const std::string label = sig4(t);
    const double label_width = 7.2 * static_cast<double>(tq::text::count_code_points(label));
    // The label ends at the given x, so its own width is added to the left edge: four characters
    // need x of at least 96 + 28.8 = 124.8. The limits 500, 58 and 274 hold it inside the frame on
    // the other sides.
    tq::svg_text(canvas, std::max(96 + label_width, std::min(line.anchor->x - 4, 500.0)),
                 std::min(274.0, std::max(58.0, line.anchor->y - 4)), "end", "tqp-lt", label);
    drawn_isos.push_back(format_quantity(t, y_unit));
  }

  const tq::Pack& pack = context.model->pack;
  const std::string title = capability_title(context) + ": " + description_head(pack, context.key, output) +
                            " over " + symbol_description(pack, context.key, first.symbol) + " and " +
                            symbol_description(pack, context.key, second.symbol);
  const std::string x_unit = symbol_unit(context, context.key, first.symbol);
  const std::string z_unit = symbol_unit(context, context.key, second.symbol);
  const char* axis_note = first.log && second.log ? " (logarithmic axes)"
                          : first.log             ? " (logarithmic horizontal axis)"
                          : second.log            ? " (logarithmic vertical axis)"
                                                  : "";
  const std::string iso_sentence =
      drawn_isos.empty() ? "" : " Iso-lines at " + std::string(output) + " = " + join_texts(drawn_isos, ", ") + ".";
  const std::string caption =
      std::string(output) + " (" + symbol_description(pack, context.key, output) + ") over " + first.symbol +
      " from " + format_quantity(first.lower, x_unit) + " to " + format_quantity(first.upper, x_unit) + " and " +
      second.symbol + " from " + format_quantity(second.lower, z_unit) + " to " +
      format_quantity(second.upper, z_unit) + axis_note + ": each of the 21 x 15 cells is one run of the model, " +
      "shaded by its value." + iso_sentence + " Marked: the given point, " + first.symbol + " = " +
      format_quantity(*x0, x_unit) + ", " + second.symbol + " = " + format_quantity(*z0, z_unit) + ", where " +
      std::string(output) + " = " + format_quantity(*y0, y_unit) + ".";
  return tq::make_figure(context, "field", title, caption, body, 340);
}

// [2] Moody and friction-factor charts --------------------------------------------------------

namespace {

struct ReynoldsGrid {
  std::size_t n;
  double from;
  double to;
};
// The chart captions repeat several of these counts and limits as plain text, such as 30 Reynolds
// numbers from 4000 to 1e+08, so a change here has to be made there too.
constexpr ReynoldsGrid kColebrookGrid{30, 4000, 1e8};
constexpr ReynoldsGrid kExplicitGrid{28, 5000, 1e8};
constexpr ReynoldsGrid kMoodyLaminarGrid{8, 600, 2300};
constexpr ReynoldsGrid kSmoothLaminarGrid{12, 400, 2300};
constexpr ReynoldsGrid kBlasiusGrid{14, 4000, 1e5};
constexpr ReynoldsGrid kSmoothColebrookGrid{14, 4000, 1e6};

std::vector<double> reynolds_values(const ReynoldsGrid& grid) {
  return tq::sample_grid(grid.from, grid.to, grid.n, true);
}

struct RoughnessCurve {
  double roughness = 0;
  std::vector<FigPoint> points;
};

bool near_roughness(double r, double operating, double tolerance) { return std::fabs(r - operating) <= tolerance; }

// The roughness list with the operating roughness added unless an entry already stands for it.
std::vector<double> with_operating(std::vector<double> list, double operating, double tolerance) {
  // The list must be in ascending order for upper_bound to find the right place. An operating
  // value of 0.002 goes between 0.001 and 0.01; one within the tolerance of 0.001 adds nothing,
  // and the listed value stands for it.
  const bool present =
      std::any_of(list.begin(), list.end(), [&](double r) { return near_roughness(r, operating, tolerance); });
  if (!present) list.insert(std::upper_bound(list.begin(), list.end(), operating), operating);
  return list;
}

// Points (Re, value) of one capability over a grid, keeping those that give a number. A grid point
// that the capability's range leaves out by a hair (a strict limit at the grid's end, such as the
// laminar line's Re < 2300) is moved toward its neighbour in the grid so that the curve reaches
// the end of its range; a point further out is not run at all.
template <class Evaluate>
std::vector<FigPoint> curve_over(FigureContext& context, std::string_view key, const std::vector<double>& res,
                                 const NumberInputs& fixed, Evaluate&& evaluate) {
  std::vector<FigPoint> points;
  for (std::size_t i = 0; i < res.size(); ++i) {
    // Re is appended last and has to stay last, as the plotted x is read from the back of the
    // list. That x is the value actually run, which may be the moved one. The fixed inputs must
    // not contain Re themselves.
    NumberInputs inputs = fixed;
    inputs.emplace_back("Re", res[i]);
    // The first point can move toward the second, and each other point toward the one before it. A
    // grid of a single point is its own target, so that point does not move.
    const double neighbour = res.size() < 2 ? res[i] : res[i == 0 ? 1 : i - 1];
    const std::optional<NumberInputs> inside = inside_range(context, key, std::move(inputs), "Re", neighbour);
    if (!inside) continue;
    if (const std::optional<double> f = evaluate(*inside)) points.push_back({inside->back().second, *f});
  }
  return points;
}

std::vector<FigPoint> capability_curve(FigureContext& context, std::string_view key, const std::vector<double>& res,
                                       std::optional<double> roughness) {
  NumberInputs fixed;
  // No roughness leaves eD out altogether, for formulas that take Re alone; a roughness of 0.0 is
  // passed on and stands for a smooth pipe.
  if (roughness) fixed.emplace_back("eD", *roughness);
  return curve_over(context, key, res, fixed,
                    [&](const NumberInputs& inputs) { return eval_capability_at(context, key, inputs); });
}

}  // namespace

std::vector<FigPoint> laminar_line_points(FigureContext& context, const std::vector<double>& reynolds) {
  return capability_curve(context, "laminar_friction_factor", reynolds, std::nullopt);
}

std::string roughness_label(double r) { return r == 0 ? "smooth" : "\u03B5/D = " + sig4(r); }

std::vector<std::string> format_each_value(std::span<const double> values) {
  std::vector<std::string> out;
  for (const double v : values) out.push_back(sig4(v));
  return out;
}

namespace {

// The few curves that the turbulent chart names: smooth, 0.001, 0.05 and the operating one.
std::vector<tq::NamedPoints> labelled_curves(const std::vector<RoughnessCurve>& curves, double operating,
                                             std::size_t count) {
  std::vector<tq::NamedPoints> out;
  // The fixed roughnesses are compared exactly, which works because the caller's list is written
  // with the same literals. An operating 0.002 gives smooth, 0.001, 0.002 and 0.05, just the four
  // that the caller allows.
  const double tolerance = 1e-6 * operating + 1e-12;
  for (const RoughnessCurve& c : curves) {
    if (out.size() >= count) break;
    const double r = c.roughness;
    if (r == 0.05 || r == 0.001 || r == 0 || near_roughness(r, operating, tolerance))
      out.push_back({roughness_label(r), c.points});
  }
  return out;
}

}  // namespace

// Draws the curves, their end labels and the marked point on log-log axes fitted to all of them.
// Returns nothing when the ranges or the plot cannot be made; a curve without a finite point gets
// no label.
std::optional<ChartBody> moody_chart_svg(const std::vector<MoodyCurve>& curves, double re, double f,
                                      std::string_view point_label, std::string_view heading, double height) {
  std::vector<double> xs, ys;
  for (const MoodyCurve& c : curves)
    for (const FigPoint& p : c.points) {
      xs.push_back(p.x);
      ys.push_back(p.y);
    }
  // Including the operating point in the ranges keeps its marker on the chart even where no curve
  // reaches.
  xs.push_back(re);
  ys.push_back(f);
  const auto x_range = plot_range(xs, true, false);
  const auto y_range = plot_range(ys, true, false);
  if (!x_range || !y_range) return std::nullopt;
  for (const auto& [lo, hi] : {*x_range, *y_range})
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi)) return std::nullopt;
  const std::optional<SubjectPlot> plot =
      make_plot("m", PlotRect{80, 44, 430, height - 62}, PlotAxis{x_range->first, x_range->second, true},
                PlotAxis{y_range->first, y_range->second, true});
  if (!plot) return std::nullopt;

  FigureCanvas canvas{"", tq::kFigureWidth, height};
  draw_plot_axes(*plot, canvas, "Reynolds number Re", "Darcy friction factor f");
  std::vector<double> placed;
  for (const MoodyCurve& c : curves) {
    draw_plot_curve(*plot, canvas, c.points, c.highlighted ? "tqp-c" : "tqp-c4");
    const auto last = std::find_if(c.points.rbegin(), c.points.rend(),
                                   [](const FigPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    if (last == c.points.rend()) continue;
    const double x = plot->map_x(last->x) + 5;
    double y = plot->map_y(last->y) + 4;
    // Moves the label down in steps of 13 pixels until a whole pass finds no earlier label closer
    // than that. With labels at 100 and 113, a new one at 105 goes to 118 and then to 131. The
    // pass is repeated because a move may clash with a label already checked. Earlier labels stay
    // put, so the curve order decides which one moves.
    for (bool moved = true; moved;) {
      moved = false;
      for (const double other : placed)
        if (std::fabs(other - y) < 13) {
          y += 13;
          moved = true;
        }
    }
    placed.push_back(y);
    tq::svg_text(canvas, x, y, "start", c.highlighted ? "tqp-vt" : "tqp-lt", c.label);
  }
  draw_plot_marker(*plot, canvas, {re, f});
  const double px = plot->map_x(re), py = plot->map_y(f);
  if (std::isfinite(px) && std::isfinite(py)) tq::svg_text(canvas, px + 10, py - 10, "start", "tqp-mt", point_label);
  tq::svg_text(canvas, 80, 20, "start", "tqp-mt", heading);
  return ChartBody{std::move(canvas.body), height};
}

// Sweeps the Colebrook formula once and draws two figures from the same curves. With the operating
// roughness added there are up to 6 curves of 30 points, so up to 180 runs, and 8 more for the
// laminar line. Both figures are empty if an answer value is missing or no curve has two points;
// the second can also be missing alone.
std::pair<std::optional<Figure>, std::optional<Figure>> draw_colebrook_charts(FigureContext& context) {
  double re = 0, ed = 0, f = 0;
  if (!read_answer_values(context, {{"Re", re}, {"eD", ed}, {"f", f}})) return {};
  // The absolute part keeps the tolerance above zero for a smooth pipe, so a roughness of 1e-13 is
  // still taken as the listed 0.
  const double tolerance = 1e-6 * ed + 1e-12;
  const std::vector<double> roughnesses = with_operating({0, 0.0001, 0.001, 0.01, 0.05}, ed, tolerance);

  const std::vector<double> grid = reynolds_values(kColebrookGrid);
  std::vector<RoughnessCurve> curves;
  for (const double r : roughnesses) {
    std::vector<FigPoint> points = capability_curve(context, "colebrook_friction_factor", grid, r);
    if (points.size() >= 2) curves.push_back({r, std::move(points)});
  }
  if (curves.empty()) return {};
  const std::vector<FigPoint> laminar = laminar_line_points(context, reynolds_values(kMoodyLaminarGrid));

  std::pair<std::optional<Figure>, std::optional<Figure>> figures;
  const std::vector<tq::NamedPoints> series = labelled_curves(curves, ed, 4);
  const std::string turbulent_body =
      tq::line_chart_figure(series, "Reynolds number Re", "Darcy friction factor f", "f = " + sig4(f),
                            FigPoint{re, f}, "Re = " + sig4(re), true, false);
  figures.first = tq::make_figure(
      context, "chart", "Friction factor chart (Colebrook, turbulent flow)",
      "Darcy friction factor of turbulent pipe flow against Reynolds number (logarithmic axis) for " +
          std::to_string(series.size()) +
          " relative roughnesses from smooth to \u03B5/D = 0.05, each from the Colebrook equation solved by the "
          "model at up to 30 Reynolds numbers between 4000 and 1e+08. Marked: Re = " +
          sig4(re) + ", \u03B5/D = " + sig4(ed) + ", f = " + sig4(f) + ".",
      turbulent_body, 340);

  // The first chart names at most four curves; this one takes each curve that has two points or
  // more, and kept gathers their roughnesses so that the caption matches the drawing.
  std::vector<MoodyCurve> moody;
  std::vector<double> kept;
  for (const RoughnessCurve& c : curves) {
    moody.push_back({roughness_label(c.roughness), c.points, near_roughness(c.roughness, ed, tolerance)});
    kept.push_back(c.roughness);
  }
  if (laminar.size() >= 2) moody.push_back({"", laminar, false});
  if (const std::optional<ChartBody> chart = moody_chart_svg(moody, re, f, "f = " + sig4(f), "Moody chart (Colebrook)", 360))
    figures.second = tq::make_figure(
        context, "chart-2", "Moody chart with the operating point (Colebrook)",
        "Friction-factor (Moody) chart: the model's Colebrook friction factor at 30 Reynolds numbers from 4000 to "
        "1e+08 for relative roughnesses " +
            join_texts(format_each_value(kept), ", ") +
            " (labelled at the right), with its laminar 64/Re line below Re = 2300; log-log axes. Marked: Re = " +
            sig4(re) + ", \u03B5/D = " + sig4(ed) + ", f = " + sig4(f) + ".",
        chart->body, chart->height);
  return figures;
}

namespace {

// The roughness that draws the curve of relative roughness r. The operating curve takes the
// answer's own eps, which the formula's range holds, rather than r x D, which rounding can put
// past a limit (0.05 x 0.1 / 0.1 > 0.05). Another r x D on a limit of the range is moved a hair
// toward the answer's eps; an r outside the range draws no curve.
std::optional<double> roughness_inside(const FigureContext& context, double r, bool operating, double eps, double d,
                                       double re) {
  if (operating) return eps;
  // Checked at the answer's D and Re; curve_over then tests each point of the curve again at its
  // own Re. eps is first in the list, so the front of the result is the value to use.
  const std::optional<NumberInputs> inputs =
      inside_range(context, context.key, {{"eps", r * d}, {"D", d}, {"Re", re}}, "eps", eps);
  if (!inputs) return std::nullopt;
  return inputs->front().second;
}

}  // namespace

// The formula takes eps and D instead of a relative roughness, so each curve keeps the answer's D
// and changes eps: with D = 0.1 the curve for 0.01 runs at eps = 0.001.
std::optional<Figure> draw_explicit_moody_chart(FigureContext& context, std::string_view formula_name) {
  double eps = 0, d = 0, re = 0, f = 0;
  if (!read_answer_values(context, {{"eps", eps}, {"D", d}, {"Re", re}, {"f", f}})) return std::nullopt;
  // A smooth pipe with eps = 0 is allowed, but D is a divisor and must be positive; the negated
  // test also turns away a NaN.
  if (eps < 0 || !(d > 0)) return std::nullopt;
  const double e = eps / d;
  const double tolerance = 1e-6 * std::max(e, 1e-12);
  // Unlike the Colebrook list this one has no 0; a smooth pipe enters it when it is the operating
  // one.
  const std::vector<double> roughnesses = with_operating({0.0001, 0.001, 0.01, 0.05}, e, tolerance);

  const std::vector<double> grid = reynolds_values(kExplicitGrid);
  std::vector<MoodyCurve> curves;
  std::vector<double> drawn;
  for (const double r : roughnesses) {
    const bool operating = near_roughness(r, e, tolerance);
    const std::optional<double> curve_eps = roughness_inside(context, r, operating, eps, d, re);
    if (!curve_eps) continue;
    std::vector<FigPoint> points =
        curve_over(context, context.key, grid, {{"eps", *curve_eps}, {"D", d}},
                   [&](const NumberInputs& inputs) { return eval_with_overrides(context, inputs); });
    if (points.size() < 2) continue;
    curves.push_back({"\u03B5/D = " + sig4(r), std::move(points), operating});
    drawn.push_back(r);
  }
  if (curves.empty()) return std::nullopt;
  std::vector<FigPoint> laminar = laminar_line_points(context, tq::sample_grid(600, 2300, 8, true));
  if (laminar.size() >= 2) curves.push_back({"", std::move(laminar), false});

  const std::string name(formula_name);
  const std::optional<ChartBody> chart =
      moody_chart_svg(curves, re, f, "f = " + sig4(f), name + ": f = " + sig4(f), 360);
  if (!chart) return std::nullopt;
  return tq::make_figure(
      context, "chart", "Moody chart with the operating point (" + name + ")",
      "Friction-factor chart from the model's " + name +
          " formula at 28 Reynolds numbers from 5000 to 1e+08, pipe diameter D = " + format_quantity(d, "m") +
          ", relative roughness \u03B5/D = " + join_texts(format_each_value(drawn), ", ") +
          " (labelled at the right), with its laminar 64/Re line below Re = 2300; log-log axes. Marked: \u03B5/D = " +
          sig4(e) + ", Re = " + sig4(re) + ", f = " + sig4(f) + ".",
      chart->body, chart->height);
}

// Draws the laminar, Blasius and smooth Colebrook lines together and highlights the one that the
// figure's key stands for. A complete chart takes 12 + 14 + 14 = 40 runs.
std::optional<Figure> draw_smooth_pipe_chart(FigureContext& context) {
  double re = 0, f = 0;
  if (!read_answer_values(context, {{"Re", re}, {"f", f}})) return std::nullopt;
  std::vector<FigPoint> laminar =
      capability_curve(context, "laminar_friction_factor", reynolds_values(kSmoothLaminarGrid), std::nullopt);
  std::vector<FigPoint> blasius =
      capability_curve(context, "blasius_friction_factor", reynolds_values(kBlasiusGrid), std::nullopt);
  std::vector<FigPoint> colebrook =
      capability_curve(context, "colebrook_friction_factor", reynolds_values(kSmoothColebrookGrid), 0.0);
  // Each comparison adds 1 when true, and the chart needs two usable lines. The sizes have to be
  // read before the vectors are moved into the list below.
  const int usable = (laminar.size() >= 2) + (blasius.size() >= 2) + (colebrook.size() >= 2);
  if (usable < 2) return std::nullopt;

  // Any key other than the laminar one is treated as Blasius, for the highlight, the title and the
  // caption alike.
  const bool laminar_key = context.key == "laminar_friction_factor";
  const std::vector<MoodyCurve> curves{{"64/Re", std::move(laminar), laminar_key},
                                       {"Blasius", std::move(blasius), !laminar_key},
                                       {"Colebrook, smooth", std::move(colebrook), false}};
  const std::optional<ChartBody> chart =
      moody_chart_svg(curves, re, f, "f = " + sig4(f), "f = " + sig4(f) + " at Re = " + sig4(re), 330);
  if (!chart) return std::nullopt;
  return tq::make_figure(
      context, "chart", std::string("Friction factor chart: the ") + (laminar_key ? "laminar 64/Re" : "Blasius") + " point",
      "Friction factor against Reynolds number (log-log): the model's laminar line 64/Re to Re = 2300, its "
      "Blasius smooth-pipe formula from 4000 to 1e+05 and, for comparison, its Colebrook factor of a smooth pipe "
      "to 1e+06. Marked: the given point on the " +
          std::string(laminar_key ? "laminar 64/Re line" : "Blasius line") + ", Re = " + sig4(re) +
          ", f = " + sig4(f) + ".",
      chart->body, chart->height);
}

}  // namespace tf
