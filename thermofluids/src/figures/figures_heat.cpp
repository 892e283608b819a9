// Heat-transfer figures: radiation between parallel plates, the plane wall, radial conduction,
// the wall with heat generation, the overall coefficient as a resistance chain and the two fins.
// Profiles are solves of the model at smaller problems of the same kind; the chain and the fins
// restate the answer in closed form and are drawn only where that form agrees with the answer.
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

using tq::path_data;
using tq::sample_grid;
using tq::svg_arrow;
using tq::svg_label_value;
using tq::svg_num;
using tq::svg_text;

namespace {

// [1] Small texts and readers -------------------------------------------------------------------

// The chain's resistor symbol and node on the line y = 210, as the kit draws them.
void svg_resistor(std::string& body, double a, double b) { tq::svg_span_arrow(body, a, b); }
void svg_node(std::string& body, double x) { tq::svg_span_label(body, x); }

void draw_plot_segment_dashed(const SubjectPlot& plot, FigureCanvas& canvas, FigPoint a, FigPoint b) {
  const FigPoint segment[] = {a, b};
  draw_plot_dashed_curve(plot, canvas, segment);
}

// A temperature as the figure shows it: kelvin, or degrees Celsius when the input was typed so.
double shown_temperature(double kelvin, bool celsius) { return celsius ? kelvin - 273.15 : kelvin; }

// The title must be chosen with the same flag that converts the plotted values, or the axis would
// name the wrong unit.
std::string_view temperature_axis_title(bool celsius) {
  return celsius ? "Temperature T (\u00b0C)" : "Temperature T (K)";
}

}  // namespace

// [2] Radiation between parallel plates -------------------------------------------------------------

std::optional<Figure> draw_radiation_plates_figure(FigureContext& context) {
  // The net flux is the answer's own. The two emissive powers are separate solves shown as
  // context, and the flux is not recomputed from them, but the figure is dropped if either one
  // fails.
  double t1 = 0, t2 = 0, e1 = 0, e2 = 0, qf = 0;
  if (!read_answer_values(context, {{"T1", t1}, {"T2", t2}, {"e1", e1}, {"e2", e2},
                                    {"qf", qf}})) return std::nullopt;

  const std::optional<double> eb1 = eval_capability_at(context, "blackbody_emissive_power", {{"T", t1}});
  const std::optional<double> eb2 = eval_capability_at(context, "blackbody_emissive_power", {{"T", t2}});
  if (!eb1 || !eb2) return std::nullopt;

  // The unit typed for T1 decides how both temperatures are shown. The solves above use the
  // unconverted values, so the choice affects text alone.
  const bool celsius = input_is_celsius(*context.inputs, "T1");
  const std::string t1_text = format_temperature(t1, celsius);
  const std::string t2_text = format_temperature(t2, celsius);

  FigureCanvas canvas = canvas_of_height(250);
  std::string& body = canvas.body;
  body += "<rect class=\"tqp-c\" x=\"150\" y=\"50\" width=\"20\" height=\"130\"/>";
  body += "<rect class=\"tqp-c2\" x=\"350\" y=\"50\" width=\"20\" height=\"130\"/>";
  // The sign of the flux picks the arrow direction, with zero drawn from surface 1 to surface 2.
  // The label can therefore show the magnitude, while the caption keeps the sign.
  const bool one_to_two = qf >= 0;
  for (const double y : {75.0, 115.0, 155.0}) {
    if (one_to_two) svg_arrow(body, 178, y, 342, y);
    else svg_arrow(body, 342, y, 178, y);
  }
  svg_label_value(canvas, 140, 90, "end", "surface 1", t1_text);
  svg_text(canvas, 140, 124, "end", "tqp-vt", "\u03b51 = " + sig4(e1));
  svg_label_value(canvas, 380, 90, "start", "surface 2", t2_text);
  svg_text(canvas, 380, 124, "start", "tqp-vt", "\u03b52 = " + sig4(e2));
  svg_text(canvas, 160, 204, "middle", "tqp-vt", "Eb1 = " + sig4(*eb1) + " W/m\u00b2");
  svg_text(canvas, 360, 204, "middle", "tqp-vt", "Eb2 = " + sig4(*eb2) + " W/m\u00b2");
  svg_text(canvas, 260, 32, "middle", "tqp-bt", "net flux q = " + sig4(std::fabs(qf)) + " W/m\u00b2");
  svg_text(canvas, 260, 236, "middle", "tqp-lt", "large parallel grey plates");

  const std::string caption = "Radiation between two large parallel grey plates at " + t1_text + " (emissivity " +
                              sig4(e1) + ") and " + t2_text + " (emissivity " + sig4(e2) +
                              "). Marked: the model's net flux q = " + sig4(qf) +
                              " W/m\u00b2, and the blackbody emissive powers of the two surfaces from its "
                              "blackbody capability, " +
                              sig4(*eb1) + " and " + sig4(*eb2) + " W/m\u00b2.";
  return make_figure(context, "schematic", "Radiation exchange between parallel plates", caption, canvas.body, 250);
}

