// Flow figures drawn as schematics and profiles: the normal shock with the states either side, the
// boundary layer along a flat plate, Bernoulli's pressure through a change of section, the
// hydrostatic load on a tank wall, the contraction with its speeds and the laminar pipe profile.
// Every curve here is a fresh solve of the model; the pipe-flow profile alone is drawn from the
// answer's own flow rate.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charts.h"
#include "figures.h"
#include "figures_kit.h"

namespace tf {

using tq::line_chart_figure;
using tq::NamedPoints;
using tq::path_data;
using tq::sample_grid;
using tq::svg_arrow;
using tq::svg_label_value;
using tq::svg_num;
using tq::svg_text;

namespace {

// [1] Small texts and readers -------------------------------------------------------------------

bool positive(const std::optional<double>& value) { return value && *value > 0; }

// Any straight dashed segment; the kit's writer is not limited to vertical ones.
void svg_dashed_line(std::string& body, double x0, double y0, double x1, double y1) {
  tq::svg_dashed_vline(body, x0, y0, x1, y1);
}

// [2] Normal shock --------------------------------------------------------------------------------

// Without a given P1 the figure draws the shock at this pressure and says it assumed it.
constexpr double kAssumedUpstreamPressure = 100000;

}  // namespace

// M1 alone is required. M2 and P2 come from the answer when it carries them and are otherwise
// solved from M1 and P1, so one drawing serves answers to different shock questions. A value that
// can be neither read nor solved drops the whole figure.
std::optional<Figure> draw_normal_shock_figure(FigureContext& context) {
  double m1 = 0;
  if (!read_answer_values(context, {{"M1", m1}})) return std::nullopt;
  // The test is negated so that a NaN is refused along with M1 = 1 and subsonic values, for which
  // there is no normal shock to draw.
  if (!(m1 > 1)) return std::nullopt;
  const std::optional<double> p1_given = answer_value(context, "P1");
  const bool p1_assumed = !p1_given;
  // The assumed pressure goes into the same solves as a given one. The flag only adds the
  // "(assumed)" note to the P1 label and to the caption, so both texts have to keep using it.
  const double p1 = p1_given.value_or(kAssumedUpstreamPressure);

  // The answer's own value is preferred to a new solve, which keeps the number in the figure equal
  // to the number in the answer.
  std::optional<double> m2 = answer_value(context, "M2");
  if (!m2) m2 = eval_capability_at(context, "normal_shock_mach_air", {{"M1", m1}});
  if (!m2) return std::nullopt;
  std::optional<double> p2 = answer_value(context, "P2");
  if (!p2) p2 = eval_capability_at(context, "normal_shock_pressure_air", {{"P1", p1}, {"M1", m1}});
  if (!p2) return std::nullopt;

  // Each stagnation pressure is taken from the static pressure and Mach number of its own side.
  // With the γ = 1.4 relations, M1 = 2 and P1 = 100 kPa give M2 = 0.577 and P2 = 450 kPa, hence
  // P01 = 782 kPa, P02 = 564 kPa and a loss of about 218 kPa.
  const std::optional<double> p01 =
      eval_capability_at(context, "stagnation_pressure_air", {{"P", p1}, {"M", m1}});
  const std::optional<double> p02 =
      eval_capability_at(context, "stagnation_pressure_air", {{"P", *p2}, {"M", *m2}});
  if (!p01 || !p02) return std::nullopt;

  FigureCanvas canvas = canvas_of_height(230);
  std::string& body = canvas.body;
  polyline(body, {{20, 60}, {500, 60}});
  polyline(body, {{20, 150}, {500, 150}});
  // The six relative steps add up to 0 across and 90 down, so the zigzag starts on the upper wall
  // at y = 60 and ends exactly on the lower one at y = 150.
  body += "<path class=\"tqp-c\" d=\"M260,60 l-6,15 l12,15 l-12,15 l12,15 l-12,15 l6,15\"/>";
  // The arrows share one scale so the faster side is visibly the longer one.
  const double m = std::max(m1, *m2);
  // Each arrow is centred in its half of the duct, and the larger Mach number gets the full 100
  // units. For M1 = 2 and M2 = 0.577 the lengths are 100 and about 29. The divisor exceeds 1
  // because M1 does, so it cannot be zero.
  svg_arrow(body, 140 - 50 * m1 / m, 105, 140 + 50 * m1 / m, 105);
  svg_arrow(body, 380 - 50 * *m2 / m, 105, 380 + 50 * *m2 / m, 105);
  svg_text(canvas, 260, 50, "middle", "tqp-lt", "normal shock");
  svg_text(canvas, 140, 50, "middle", "tqp-bt", "M1 = " + sig4(m1));
  svg_text(canvas, 380, 50, "middle", "tqp-bt", "M2 = " + sig4(*m2));
  const std::string assumed_note = p1_assumed ? " (assumed)" : "";
  svg_text(canvas, 30, 174, "start", "tqp-vt", "P1 = " + format_quantity(p1, "Pa") + assumed_note);
  svg_text(canvas, 30, 194, "start", "tqp-vt", "P01 = " + format_quantity(*p01, "Pa"));
  svg_text(canvas, 290, 174, "start", "tqp-vt", "P2 = " + format_quantity(*p2, "Pa"));
  svg_text(canvas, 290, 194, "start", "tqp-vt", "P02 = " + format_quantity(*p02, "Pa"));
  svg_text(canvas, 290, 216, "start", "tqp-lt", "stagnation loss " + format_quantity(*p01 - *p02, "Pa"));
  svg_text(canvas, 30, 216, "start", "tqp-lt", "air, \u03b3 = 1.4");

  const std::string caption =
      "A normal shock in air (\u03b3 = 1.4) at M1 = " + sig4(m1) + " with an upstream static pressure of " +
      format_quantity(p1, "Pa") + assumed_note + ": the model gives M2 = " + sig4(*m2) + " and P2 = " +
      format_quantity(*p2, "Pa") + "; the stagnation pressures from its stagnation-pressure relation, " +
      format_quantity(*p01, "Pa") + " before and " + format_quantity(*p02, "Pa") + " after (the loss across the shock).";
  return make_figure(context, "shock", "A normal shock: states either side", caption, canvas.body, 230);
}

// [3] Boundary layer ------------------------------------------------------------------------------

std::optional<Figure> draw_boundary_layer_figure(FigureContext& context) {
  // The given x and Rex fix the flow for the whole plate: every sample scales Rex by its distance,
  // and no speed or viscosity is needed. Both must be positive, since they set the sample
  // positions and the divisor in that scaling.
  const std::optional<double> x = answer_value(context, "x");
  const std::optional<double> rex = answer_value(context, "Rex");
  if (!positive(x) || !positive(rex)) return std::nullopt;
  // The capability being answered decides which thickness is read and marked. Both curves are
  // drawn in either case, so the choice affects just the marker, the heading and the caption.
  const bool displacement = context.key == "blasius_displacement_thickness";
  const std::optional<double> thickness = answer_value(context, displacement ? "ds" : "th");
  if (!thickness) return std::nullopt;

  NamedPoints displacement_series{"\u03b4* (displacement)", {}};
  NamedPoints momentum_series{"\u03b8 (momentum)", {}};
  for (int i = 0; i < 40; ++i) {
    // The samples run from x/40 to 2x and so stay off the leading edge, where the local Reynolds
    // number would be zero and the Blasius relations would divide by it. For x = 0.4 m they go
    // from 0.01 m to 0.8 m. The given x falls between samples 19 and 20, so its marker is plotted
    // separately.
    const double xi = *x / 40 + (2 * *x - *x / 40) * i / 39;
    // The local Reynolds number grows in proportion to the distance from the leading edge.
    const double local_re = *rex * xi / *x;
    const std::optional<double> ds =
        eval_capability_at(context, "blasius_displacement_thickness", {{"x", xi}, {"Rex", local_re}});
    const std::optional<double> th =
        eval_capability_at(context, "blasius_momentum_thickness", {{"x", xi}, {"Rex", local_re}});
    // A failed solve costs one curve a single point and leaves the other curve untouched.
    // Thicknesses are converted from metres to millimetres here, and the marker has to use the
    // same unit.
    if (ds) displacement_series.points.push_back({xi, *ds * 1000});
    if (th) momentum_series.points.push_back({xi, *th * 1000});
  }
  // Two points are the least that make a line. This check must stay ahead of the moves into the
  // series vector, which leave both named objects in an unspecified state.
  if (displacement_series.points.size() < 2 || momentum_series.points.size() < 2) return std::nullopt;

  const std::string symbol = displacement ? "\u03b4*" : "\u03b8";
  const double thickness_mm = *thickness * 1000;
  const std::string heading = symbol + " = " + sig4(thickness_mm) + " mm at x = " + format_quantity(*x, "m");
  const std::vector<NamedPoints> series{std::move(displacement_series), std::move(momentum_series)};
  const std::string body = line_chart_figure(series, "Distance from the leading edge x (m)", "Thickness (mm)",
                                             heading, FigPoint{*x, thickness_mm}, "Re_x = " + sig4(*rex),
                                             false, true);
  const std::string caption =
      "Laminar boundary layer on a flat plate: displacement and momentum thickness from the model's Blasius "
      "relations at 40 positions, the local Reynolds number growing in proportion to x (Re_x = " +
      sig4(*rex) + " at x = " + format_quantity(*x, "m") + "). Marked: the given point, " + symbol + " = " +
      sig4(thickness_mm) + " mm at x = " + format_quantity(*x, "m") + ".";
  return make_figure(context, "profile", "Boundary-layer thickness along a flat plate", caption, body, 340);
}

// [4] Pipe sections and Bernoulli -----------------------------------------------------------------

void draw_pipe_section(FigureCanvas& canvas, double y, double inlet, double outlet, double x0, double x1,
                       double x2, double x3) {
  // The inlet and outlet arguments are drawn heights, not diameters, centred on y. The section is
  // constant from x0 to x1, tapers to x2 and is constant again to x3. Callers do their own
  // scaling, and an outlet larger than the inlet works as well.
  std::string& body = canvas.body;
  polyline(body, {{x0, y - inlet / 2}, {x1, y - inlet / 2}, {x2, y - outlet / 2}, {x3, y - outlet / 2}});
  polyline(body, {{x0, y + inlet / 2}, {x1, y + inlet / 2}, {x2, y + outlet / 2}, {x3, y + outlet / 2}});
  // The outline follows the upper wall from left to right and returns along the lower wall from
  // right to left. Listing both walls in the same direction would make the filled shape cross
  // itself.
  const FigPoint outline[] = {{x0, y - inlet / 2},  {x1, y - inlet / 2},  {x2, y - outlet / 2},
                              {x3, y - outlet / 2}, {x3, y + outlet / 2}, {x2, y + outlet / 2},
                              {x1, y + inlet / 2},  {x0, y + inlet / 2}};
  body += "<path class=\"tqp-s2\" d=\"";
  for (std::size_t i = 0; i < std::size(outline); ++i) {
    body += i == 0 ? "M" : " L";
    body += svg_num(outline[i].x) + "," + svg_num(outline[i].y);
  }
  body += " Z\"/>";
}

namespace {

// The Bernoulli inputs hold speeds and no diameters, so the drawing needs one stated size.
// Continuity then fixes the ratio: v1 = 2 and v2 = 8 m/s give an outlet of 0.05 m. The pressure
// curve depends on the speeds and would be the same for another inlet diameter.
constexpr double kStatedInletDiameter = 0.1;

// The drawn pipe narrows (or widens) linearly between 0.3 m and 0.4 m.
double bernoulli_diameter(double x, double outlet) {
  // The three pieces meet without a jump at 0.3 and 0.4. For an outlet of 0.05 m the diameter at x
  // = 0.35 is 0.1 + 0.05 · (-0.05) / 0.1 = 0.075 m.
  if (x <= 0.3) return kStatedInletDiameter;
  if (x >= 0.4) return outlet;
  return kStatedInletDiameter + (x - 0.3) * (outlet - kStatedInletDiameter) / 0.1;
}

}  // namespace

// The two speeds give the outlet diameter, the diameter at x gives the local speed, and the local
// speed gives the pressure there. Any failed step drops the figure, because a gap in the curve
// would look like part of the flow.
std::optional<Figure> draw_bernoulli_figure(FigureContext& context) {
  double p1 = 0, rho = 0, v1 = 0, v2 = 0, p2 = 0;
  if (!read_answer_values(context, {{"P1", p1}, {"rho", rho}, {"v1", v1}, {"v2", v2},
                                    {"P2", p2}})) return std::nullopt;
  if (!(v1 > 0) || !(v2 > 0)) return std::nullopt;

  // The continuity capability is used in both directions. D2 is left out here so that it is the
  // unknown, while the loop below supplies D2 and leaves out v2 to get the local speed.
  const std::optional<double> d2 =
      eval_capability_at(context, "continuity_speed", {{"v1", v1}, {"D1", kStatedInletDiameter}, {"v2", v2}});
  if (!d2) return std::nullopt;

  std::vector<FigPoint> points;
  for (const double x : sample_grid(0, 0.7, 41, false)) {
    const std::optional<double> v = eval_capability_at(
        context, "continuity_speed",
        {{"v1", v1}, {"D1", kStatedInletDiameter}, {"D2", bernoulli_diameter(x, *d2)}});
    if (!v) return std::nullopt;
    // The answer's own problem is solved again with the local speed in place of v2, so each point
    // is the outlet pressure of a pipe that ends at x.
    const std::optional<double> p =
        eval_with_overrides(context, {{"P1", p1}, {"rho", rho}, {"v1", v1}, {"v2", *v}});
    if (!p) return std::nullopt;
    points.push_back({x, *p / 1000});
  }

  const std::optional<std::pair<double, double>> range = plot_range(point_ordinates(points), false, false);
  if (!range) return std::nullopt;
  const std::optional<SubjectPlot> plot =
      make_plot("b", PlotRect{96, 190, 504, 380}, PlotAxis{0, 0.7, false}, PlotAxis{range->first, range->second, false});
  if (!plot) return std::nullopt;

  FigureCanvas canvas = canvas_of_height(434);
  const double larger = std::max(*d2, kStatedInletDiameter);
  // Both heights use one scale in which the larger diameter takes 90 units; the 9 is 90 times the
  // stated 0.1 m and has to change with that constant. An outlet of 0.05 m gives heights of 90 and
  // 45, one of 0.2 m gives 45 and 90. The floor of 6 keeps a very narrow section visible.
  const double inlet = std::max(9 / larger, 6.0);
  const double outlet = std::max(90 * *d2 / larger, 6.0);
  // The pipe takes its x positions from the plot's own mapping, so the taper sits directly above
  // the part of the curve where the pressure changes.
  draw_pipe_section(canvas, 112, inlet, outlet, plot->map_x(0), plot->map_x(0.3), plot->map_x(0.4),
                    plot->map_x(0.7));
  const double vmax = std::max(v1, v2);
  const double a1 = 40 * v1 / vmax;
  const double a2 = 40 * v2 / vmax;
  svg_arrow(canvas.body, plot->map_x(0.15) - a1, 112, plot->map_x(0.15) + a1, 112);
  svg_arrow(canvas.body, plot->map_x(0.55) - a2, 112, plot->map_x(0.55) + a2, 112);
  // Labels clear the taller of the two sections. With a height of 90 the baseline is 112 - 45 - 24
  // = 43.
  const double label_y = std::max(inlet, outlet) * -0.5 + 112 - 24;
  svg_label_value(canvas, plot->map_x(0) + 4, label_y, "start",
                  "D1 = " + format_quantity(kStatedInletDiameter, "m") + " (stated)",
                  "v1 = " + format_symbol_value(context, "v1", v1));
  svg_label_value(canvas, plot->map_x(0.42), label_y, "start", "D2 = " + format_quantity(*d2, "m"),
                  "v2 = " + format_symbol_value(context, "v2", v2));

  draw_plot_axes(*plot, canvas, "Position along the pipe x (m)", "Pressure P (kPa)");
  draw_plot_curve(*plot, canvas, points, "tqp-c");
  // The marker uses the answer's P2 and not the last sample. The two should coincide, since the
  // outlet diameter was solved from v2 and returns v2 at x = 0.7.
  draw_plot_marker(*plot, canvas, {0.7, p2 / 1000});
  draw_plot_label(*plot, canvas, {0, p1 / 1000}, 6, 18, "tqp-vt", "P1 = " + format_quantity(p1, "Pa"));
  // The label moves away from the curve: above the point when the pressure has fallen towards the
  // outlet, below it when the pressure has risen. Negative offsets go up, as in SVG coordinates.
  draw_plot_label(*plot, canvas, {0.7, p2 / 1000}, -10, p1 > p2 ? -10 : 18, "tqp-vt",
                  "P2 = " + format_quantity(p2, "Pa"));
  const std::string rho_text = format_symbol_value(context, "rho", rho);
  svg_text(canvas, 504, 22, "end", "tqp-bt", "\u03c1 = " + rho_text);

  const std::string caption =
      "Bernoulli's equation along a horizontal change of section (\u03c1 = " + rho_text + ", P1 = " +
      format_quantity(p1, "Pa") + ", v1 = " + format_symbol_value(context, "v1", v1) + ", v2 = " +
      format_symbol_value(context, "v2", v2) + "). The pipe is drawn for a stated inlet diameter of " +
      format_quantity(kStatedInletDiameter, "m") + ", the outlet " + format_quantity(*d2, "m") +
      " from the model's continuity relation; the pressure at 41 positions is the model's Bernoulli pressure "
      "for the local speed. Marked: P2 = " +
      format_quantity(p2, "Pa") + ".";
  return make_figure(context, "schematic", "Bernoulli: pressure falls as the flow speeds up", caption,
                     canvas.body, 434);
}

// [5] Hydrostatic pressure on a tank wall -----------------------------------------------------------

std::vector<std::string> pressure_at_depth_texts(const std::vector<FigPoint>& points) {
  // The points hold depth in x and pressure in y, so the text puts y first. The caption lists them
  // in drawing order, from the surface down.
  std::vector<std::string> texts;
  texts.reserve(points.size());
  for (const FigPoint& p : points) texts.push_back(format_quantity(p.y, "Pa") + " at " + format_quantity(p.x, "m"));
  return texts;
}

std::optional<Figure> draw_hydrostatic_figure(FigureContext& context, bool absolute) {
  double h = 0, p = 0;
  if (!read_answer_values(context, {{"h", h}, {"P", p}})) return std::nullopt;
  if (!(h > 0)) return std::nullopt;

  std::vector<FigPoint> points;  // (depth, pressure)
  // The absolute case takes its surface pressure from the answer and cannot be drawn without it.
  // The gauge case solves the model at zero depth and carries on if that fails.
  if (absolute) {
    const std::optional<double> p0 = answer_value(context, "P0");
    if (!p0) return std::nullopt;
    points.push_back({0, *p0});
  } else if (const std::optional<double> surface = eval_with_overrides(context, {{"h", 0.0}})) {
    // A model that refuses a zero depth only costs the figure its surface point.
    points.push_back({0, *surface});
  }
  // These inner depths are required, unlike the gauge surface point. For h = 4 m they are 1, 2 and
  // 3 m, and the answer's own h and P then close the list at the bottom of the tank.
  for (const double f : {0.25, 0.5, 0.75}) {
    const std::optional<double> at = eval_with_overrides(context, {{"h", f * h}});
    if (!at) return std::nullopt;
    points.push_back({f * h, *at});
  }
  points.push_back({h, p});

  // A negative pressure would turn its arrow round into the liquid, so it is refused. The largest
  // value must be above zero because the arrow scale divides by it.
  double pmax = 0;
  for (const FigPoint& point : points) {
    if (point.y < 0) return std::nullopt;
    pmax = std::max(pmax, point.y);
  }
  if (!(pmax > 0)) return std::nullopt;

  FigureCanvas canvas = canvas_of_height(330);
  std::string& body = canvas.body;
  body += "<rect class=\"tqp-s2\" x=\"70\" y=\"60\" width=\"160\" height=\"230\"/>";
  polyline(body, {{70, 30}, {70, 290}, {230, 290}, {230, 30}});
  polyline(body, {{110, 60}, {190, 60}});
  body += "<path class=\"tqp-kd\" d=\"M150.0,59.0 l-7,-10 l14,0 Z\"/>";
  svg_text(canvas, 150, 44, "middle", "tqp-lt", "free surface");

  const double scale = 170 / pmax;
  std::vector<FigPoint> envelope;
  for (const FigPoint& point : points) {
    // Depths from 0 to h map to y from 60 to 290, the top and bottom of the liquid rectangle. The
    // largest pressure is 170 units long, so a gauge pressure growing in proportion to depth gives
    // lengths of 42.5, 85, 127.5 and 170 at the four quarters.
    const double y = point.x * 230 / h + 60;
    const double a = scale * point.y;
    // The arrow starts at the pressure envelope and points back at the wall. Lengths up to 6 units
    // get no arrow, as for a gauge pressure of zero at the surface, but they still add their
    // envelope point and labels so the profile stays complete.
    if (a > 6) svg_arrow(body, 234 + a, y, 233, y);
    envelope.push_back({234 + a, y});
    svg_text(canvas, a + 240, y + 4, "start", "tqp-vt", format_quantity(point.y, "Pa"));
    svg_text(canvas, 62, y + 4, "end", "tqp-lt", format_quantity(point.x, "m"));
    svg_dashed_line(body, 66, y, 76, y);
  }
  path_data(body, envelope);
  svg_text(canvas, 16, 24, "start", "tqp-bt", "P = " + format_quantity(p, "Pa") + " at h = " + format_quantity(h, "m"));

  const std::optional<double> rho = answer_value(context, "rho");
  if (!rho) return std::nullopt;
  const std::string rho_text = format_symbol_value(context, "rho", *rho);
  svg_text(canvas, 150, 175, "middle", "tqp-vt", "\u03c1 = " + rho_text);
  svg_text(canvas, 150, 314, "middle", "tqp-lt", "depth below the surface");

  const std::string kind_word = absolute ? "absolute" : "gauge";
  const std::string title = "Hydrostatic " + kind_word + " pressure on a tank wall";
  const std::string caption = "A tank of liquid (\u03c1 = " + rho_text + ") to depth h = " + format_quantity(h, "m") +
                              " with the " + kind_word +
                              " pressure on its wall, each value the model's pressure at that depth, drawn as "
                              "arrows to one scale: " +
                              join_texts(pressure_at_depth_texts(points), ", ") + ".";
  return make_figure(context, "schematic", title, caption, canvas.body, 330);
}

// [6] Contraction -----------------------------------------------------------------------------------

std::optional<Figure> draw_contraction_figure(FigureContext& context) {
  // Nothing is solved here; all four values are the answer's own. A missing value fails the
  // positive test just as zero does, which protects the divisions by the larger diameter and the
  // larger speed.
  const std::optional<double> d1 = answer_value(context, "D1");
  const std::optional<double> d2 = answer_value(context, "D2");
  const std::optional<double> v1 = answer_value(context, "v1");
  const std::optional<double> v2 = answer_value(context, "v2");
  if (!positive(d1) || !positive(d2) || !positive(v1) || !positive(v2)) return std::nullopt;

  FigureCanvas canvas = canvas_of_height(230);
  const double dmax = std::max(*d1, *d2);
  // Heights are relative to the larger diameter, so a widening pipe fits the canvas too. Diameters
  // of 0.1 and 0.05 m give 120 and 60 units.
  const double h1 = std::max(120 * *d1 / dmax, 6.0);
  const double h2 = std::max(120 * *d2 / dmax, 6.0);
  const double hmax = std::max(h1, h2);
  draw_pipe_section(canvas, 115, h1, h2, 30, 210, 290, 490);

  const double vmax = std::max(*v1, *v2);
  // These are half lengths about the middle of each straight section. Speeds of 2 and 8 m/s give
  // arrows of 37.5 and 150 units, and the longest still fits inside the 180-unit inlet.
  const double a1 = 75 * *v1 / vmax;
  const double a2 = 75 * *v2 / vmax;
  svg_arrow(canvas.body, 120 - a1, 115, 120 + a1, 115);
  svg_arrow(canvas.body, 390 - a2, 115, 390 + a2, 115);

  // The larger side is 120 units high, so this comes to 115 - 60 - 26 = 29 and places the labels
  // above the pipe's top edge at y = 55.
  const double ytop = 115 - hmax / 2 - 26;
  const std::string v1_text = format_symbol_value(context, "v1", *v1);
  const std::string v2_text = format_symbol_value(context, "v2", *v2);
  svg_text(canvas, 40, ytop - 3, "start", "tqp-lt", "D1 = " + format_quantity(*d1, "m"));
  svg_text(canvas, 40, ytop + 13, "start", "tqp-vt", "v1 = " + v1_text);
  svg_text(canvas, 300, ytop - 3, "start", "tqp-lt", "D2 = " + format_quantity(*d2, "m"));
  svg_text(canvas, 300, 145 + hmax / 2, "start", "tqp-bt", "v2 = " + v2_text);
  svg_text(canvas, 40, 145 + h1 / 2, "start", "tqp-lt", "arrow lengths: mean speed");

  const std::string caption = "Flow through a change of section drawn to scale: diameter " + format_quantity(*d1, "m") +
                              " to " + format_quantity(*d2, "m") + ", inlet speed " + v1_text +
                              "; arrow lengths are proportional to the mean speed. Marked: the model's outlet "
                              "speed v2 = " +
                              v2_text + ".";
  return make_figure(context, "schematic", "Continuity: speed through a contraction", caption, canvas.body, 230);
}

// [7] Laminar pipe flow -----------------------------------------------------------------------------

std::optional<Figure> draw_pipe_flow_figure(FigureContext& context) {
  // The flow rate and the diameter shape the figure, while the pressure drop, viscosity and length
  // serve only its texts. All five are still required, because the caption quotes every one.
  double d = 0, dp = 0, mu = 0, length = 0, q = 0;
  if (!read_answer_values(context, {{"D", d}, {"dP", dp}, {"mu", mu}, {"L", length},
                                    {"Q", q}})) return std::nullopt;
  if (!(d > 0) || !(q > 0)) return std::nullopt;

  FigureCanvas canvas = canvas_of_height(250);
  std::string& body = canvas.body;
  body += "<rect class=\"tqp-s2\" x=\"30\" y=\"70\" width=\"300\" height=\"120\"/>";
  polyline(body, {{30, 70}, {330, 70}});
  polyline(body, {{30, 190}, {330, 190}});
  svg_dashed_line(body, 30, 130, 330, 130);

  // The profile restates the answer's flow rate: the mean speed and its parabola follow from Q.
  const double umean = q / (std::numbers::pi * d * d / 4);
  // A laminar parabola peaks on the axis at twice its mean. For D = 0.02 m and Q = 1e-5 m³/s the
  // mean is 0.0318 m/s and the peak 0.0637 m/s.
  const double umax = 2 * umean;
  std::vector<FigPoint> profile;
  for (int i = 0; i <= 12; ++i) {
    // Thirteen values of r/R run from -1 at one wall through 0 on the axis to 1 at the other. The
    // factor 60 below is half the drawn pipe height, which puts the end points on the walls.
    const double r = i / 6.0 - 1;
    // The peak speed cancels, so the drawn parabola is 170 units deep whatever the flow rate, and
    // the numbers beside it carry the magnitude. At r = 0.5 the length is 0.75 · 170 = 127.5.
    const double a = (1 - r * r) * umax * (170 / umax);
    const double y = 130 + 60 * r;
    // Just the two wall points, where the speed is zero, fall below this limit; the next ones in
    // are already about 52 units long. The wall points still join the profile so that the curve
    // closes on the pipe.
    if (a > 8) svg_arrow(body, 90, y, 90 + a, y);
    profile.push_back({90 + a, y});
  }
  polyline(body, {{90, 70}, {90, 190}});
  path_data(body, profile);

  const std::string mu_text = format_symbol_value(context, "mu", mu);
  svg_text(canvas, 30, 58, "start", "tqp-lt",
           "P1, \u0394p = " + format_quantity(dp, "Pa") + " over L = " + format_quantity(length, "m"));
  svg_text(canvas, 30, 212, "start", "tqp-lt", "D = " + format_quantity(d, "m") + ", \u03bc = " + mu_text);
  svg_text(canvas, 345, 90, "start", "tqp-bt", "Q = " + sig4(q) + " m\u00b3/s");
  svg_text(canvas, 345, 116, "start", "tqp-vt", "mean u = " + sig4(umean) + " m/s");
  svg_text(canvas, 345, 138, "start", "tqp-vt", "centre u = " + sig4(umax) + " m/s");
  svg_text(canvas, 345, 166, "start", "tqp-lt", "parabolic profile");

  const std::string caption =
      "Laminar flow in a pipe (D = " + format_quantity(d, "m") + ", pressure drop " + format_quantity(dp, "Pa") + " over " +
      format_quantity(length, "m") + ", \u03bc = " + mu_text + "). Marked: the model's volume flow Q = " + sig4(q) +
      " m\u00b3/s; the mean speed Q/A = " + sig4(umean) +
      " m/s and the parabolic profile u = 2 (Q/A)(1 - r\u00b2/R\u00b2) with its centre-line maximum " +
      sig4(umax) + " m/s are derived from it.";
  return make_figure(context, "schematic", "Hagen-Poiseuille flow and its velocity profile", caption, canvas.body,
                     250);
}

}  // namespace tf
