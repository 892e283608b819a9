// What every thermofluids figure builder shares: the only ways they run the model (each run is a
// full solve counted against the request's budget, and gives a number or nothing), the plot frame
// of the subject figures with its axes, curves and marks, and the texts of symbols and values.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine.h"
#include "figkit.h"
#include "figkit_context.h"
// The engine's chart renderer (line_chart_figure, sample_grid).
#include "charts.h"
#include "sigfig.h"
#include "subject.h"

namespace tf {

using tq::Answer;
using tq::FigPoint;
using tq::Figure;
using tq::FigureCanvas;
using tq::FigureContext;
using tq::SolveInputs;

// [1] Running the model -----------------------------------------------------------------------

// Numbers given to a capability, by symbol, in SI units.
using NumberInputs = std::vector<std::pair<std::string, double>>;

// The capability at exactly these numbers, no target: a procedure's primary output, a relation's
// own value. Nothing (and no evaluation) when a number is not finite.
std::optional<double> eval_capability_at(FigureContext& context, std::string_view key,
                                         const NumberInputs& inputs);
// The figure's own capability at the answer's values with one to four of them replaced.
std::optional<double> eval_with_overrides(FigureContext& context, const NumberInputs& overrides);

// Whether a relation's own range (its conditions, tested on the numbers given as the engine tests
// them before it solves) lets it run at these numbers. Nothing is run or counted; a capability
// without conditions, and a condition on a symbol that is not given, refuse nothing.
bool within_range(const FigureContext& context, std::string_view key, const NumberInputs& inputs);
// The numbers when they lie within the range; else the numbers with `symbol` moved one part in 1e9
// toward `inside` (a value the range holds) when that brings them in, so that a sample on a strict
// limit, or one that rounding put just past a limit, is still run at its place; else nothing.
std::optional<NumberInputs> inside_range(const FigureContext& context, std::string_view key,
                                         NumberInputs inputs, std::string_view symbol, double inside);

struct OutletTemperatures {
  double hot = 0;   // Th_out, K
  double cold = 0;  // Tc_out, K
};
// The heat-exchanger procedure at the given stream data and arrangement.
std::optional<OutletTemperatures> exchanger_outlet_temperatures(FigureContext& context, double c_hot,
                                                                double c_cold, double ua, double th_in,
                                                                double tc_in, std::string_view arrangement);

// Entropy change from the base state (T1, P1) to (T2, P2): exactly 0 at the base state itself
// without an evaluation; else the figure's own entropy-change capability with the end state
// replaced, or (the air variant) the entropy change of air, cp 1005 and R 287.
std::optional<double> entropy_change_from_base(FigureContext& context, double t1, double p1, double t2,
                                               double p2);
std::optional<double> air_entropy_change_from_base(FigureContext& context, double t1, double p1, double t2,
                                                   double p2);

// Evaluations left before the request's budget is spent (never below 0).
std::uint64_t evaluations_left(const FigureContext& context);

// A value of the base answer (its SI value, else its named value), finite or nothing.
std::optional<double> answer_value(const FigureContext& context, std::string_view symbol);

// One value of the base answer and the drawing's local that receives it.
struct AnswerSlot {
  std::string_view symbol;
  double& value;
};

// Every drawing opens by reading the answer's values it draws from: true when each slot was
// filled, false (nothing to draw) when any value is missing or not finite.
bool read_answer_values(const FigureContext& context, std::initializer_list<AnswerSlot> slots);

// [2] Plot frames -----------------------------------------------------------------------------

struct PlotAxis {
  double min = 0;
  double max = 1;
  bool log = false;
};

struct PlotRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// One panel of a subject figure: its clip path id ("CLIPID" and a suffix), its axes and its
// rectangle in SVG units (top < bottom).
struct SubjectPlot {
  std::string clip_id;
  PlotAxis x;
  PlotAxis y;
  PlotRect rect;