// [3] Plane wall ------------------------------------------------------------------------------------

std::optional<Figure> draw_plane_wall_figure(FigureContext& context) {
  // The profile is built from repeated solves of the same capability, and the marked far face and
  // heat rate come from the answer. Comparing the curve's end with the marker is thus a visible
  // check on the model.
  double k = 0, area = 0, t1 = 0, t2 = 0, length = 0, q = 0;
  if (!read_answer_values(context, {{"k", k}, {"A", area}, {"T1", t1}, {"T2", t2}, {"L", length},
                                    {"q", q}})) return std::nullopt;
  if (!(length > 0)) return std::nullopt;
  const bool celsius = input_is_celsius(*context.inputs, "T1");

  // Each depth is the far face of a thinner wall carrying the same heat rate.
  std::vector<FigPoint> points{{0, shown_temperature(t1, celsius)}};
  // The twelve depths go from L/12 to L. The face at x = 0 is taken straight from T1, which avoids
  // asking the model for a wall of zero thickness.
  for (const double d : sample_grid(length / 12, length, 12, false)) {
    // T2 is left out so that it becomes the unknown, with the heat rate held fixed. For k = 0.8, A
    // = 10 m², T1 = 293 K and q = 1000 W the gradient is 125 K/m, and a depth of 0.12 m gives 278
    // K.
    const std::optional<double> t =
        eval_capability_at(context, context.key, {{"k", k}, {"A", area}, {"T1", t1}, {"L", d}, {"q", q}});
    if (!t) return std::nullopt;
    points.push_back({d, shown_temperature(*t, celsius)});
  }

  const std::optional<std::pair<double, double>> range = plot_range(point_ordinates(points), false, false);
  if (!range) return std::nullopt;
  // The axis runs a quarter of the thickness past either face, so the shaded wall stands free of
  // the frame and there is room for the T2 label on its right.
  const std::optional<SubjectPlot> plot = make_plot("w", PlotRect{96, 50, 470, 258}, PlotAxis{-0.25 * length, 1.25 * length, false},
                                                    PlotAxis{range->first, range->second, false});
  if (!plot) return std::nullopt;

  FigureCanvas canvas = canvas_of_height(320);
  const double x0 = plot->map_x(0);
  // The shading is placed through the plot's mapping across, but its top of 50 and height of 208
  // repeat the plot rectangle by hand (258 - 50). Changing that rectangle means changing these
  // too.
  canvas.body += "<rect class=\"tqp-ka\" x=\"" + svg_num(x0) + "\" y=\"50\" width=\"" +
                 svg_num(plot->map_x(length) - x0) + "\" height=\"208\"/>";
  draw_plot_axes(*plot, canvas, "Position through the wall x (m)", temperature_axis_title(celsius));
  draw_plot_curve(*plot, canvas, points, "tqp-c");
  draw_plot_dot(*plot, canvas, points.front());
  // The marker comes from the answer's T2, while the last curve point is a new solve at the same
  // depth.
  const FigPoint far_face{length, shown_temperature(t2, celsius)};
  draw_plot_marker(*plot, canvas, far_face);
  const std::string t1_text = format_temperature(t1, celsius);
  const std::string t2_text = format_temperature(t2, celsius);
  draw_plot_label(*plot, canvas, points.front(), 8, 18, "tqp-vt", "T1 = " + t1_text);
  draw_plot_label(*plot, canvas, far_face, 8, -6, "tqp-vt", "T2 = " + t2_text);
  const double flux = q / area;
  svg_text(canvas, 96, 24, "start", "tqp-bt",
           "q = " + format_quantity(q, "W") + " (flux " + sig4(flux) + " W/m\u00b2)");
  svg_text(canvas, plot->map_x(length / 2), 68, "middle", "tqp-lt", "wall");

  const std::string caption = "Steady conduction through a plane wall of thickness L = " + format_quantity(length, "m") +
                              ", area " + sig4(area) + " m\u00b2, k = " + format_symbol_value(context, "k", k) +
                              ", faces at " + t1_text + " and " + t2_text +
                              ": the temperature at 12 depths is the model's face temperature of a wall that thick "
                              "carrying the same heat rate, a straight line. Marked: the model's heat rate q = " +
                              format_quantity(q, "W") + " (flux " + sig4(flux) + " W/m\u00b2, q divided by the area).";
  return make_figure(context, "profile", "Conduction through a plane wall", caption, canvas.body, 320);
}

