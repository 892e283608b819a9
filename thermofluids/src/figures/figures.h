// The thermofluids figure hook: which builders draw the figures of which capability, and the
// declarations of every builder it reaches, grouped by the file that owns them. Builders read the
// figure context, evaluate the model only through figures_kit.h and never report an error: a
// figure they cannot draw is simply absent.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures_kit.h"

namespace tf {

// [1] The hook and its dispatch table ---------------------------------------------------------

// The subject model's figure hook: the figures of the context's capability, in table order.
// A key outside the table gives an empty list without any evaluation.
std::vector<tq::Figure> draw_subject_figures(tq::FigureContext& context);

// What one key of the table draws: its builders run in order on the one context and append the
// figures they make.
using FigureList = std::vector<tq::Figure>;
using KeyFigures = void (*)(tq::FigureContext& context, FigureList& out);

struct FigureDispatchEntry {
  std::string_view key;
  KeyFigures draw = nullptr;
  std::size_t max_figures = 1;  // the most figures the key's builders can make
};

// Every key with subject figures, in the order they are documented.
std::span<const FigureDispatchEntry> figure_dispatch_table();
// The entry of exactly this key (byte for byte), if any.
const FigureDispatchEntry* find_figure_dispatch(std::string_view key);

// [2] Two-input maps (figures_flow.cpp) -------------------------------------------------------

struct SweepInput {
  std::string symbol;
  double lower = 0;
  double upper = 0;
  bool log = false;
};

// The output over 21 x 15 runs of the model, the inputs swept around their stated values.
std::optional<tq::Figure> sweep_chart(tq::FigureContext& context, std::string_view output,
                                      std::string_view first, std::string_view second);
// The output over 21 x 15 runs of the model with the two inputs over the given ranges.
std::optional<tq::Figure> field_chart(tq::FigureContext& context, std::string_view output,
                                      const SweepInput& first, const SweepInput& second);

// [3] Moody and friction-factor charts (figures_flow.cpp) -------------------------------------

// One line of a log-log friction chart: (Re, f) points, labelled at its right end.
struct MoodyCurve {
  std::string label;
  std::vector<tq::FigPoint> points;
  bool highlighted = false;
};

struct ChartBody {
  std::string body;
  double height = 0;
};

// The friction chart of the curves with the operating point marked; nothing when the values
// leave no range for a log-log plot.
std::optional<ChartBody> moody_chart_svg(const std::vector<MoodyCurve>& curves, double re, double f,
                                         std::string_view point_label, std::string_view heading, double height);

// The turbulent friction-factor chart, then the Moody chart with the operating point.
std::pair<std::optional<tq::Figure>, std::optional<tq::Figure>> draw_colebrook_charts(
    tq::FigureContext& context);
// formula_name: "Haaland" or "Swamee-Jain".
std::optional<tq::Figure> draw_explicit_moody_chart(tq::FigureContext& context,
                                                    std::string_view formula_name);
std::optional<tq::Figure> draw_smooth_pipe_chart(tq::FigureContext& context);
// The model's laminar friction factor at each Reynolds number that gives one, as (Re, f); an end
// on the line's strict limit (Re < 2300) is run a hair inside it.
std::vector<tq::FigPoint> laminar_line_points(tq::FigureContext& context, const std::vector<double>& reynolds);
// "smooth" for exactly 0, else "ε/D = {}".
std::string roughness_label(double relative_roughness);
std::vector<std::string> format_each_value(std::span<const double> values);

// [4] Normal-shock, boundary-layer and Bernoulli figures (figures_flow_more.cpp) --------------

std::optional<tq::Figure> draw_normal_shock_figure(tq::FigureContext& context);
std::optional<tq::Figure> draw_boundary_layer_figure(tq::FigureContext& context);
std::optional<tq::Figure> draw_bernoulli_figure(tq::FigureContext& context);

// [5] Radiation-exchange and plane-wall figures (figures_flow_more.cpp) -----------------------

std::optional<tq::Figure> draw_radiation_plates_figure(tq::FigureContext& context);
std::optional<tq::Figure> draw_plane_wall_figure(tq::FigureContext& context);

// [6] Hydrostatic, continuity and pipe-flow figures (figures_flow_more.cpp) -------------------

// absolute: the absolute pressure at depth, else the gauge pressure.
std::optional<tq::Figure> draw_hydrostatic_figure(tq::FigureContext& context, bool absolute);
std::optional<tq::Figure> draw_contraction_figure(tq::FigureContext& context);
std::optional<tq::Figure> draw_pipe_flow_figure(tq::FigureContext& context);

// [7] Radial conduction, wall-generation and resistance-chain figures (figures_heat.cpp) ------

// sphere: a spherical shell, else a cylindrical one.
std::optional<tq::Figure> draw_radial_conduction_figure(tq::FigureContext& context, bool sphere);
std::optional<tq::Figure> draw_wall_generation_figure(tq::FigureContext& context);
std::optional<tq::Figure> draw_resistance_chain_figure(tq::FigureContext& context);

// [8] Fin figures (figures_heat.cpp) ----------------------------------------------------------

std::optional<tq::Figure> draw_long_fin_figure(tq::FigureContext& context);
std::optional<tq::Figure> draw_pin_fin_figure(tq::FigureContext& context);

// [9] Heat-exchanger figures (figures_heat_more.cpp) ------------------------------------------

std::optional<tq::Figure> draw_effectiveness_ntu_chart(tq::FigureContext& context);
std::optional<tq::Figure> draw_exchanger_profile(tq::FigureContext& context);
std::optional<tq::Figure> draw_lmtd_profile(tq::FigureContext& context);

// [10] Lumped-capacitance figures (figures_heat_more.cpp) -------------------------------------

// y against x for the stated value of p, half of it and twice it.
std::optional<tq::Figure> draw_three_value_chart(tq::FigureContext& context, std::string_view y,
                                                 std::string_view x, std::string_view p);

// [11] Gas-cycle diagrams (figures_thermo.cpp) ------------------------------------------------

std::optional<tq::Figure> draw_carnot_cycle(tq::FigureContext& context);
// Refrigerator or heat pump, by the context's key.
std::optional<tq::Figure> draw_reversed_carnot_cycle(tq::FigureContext& context);
std::optional<tq::Figure> draw_otto_cycle(tq::FigureContext& context);
std::optional<tq::Figure> draw_diesel_cycle(tq::FigureContext& context);
std::optional<tq::Figure> draw_brayton_cycle(tq::FigureContext& context);

// [12] Process diagrams on T-s and P-V (figures_thermo.cpp) -----------------------------------

std::optional<tq::Figure> draw_entropy_change_ts(tq::FigureContext& context);
std::optional<tq::Figure> draw_compression_ts(tq::FigureContext& context);
std::optional<tq::Figure> draw_isothermal_pv(tq::FigureContext& context);

// [13] Psychrometric figures and the wet-bulb heat map (figures_thermo.cpp) -------------------

// The humidity-ratio chart, then the chart with the state point; either slot may stay empty.
std::array<std::optional<tq::Figure>, 2> draw_psychrometric_chart(tq::FigureContext& context);
std::optional<tq::Figure> draw_dew_point_chart(tq::FigureContext& context);
std::optional<tq::Figure> draw_wet_bulb_chart(tq::FigureContext& context);
std::optional<tq::Figure> draw_wet_bulb_heatmap(tq::FigureContext& context);

}  // namespace tf