  // Data to SVG; a non-positive value on a logarithmic axis maps to NaN.
  double map_x(double value) const;
  double map_y(double value) const;
  FigPoint map(FigPoint p) const { return {map_x(p.x), map_y(p.y)}; }
};

// Nothing when an axis is unusable (bounds not finite, not increasing, or not positive on a
// logarithmic axis).
std::optional<SubjectPlot> make_plot(std::string_view suffix, PlotRect rect, PlotAxis x, PlotAxis y);
// A padded range around the finite values (positive ones on a logarithmic axis).
std::optional<std::pair<double, double>> plot_range(std::span<const double> values, bool log, bool from_zero);
std::vector<double> plot_axis_ticks(const PlotAxis& axis);
// Round steps of 1, 2 or 5 times a power of ten, about five of them.
std::vector<double> linear_ticks(double min, double max);

// Grid, tick labels, frame, clip path and axis titles.
void draw_plot_axes(const SubjectPlot& plot, FigureCanvas& canvas, std::string_view x_title,
                    std::string_view y_title);
// "M x,y L x,y ..." over the drawable points; a gap starts a new "M".
std::string plot_path_data(const SubjectPlot& plot, std::span<const FigPoint> points);
void draw_plot_curve(const SubjectPlot& plot, FigureCanvas& canvas, std::span<const FigPoint> points,
                     std::string_view css_class);
void draw_plot_dashed_curve(const SubjectPlot& plot, FigureCanvas& canvas, std::span<const FigPoint> points);
void draw_plot_area(const SubjectPlot& plot, FigureCanvas& canvas, std::span<const FigPoint> points);
// A direction mark halfway between the two points, pointing from the first to the second.
void draw_plot_arrow(const SubjectPlot& plot, FigureCanvas& canvas, FigPoint from, FigPoint to);
void draw_plot_dot(const SubjectPlot& plot, FigureCanvas& canvas, FigPoint point);
// The operating-point rings.
void draw_plot_marker(const SubjectPlot& plot, FigureCanvas& canvas, FigPoint point);
// A label offset by (dx, dy) from the point; it extends right for dx >= 0, else left.
void draw_plot_label(const SubjectPlot& plot, FigureCanvas& canvas, FigPoint point, double dx, double dy,
                     std::string_view css_class, std::string_view text);

// Schematics draw straight into a canvas of their own height, with open polylines.
FigureCanvas canvas_of_height(double height);
void polyline(std::string& body, std::initializer_list<FigPoint> points);

// [3] Texts of values and symbols -------------------------------------------------------------

// A value with its unit, SI prefixes where they apply ("100 kPa"), "?" when not finite.
std::string format_quantity(double value, std::string_view unit);
// 4 significant digits, "nan" and "inf" for values that are not finite.
std::string sig4(double value);
// "{} °C" with the flag, else "{} K"; T in kelvin.
std::string format_temperature(double kelvin, bool celsius);
// The input was typed as a text in degrees Celsius ("C" and no "K").
bool input_is_celsius(const SolveInputs& inputs, std::string_view symbol);
// The SI unit of the symbol's kind in the capability; empty for dimensionless or unknown.
std::string symbol_unit(const FigureContext& context, std::string_view key, std::string_view symbol);
std::string format_symbol_value(const FigureContext& context, std::string_view symbol, double value);
std::string join_texts(std::span<const std::string> texts, std::string_view separator);
std::vector<double> point_ordinates(std::span<const FigPoint> points);

// The capability's display name, or its key with blanks for underscores.
std::string capability_title(const FigureContext& context);
// The symbol's description in the capability, or the symbol itself.
std::string symbol_description(const tq::Pack& pack, std::string_view key, std::string_view symbol);
// "{description} {symbol} ({unit})", the description shortened to keep the title short.
std::string axis_title(const FigureContext& context, std::string_view symbol);

// [4] States of the thermodynamic figures -----------------------------------------------------

inline constexpr double kKelvinOffset = 273.15;

// The answer's value of a symbol: where the figure's sweeps start from.
inline std::optional<double> base_value(const FigureContext& context, std::string_view symbol) {
  return tq::figure_value(*context.answer, symbol);
}
inline bool finite_point(FigPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

struct CycleState {
  double volume = 0;       // m³
  double pressure = 0;     // Pa
  double temperature = 0;  // K
  double entropy = 0;      // J/(kg·K) from the figure's reference state
};
// (litres, kPa) and (s, T).
FigPoint cycle_point_pv(const CycleState& state);
FigPoint cycle_point_ts(const CycleState& state);

}  // namespace tf