// [4] Radial conduction -----------------------------------------------------------------------------

std::string length_clause(double length) { return ", length " + format_quantity(length, "m"); }

// The cylinder and the sphere share everything except the length. The capability is taken from the
// context's key, so the flag has to agree with the problem being answered.
std::optional<Figure> draw_radial_conduction_figure(FigureContext& context, bool sphere) {
  double k = 0, t1 = 0, t2 = 0, r1 = 0, r2 = 0, q = 0;
  if (!read_answer_values(context, {{"k", k}, {"T1", t1}, {"T2", t2}, {"r1", r1}, {"r2", r2},
                                    {"q", q}})) return std::nullopt;
  // The radii must be positive and increasing, since the conduction relations use the logarithm of
  // their ratio or the difference of their inverses, and the drawing divides by r2.
  if (!(r1 > 0) || !(r2 > r1)) return std::nullopt;
  // The length stays empty for a sphere. Later steps test it, not the shape flag, to decide
  // whether to pass L to the model and mention it in the label and caption.
  std::optional<double> length;
  if (!sphere) {
    length = answer_value(context, "L");
    if (!length) return std::nullopt;
  }
  const bool celsius = input_is_celsius(*context.inputs, "T1");

  // The temperature at r is the outer temperature of a wall that ends at r with the same heat rate.
  std::vector<FigPoint> points{{r1, shown_temperature(t1, celsius)}};
  // Fifteen solved radii plus the known inner face make the 16 named in the caption. For r1 = 0.05
  // m and r2 = 0.08 m the first solve is at 0.052 m and the last at 0.08 m.
  for (const double r : sample_grid(r1 + (r2 - r1) / 15, r2, 15, false)) {
    // The sample radius is passed as r2 and T2 is left out, so the model returns the temperature
    // at that radius. Passing the real r2 here would give the same temperature at every sample.
    std::vector<std::pair<std::string, double>> inputs{{"k", k}, {"T1", t1}, {"r1", r1}, {"r2", r}, {"q", q}};
    if (length) inputs.emplace_back("L", *length);
    const std::optional<double> t = eval_capability_at(context, context.key, inputs);
    if (!t) return std::nullopt;
    points.push_back({r, shown_temperature(*t, celsius)});
  }

  FigureCanvas canvas = canvas_of_height(474);
  std::string& body = canvas.body;
  // The outer circle has a fixed radius of 88 and the inner one follows the true ratio: 0.05 m and
  // 0.08 m give 55.
  const double ri = 88 * r1 / r2;
  // Each circle is two half arcs, because an SVG arc whose start and end coincide draws nothing.
  // Both lie in one path, and the even-odd rule leaves the inner disc unfilled, so the shading
  // covers the wall alone.
  body += "<path class=\"tqp-ka\" fill-rule=\"evenodd\" d=\"M42.0,112 a88,88 0 1,0 176.0,0 a88,88 0 1,0 -176.0,0 Z M" +
          svg_num(130 - ri) + ",112 a" + svg_num(ri) + "," + svg_num(ri) + " 0 1,0 " + svg_num(2 * ri) + ",0 a" +
          svg_num(ri) + "," + svg_num(ri) + " 0 1,0 " + svg_num(-2 * ri) + ",0 Z\"/>";
  body += "<circle class=\"tqp-k\" cx=\"130\" cy=\"112\" r=\"88\"/><circle class=\"tqp-k\" cx=\"130\" cy=\"112\" r=\"" +
          svg_num(ri) + "\"/>";
  const bool outward = q > 0;
  for (int i = 0; i < 8; ++i) {
    // Eight directions lie 45 degrees apart. The start angle of 0.39 is close to π/8, which keeps
    // the arrows off the horizontal and vertical centre lines.
    const double theta = 0.39 + i * std::numbers::pi / 4;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // The sine is subtracted because y grows downwards in SVG. An arrow spans from 4 units outside
    // the inner circle to 18 units beyond the outer one, and the sign of q decides which end
    // carries the head.
    const FigPoint inner{130 + (ri + 4) * c, 112 - (ri + 4) * s};
    const FigPoint outer{130 + 106 * c, 112 - 106 * s};
    if (outward) svg_arrow(body, inner.x, inner.y, outer.x, outer.y);
    else svg_arrow(body, outer.x, outer.y, inner.x, inner.y);
  }

  const std::string t1_text = format_temperature(t1, celsius);
  const std::string t2_text = format_temperature(t2, celsius);
  const std::string k_text = format_symbol_value(context, "k", k);
  svg_text(canvas, 260, 40, "start", "tqp-bt", "q = " + format_quantity(q, "W"));
  svg_text(canvas, 260, 64, "start", "tqp-vt", "r1 = " + format_quantity(r1, "m") + ", T1 = " + t1_text);
  svg_text(canvas, 260, 86, "start", "tqp-vt", "r2 = " + format_quantity(r2, "m") + ", T2 = " + t2_text);
  svg_text(canvas, 260, 110, "start", "tqp-lt", "k = " + k_text);
  if (length) svg_text(canvas, 260, 130, "start", "tqp-lt", "length " + format_quantity(*length, "m"));
  svg_text(canvas, 260, 152, "start", "tqp-lt", outward ? "heat flows outward" : "heat flows inward");

  const std::optional<std::pair<double, double>> range = plot_range(point_ordinates(points), false, false);
  if (!range) return std::nullopt;
  const std::optional<SubjectPlot> plot =
      make_plot("f", PlotRect{96, 236, 470, 412}, PlotAxis{r1, r2, false}, PlotAxis{range->first, range->second, false});
  if (!plot) return std::nullopt;
  draw_plot_axes(*plot, canvas, "Radius r (m)", temperature_axis_title(celsius));
  draw_plot_curve(*plot, canvas, points, "tqp-c");
  draw_plot_dot(*plot, canvas, points.front());
  // The outer face is marked with the answer's T2, whereas the curve's last point is solved at r2
  // from T1 and q.
  draw_plot_marker(*plot, canvas, {r2, shown_temperature(t2, celsius)});

  const std::string shape = sphere ? "sphere" : "cylinder";
  const std::string caption =
      "Steady radial conduction through a " + shape + " wall: r1 = " + format_quantity(r1, "m") + " at " + t1_text +
      ", r2 = " + format_quantity(r2, "m") + " at " + t2_text + ", k = " + k_text +
      (length ? length_clause(*length) : std::string()) +
      ". Top: the cross-section with the radial heat flow; bottom: the temperature at 16 radii, each the model's "
      "outer temperature of a wall ending at that radius with the same heat rate. Marked: the model's heat rate "
      "q = " +
      format_quantity(q, "W") + ".";
  return make_figure(context, "profile", "Radial conduction through a " + shape + " wall", caption, canvas.body, 474);
}

// [5] Wall with uniform heat generation --------------------------------------------------------------

std::optional<Figure> draw_wall_generation_figure(FigureContext& context) {
  double ts = 0, q = 0, half = 0, k = 0, tmax = 0;
  if (!read_answer_values(context, {{"Ts", ts}, {"q", q}, {"L", half}, {"k", k},
                                    {"Tmax", tmax}})) return std::nullopt;
  if (!(half > 0)) return std::nullopt;
  const bool celsius = input_is_celsius(*context.inputs, "Ts");

  // The mid-plane maximum of a wall of half-thickness sqrt(L^2 - x^2) is the temperature at x.
  const std::vector<double> positions = sample_grid(-half, half, 23, false);
  // The two faces take Ts directly. The equivalent wall has zero half-thickness there, so solving
  // them would ask the model for a degenerate problem.
  std::vector<FigPoint> points{{-half, shown_temperature(ts, celsius)}};
  // The grid has 23 positions; indices 0 and 22 are the faces handled outside the loop. Index 11
  // is the mid-plane, where the equivalent wall is the real one and the solve should return Tmax.
  for (std::size_t j = 1; j <= 21; ++j) {
    const double x = positions[j];
    // The rise above Ts grows with the square of the half-thickness, which is why the substitution
    // works. With L = 0.1 m, x = 0.06 m gives 0.08 m; for q = 1e5 W/m³ and k = 10 W/(m·K) the rise
    // is 32 K there against 50 K at the middle. The clamp keeps rounding from putting a negative
    // number under the root.
    const double thinner = std::sqrt(std::max(half * half - x * x, 0.0));
    const std::optional<double> t =
        eval_capability_at(context, context.key, {{"Ts", ts}, {"q", q}, {"L", thinner}, {"k", k}});
    if (!t) return std::nullopt;
    points.push_back({x, shown_temperature(*t, celsius)});
  }
  points.push_back({half, shown_temperature(ts, celsius)});

  const std::optional<std::pair<double, double>> range = plot_range(point_ordinates(points), false, false);
  if (!range) return std::nullopt;
  const std::optional<SubjectPlot> plot = make_plot("g", PlotRect{96, 50, 470, 258}, PlotAxis{-1.3 * half, 1.3 * half, false},
                                                    PlotAxis{range->first, range->second, false});
  if (!plot) return std::nullopt;

  FigureCanvas canvas = canvas_of_height(320);
  const double left_face = plot->map_x(-half);
  canvas.body += "<rect class=\"tqp-ka\" x=\"" + svg_num(left_face) + "\" y=\"50\" width=\"" +
                 svg_num(plot->map_x(half) - left_face) + "\" height=\"208\"/>";
  draw_plot_axes(*plot, canvas, "Position from the mid-plane x (m)", temperature_axis_title(celsius));
  draw_plot_curve(*plot, canvas, points, "tqp-c");
  // The peak is the answer's Tmax, independent of the solved curve, so a disagreement between them
  // would show as a marker off the line.
  const FigPoint peak{0, shown_temperature(tmax, celsius)};
  const std::string tmax_text = format_temperature(tmax, celsius);
  const std::string ts_text = format_temperature(ts, celsius);
  draw_plot_marker(*plot, canvas, peak);
  draw_plot_label(*plot, canvas, peak, 10, -8, "tqp-mt", "Tmax = " + tmax_text);
  draw_plot_label(*plot, canvas, {half, shown_temperature(ts, celsius)}, 6, -6, "tqp-vt", "Ts = " + ts_text);
  const std::string k_text = format_symbol_value(context, "k", k);
  svg_text(canvas, 96, 24, "start", "tqp-bt", "q = " + sig4(q) + " W/m\u00b3, k = " + k_text);

  const std::string caption =
      "A plane wall of half-thickness L = " + format_quantity(half, "m") + " (k = " + k_text +
      ") generating heat uniformly at " + sig4(q) + " W/m\u00b3, both faces held at " + ts_text +
      ". Each point is the model's mid-plane maximum for a wall of half-thickness \u221a(L\u00b2 - x\u00b2), "
      "which is the temperature at x (the parabola). Marked: Tmax = " +
      tmax_text + ".";
  return make_figure(context, "profile", "Heat generation in a wall: the parabolic temperature", caption,
                     canvas.body, 320);
}

// [6] Resistance chain -----------------------------------------------------------------------------

std::optional<Figure> draw_resistance_chain_figure(FigureContext& context) {
  double h1 = 0, length = 0, k = 0, h2 = 0, u = 0;
  if (!read_answer_values(context, {{"h1", h1}, {"L", length}, {"k", k}, {"h2", h2},
                                    {"U", u}})) return std::nullopt;
  // The conductances and the conductivity are divisors, and a zero or negative value has no
  // meaning as a resistance in the chain. Written as negated comparisons, these tests refuse NaN
  // too.
  if (!(length > 0) || !(k > 0) || !(h1 > 0) || !(h2 > 0) || !(u > 0)) return std::nullopt;

  const double r1 = 1 / h1;
  const double r2 = length / k;
  const double r3 = 1 / h2;
  // Resistances in series add, and U is the inverse of the sum. For h1 = 10, L = 0.2, k = 0.8 and
  // h2 = 25 the terms are 0.1, 0.25 and 0.04, so the sum is 0.39 and U is 2.564. The test below
  // compares U times the sum with 1, which makes its tolerance relative.
  const double sum = r1 + r2 + r3;
  // A chain that does not add up to the model's U would contradict the answer.
  if (!(std::fabs(u * sum - 1) <= 1e-6)) return std::nullopt;

  FigureCanvas canvas = canvas_of_height(280);
  std::string& body = canvas.body;
  body += "<rect class=\"tqp-s2\" x=\"40\" y=\"40\" width=\"140\" height=\"100\"/>";
  body += "<rect class=\"tqp-s3\" x=\"340\" y=\"40\" width=\"140\" height=\"100\"/>";
  body += "<rect class=\"tqp-ka\" x=\"180\" y=\"40\" width=\"160\" height=\"100\"/>";
  body += "<rect class=\"tqp-k\" x=\"180\" y=\"40\" width=\"160\" height=\"100\"/>";
  const std::string h1_text = format_symbol_value(context, "h1", h1);
  const std::string h2_text = format_symbol_value(context, "h2", h2);
  const std::string k_text = format_symbol_value(context, "k", k);
  const std::string u_text = format_symbol_value(context, "U", u);
  svg_label_value(canvas, 110, 85, "middle", "fluid 1", "h1 = " + h1_text);
  svg_label_value(canvas, 260, 85, "middle", "wall", "L = " + format_quantity(length, "m"));
  svg_text(canvas, 260, 120, "middle", "tqp-vt", "k = " + k_text);
  svg_label_value(canvas, 410, 85, "middle", "fluid 2", "h2 = " + h2_text);
  // The arrow direction is fixed, as none of the values read here is a temperature that could set
  // a sign.
  svg_arrow(body, 60, 150, 460, 150);
  svg_text(canvas, 260, 166, "middle", "tqp-lt", "heat flow");

  svg_node(body, 40);
  // All three resistors are 130 units wide whatever their values, so the numbers underneath carry
  // the comparison. Each must start where the previous one ends, at 170 and 300, for the chain to
  // stay connected.
  svg_resistor(body, 40, 170);
  svg_text(canvas, 105, 194, "middle", "tqp-lt", "1/h1");
  svg_text(canvas, 105, 236, "middle", "tqp-vt", sig4(r1));
  svg_resistor(body, 170, 300);
  svg_text(canvas, 235, 194, "middle", "tqp-lt", "L/k");
  svg_text(canvas, 235, 236, "middle", "tqp-vt", sig4(r2));
  svg_resistor(body, 300, 430);
  svg_text(canvas, 365, 194, "middle", "tqp-lt", "1/h2");
  svg_text(canvas, 365, 236, "middle", "tqp-vt", sig4(r3));
  svg_node(body, 430);
  // A plain wire carries the chain from the last node to x = 480, the right edge of the second
  // fluid's box. Its y of 210 must match the line on which the resistors are drawn.
  polyline(body, {{430, 210}, {480, 210}});
  svg_text(canvas, 16, 262, "start", "tqp-bt", "sum = " + sig4(sum) + " m\u00b2\u00b7K/W, U = 1/sum = " + u_text);

  const std::string caption = "A plane wall between two fluids (h1 = " + h1_text + ", wall L = " +
                              format_quantity(length, "m") + ", k = " + k_text + ", h2 = " + h2_text +
                              ") and its thermal-resistance chain per square metre: 1/h1 = " + sig4(r1) +
                              ", L/k = " + sig4(r2) + " and 1/h2 = " + sig4(r3) +
                              " m\u00b2\u00b7K/W are the inputs inverted (derived); they add in series to " +
                              sig4(sum) + " m\u00b2\u00b7K/W. Marked: the model's U = " + u_text + ".";
  return make_figure(context, "network", "Overall heat-transfer coefficient: a resistance chain", caption,
                     canvas.body, 280);
}

// [7] Fins ------------------------------------------------------------------------------------------

std::vector<FigPoint> long_fin_profile_points(const std::vector<double>& positions, double t_inf, double excess,
                                              double m, bool celsius) {
  // The decay is worked out in kelvin and converted once at the end. A negative excess, for a rod
  // colder than the fluid, gives a curve that rises towards the fluid temperature.
  std::vector<FigPoint> points;
  points.reserve(positions.size());
  for (const double x : positions)
    points.push_back({x, shown_temperature(t_inf + excess * std::exp(-m * x), celsius)});
  return points;
}

std::vector<FigPoint> pin_fin_excess_points(const std::vector<double>& positions, double ml) {
  // Positions are fractions of the fin length. The excess is 1 at the base and 1/cosh(mL) at the
  // tip, which is 0.648 for mL = 1, and the curve is flat at the tip because no heat leaves there.
  std::vector<FigPoint> points;
  points.reserve(positions.size());
  for (const double xi : positions) points.push_back({xi, std::cosh((1 - xi) * ml) / std::cosh(ml)});
  return points;
}

std::vector<FigPoint> copy_points(const std::vector<FigPoint>& points) { return points; }

namespace {

// Each hatch stroke starts on the wall line and runs 8 units left and 8 down. The caller must
// choose the start, pitch and count to fit the wall: 40, 10 and 5 put strokes at y = 40 to 80, the
// last ending at 88.
void base_wall(std::string& body, double x0, double top, double bottom, double first, double pitch, int strokes) {
  polyline(body, {{x0, top}, {x0, bottom}});
  for (int j = 0; j < strokes; ++j) polyline(body, {{x0, first + pitch * j}, {x0 - 8, first + 8 + pitch * j}});
}

constexpr double kInverseE = 0.36787944117144233;

}  // namespace

std::optional<Figure> draw_long_fin_figure(FigureContext& context) {
  double h = 0, perimeter = 0, k = 0, ac = 0, tb = 0, t_inf = 0, q = 0;
  if (!read_answer_values(context, {{"h", h}, {"P", perimeter}, {"k", k}, {"Ac", ac}, {"Tb", tb},
                                    {"Tinf", t_inf}, {"q", q}})) return std::nullopt;
  const double excess = tb - t_inf;
  // Equal temperatures leave no decay to draw, and a zero heat rate would be a zero divisor in the
  // next step.
  if (excess == 0 || q == 0) return std::nullopt;
  // The fin parameter as the model's heat rate q = sqrt(h P k Ac) (Tb - Tinf) implies it.
  const double m = h * perimeter * excess / q;
  // Dividing h P (Tb - Tinf) by q leaves sqrt(h P / (k Ac)). For h = 20, P = 0.04, k = 200, Ac =
  // 1e-4 and an excess of 80 K, q is 10.12 W and m is 6.32 per metre. Cooling and heating both
  // pass, since excess and q change sign together; opposite signs give a negative m and are
  // refused.
  if (!std::isfinite(m) || !(m > 0)) return std::nullopt;
  const bool celsius = input_is_celsius(*context.inputs, "Tb");

  // Five decay lengths are enough to show the whole fall, because e^-5 leaves under 1 % of the
  // excess. For m = 6.32 the axis ends at about 0.79 m.
  const double reach = 5 / m;
  const std::vector<FigPoint> points =
      long_fin_profile_points(sample_grid(0, reach, 41, false), t_inf, excess, m, celsius);
  const double tb_shown = shown_temperature(tb, celsius);
  const double tinf_shown = shown_temperature(t_inf, celsius);
  // The range comes from the base and fluid temperatures and not from the samples. The curve stops
  // slightly short of the fluid temperature, and the dashed line drawn there must also lie inside
  // the axis.
  const std::optional<std::pair<double, double>> range = plot_range(std::vector<double>{tb_shown, tinf_shown}, false, false);
  if (!range) return std::nullopt;
  const std::optional<SubjectPlot> plot =
      make_plot("f", PlotRect{96, 96, 470, 250}, PlotAxis{0, reach, false}, PlotAxis{range->first, range->second, false});
  if (!plot) return std::nullopt;

  FigureCanvas canvas = canvas_of_height(310);
  std::string& body = canvas.body;
  const double x0 = plot->map_x(0);
  const double x1 = plot->map_x(reach);
  const double w = x1 - x0;
  // The rod spans the same x range as the plot, so positions on it line up with the curve below.
  // Its height of 14 is fixed and does not represent the cross-section.
  body += "<rect class=\"tqp-ka\" x=\"" + svg_num(x0) + "\" y=\"52\" width=\"" + svg_num(w) +
          "\" height=\"14\"/><rect class=\"tqp-k\" x=\"" + svg_num(x0) + "\" y=\"52\" width=\"" + svg_num(w) +
          "\" height=\"14\"/>";
  base_wall(body, x0, 36, 82, 40, 10, 5);
  svg_text(canvas, x1, 46, "end", "tqp-lt", "very long rod, fluid all round");

  draw_plot_axes(*plot, canvas, "Distance from the base x (m)", temperature_axis_title(celsius));
  draw_plot_segment_dashed(*plot, canvas, {0, tinf_shown}, {reach, tinf_shown});
  draw_plot_curve(*plot, canvas, points, "tqp-c");
  // One decay length from the base the excess is 1/e of its starting value: a base at 100 °C in
  // fluid at 20 °C gives 20 + 80 · 0.368 = 49.4 °C.
  const FigPoint decay{1 / m, shown_temperature(t_inf + excess * kInverseE, celsius)};
  draw_plot_marker(*plot, canvas, decay);
  draw_plot_label(*plot, canvas, decay, 10, -8, "tqp-vt", "x = 1/m = " + format_quantity(1 / m, "m"));
  const std::string tinf_text = format_temperature(t_inf, celsius);
  draw_plot_label(*plot, canvas, {reach, tinf_shown}, -4, -6, "tqp-lt", "Tinf = " + tinf_text);
  svg_text(canvas, 16, 24, "start", "tqp-bt", "q = " + format_quantity(q, "W") + ", m = " + sig4(m) + " 1/m");

  const std::string caption =
      "Temperature along a very long fin (h = " + format_symbol_value(context, "h", h) + ", perimeter " +
      format_quantity(perimeter, "m") + ", k = " + format_symbol_value(context, "k", k) + ", cross-section " +
      sig4(ac) + " m\u00b2, base " + format_temperature(tb, celsius) + " in fluid at " + tinf_text +
      "): T = Tinf + (Tb - Tinf) e^(-m x) with m = h P (Tb - Tinf) / q = " + sig4(m) +
      " 1/m, derived from the model's heat rate q = " + format_quantity(q, "W") +
      ". Marked: x = 1/m, where the excess has fallen to 1/e.";
  return make_figure(context, "fin", "A very long fin: temperature along the rod", caption, canvas.body, 310);
}

std::optional<Figure> draw_pin_fin_figure(FigureContext& context) {
  double h = 0, k = 0, d = 0, length = 0, efficiency = 0, ml = 0;
  if (!read_answer_values(context, {{"h", h}, {"k", k}, {"D", d}, {"L", length}, {"efficiency", efficiency},
                                    {"mL", ml}})) return std::nullopt;
  // mL must be positive for a real decay along the fin, and the length divides the diameter when
  // the drawing is scaled.
  if (!(d > 0) || !(length > 0) || !(ml > 0)) return std::nullopt;

  // The shaded mean excess must be the model's efficiency, or the figure would contradict it.
  double total = 0;
  // The mean is a midpoint sum over 200 equal strips. For an adiabatic tip it approaches
  // tanh(mL)/(mL), which is 0.762 for mL = 1.
  for (int j = 0; j < 200; ++j) total += std::cosh(ml * (1 - (j + 0.5) / 200)) / std::cosh(ml);
  const double mean_excess = total / 200;
  // The tolerance is 0.2 % of the efficiency, wide enough for the strip sum's own error at
  // moderate mL. The small floor keeps it above zero, and the negated test also rejects a NaN from
  // either side.
  if (!(std::fabs(mean_excess - efficiency) <= 0.002 * std::max(efficiency, 1e-9))) return std::nullopt;

  const std::vector<FigPoint> points = pin_fin_excess_points(sample_grid(0, 1, 41, false), ml);
  // The vertical axis stops at 1.05 because the excess ratio starts at 1 and falls, which leaves a
  // little headroom over the curve.
  const std::optional<SubjectPlot> plot =
      make_plot("p", PlotRect{96, 170, 470, 372}, PlotAxis{0, 1, false}, PlotAxis{0, 1.05, false});
  if (!plot) return std::nullopt;

  FigureCanvas canvas = canvas_of_height(434);
  std::string& body = canvas.body;
  const double x0 = plot->map_x(0);
  const double x1 = plot->map_x(1);
  const double w = x1 - x0;
  // The diameter uses the same units per metre as the length. With D = 0.005 m, L = 0.05 m and a
  // plot 374 wide the fin is 37.4 units thick. The limits of 8 and 70 keep a thin fin visible and
  // a thick one inside its base wall.
  const double t = std::min(70.0, std::max(8.0, d * w / length));
  const double y0 = 90 - t / 2;
  body += "<rect class=\"tqp-ka\" x=\"" + svg_num(x0) + "\" y=\"" + svg_num(y0) + "\" width=\"" + svg_num(w) +
          "\" height=\"" + svg_num(t) + "\"/><rect class=\"tqp-k\" x=\"" + svg_num(x0) + "\" y=\"" + svg_num(y0) +
          "\" width=\"" + svg_num(w) + "\" height=\"" + svg_num(t) + "\"/>";
  base_wall(body, x0, 40, 140, 44, 11, 9);
  const std::string k_text = format_symbol_value(context, "k", k);
  const std::string h_text = format_symbol_value(context, "h", h);
  svg_text(canvas, (x0 + x1) / 2, y0 - 10, "middle", "tqp-lt", "L = " + format_quantity(length, "m"));
  svg_text(canvas, x1, 110 + t / 2, "end", "tqp-lt", "D = " + format_quantity(d, "m"));
  svg_text(canvas, x0 + 6, 110 + t / 2, "start", "tqp-lt", "k = " + k_text + ", h = " + h_text);

  // The curve runs from base to tip, so the outline has to drop to the axis at the tip first and
  // then return to the base. The corners go into a copy because the original points are drawn
  // again as the open curve.
  std::vector<FigPoint> area = copy_points(points);
  area.push_back({1, 0});
  area.push_back({0, 0});
  // The area is drawn ahead of the axes and the curve so that the shading lies beneath them.
  draw_plot_area(*plot, canvas, area);
  draw_plot_axes(*plot, canvas, "Position along the fin x/L", "Excess \u03b8/\u03b8b");
  draw_plot_curve(*plot, canvas, points, "tqp-c");
  // The dashed line is the mean of the curve, so the rectangle under it has the same area as the
  // shading. That equality is what the earlier efficiency check guarantees to within its
  // tolerance.
  draw_plot_segment_dashed(*plot, canvas, {0, efficiency}, {1, efficiency});
  draw_plot_label(*plot, canvas, {1, efficiency}, -6, -8, "tqp-mt", "efficiency = " + sig4(efficiency));
  svg_text(canvas, 16, 24, "start", "tqp-bt", "mL = " + sig4(ml) + ", efficiency = " + sig4(efficiency));

  const std::string caption =
      "A pin fin (D = " + format_quantity(d, "m") + ", L = " + format_quantity(length, "m") + ", k = " + k_text +
      ", h = " + h_text +
      ") drawn to scale, over its temperature excess \u03b8/\u03b8b = cosh(m(L - x))/cosh(mL) (adiabatic tip), "
      "derived from the model's mL = " +
      sig4(ml) +
      ". The efficiency is the mean excess over the base excess (shaded area). Marked: the model's efficiency " +
      sig4(efficiency) + ".";
  return make_figure(context, "fin", "Pin fin and its temperature excess", caption, canvas.body, 434);
}

}  // namespace tf
