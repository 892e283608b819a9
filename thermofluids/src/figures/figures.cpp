// The thermofluids figure hook: one table from capability key to the builders of its figures.
// All builders of a key share the one context, so the figures of a request share its budget of
// evaluations; a builder that draws nothing leaves no gap.
#include "figures.h"

#include <algorithm>

namespace tf {

namespace {

using tq::Figure;
using tq::FigureContext;

// An empty optional is how a builder says it drew nothing; it adds no entry, so later figures move
// up. A present one is moved in.
void keep(FigureList& out, std::optional<Figure> figure) {
  if (figure) out.push_back(std::move(*figure));
}

// [1] The two charts whose ranges the hook sets itself ----------------------------------------

std::optional<Figure> vertical_plate_field(FigureContext& context) {
  double ra = 0, pr = 0;
  if (!read_answer_values(context, {{"Ra", ra}, {"Pr", pr}})) return std::nullopt;
  // Written as negated tests so that NaN is refused along with zero and negative values. The
  // logarithmic Pr range below needs positive ends.
  if (!(ra > 0) || !(pr > 0)) return std::nullopt;
  // Ra runs from half to one and a half times its stated value on a linear scale, Pr a decade
  // either side on a logarithmic one. Ra = 1e9 and Pr = 0.7 give 5e8 to 1.5e9 and 0.07 to 7.
  return field_chart(context, "Nu", SweepInput{"Ra", 0.5 * ra, 1.5 * ra, false},
                     SweepInput{"Pr", 0.1 * pr, 10 * pr, true});
}

std::optional<Figure> parallel_flow_field(FigureContext& context) {
  double n = 0, cr = 0;
  if (!read_answer_values(context, {{"N", n}, {"Cr", cr}})) return std::nullopt;
  // N must be positive for its logarithmic range, and Cr may be 0, 1 or between. NaN fails either
  // test.
  if (!(n > 0) || !(cr >= 0 && cr <= 1)) return std::nullopt;
  // The N range reaches at least a decade either side of the stated value and covers 0.1 to 10 in
  // any case: N = 2 gives 0.1 to 20, N = 0.5 gives 0.05 to 10. The Cr range is fixed.
  return field_chart(context, "eps", SweepInput{"N", std::min(n / 10, 0.1), std::max(10 * n, 10.0), true},
                     SweepInput{"Cr", 0.02, 0.98, false});
}

// [2] The table -------------------------------------------------------------------------------

#define ONE(call) [](FigureContext& c, FigureList& out) { keep(out, call); }
// Both macros make a lambda without captures, which converts to the function pointer KeyFigures.
// The call must name the context c, the lambda's own parameter; commas inside its parentheses do
// not split the macro argument.
#define SWEEP(y, x, z) ONE(sweep_chart(c, y, x, z))

// Lookup takes the first row with a matching key, so a repeated key would hide the later row. The
// number ending a row sizes the list's reservation. Rows that can keep two figures spell out their
// lambda, since ONE keeps a single result.
const FigureDispatchEntry kTable[] = {
    {"colebrook_friction_factor",
     [](FigureContext& c, FigureList& out) {
       // One call makes both charts. They are kept separately, so an empty first chart does not
       // stop the second from getting in.
       auto [turbulent, moody] = draw_colebrook_charts(c);
       keep(out, std::move(turbulent));
       keep(out, std::move(moody));
     },
     2},
    {"haaland_friction_factor", ONE(draw_explicit_moody_chart(c, "Haaland")), 1},
    {"swamee_jain_friction_factor", ONE(draw_explicit_moody_chart(c, "Swamee-Jain")), 1},
    {"laminar_friction_factor", ONE(draw_smooth_pipe_chart(c)), 1},
    {"blasius_friction_factor", ONE(draw_smooth_pipe_chart(c)), 1},
    {"normal_shock_mach_air", ONE(draw_normal_shock_figure(c)), 1},
    {"normal_shock_pressure_air", ONE(draw_normal_shock_figure(c)), 1},
    {"blasius_displacement_thickness", ONE(draw_boundary_layer_figure(c)), 1},
    {"blasius_momentum_thickness", ONE(draw_boundary_layer_figure(c)), 1},
    {"bernoulli_horizontal", ONE(draw_bernoulli_figure(c)), 1},
    {"radiation_parallel_plates", ONE(draw_radiation_plates_figure(c)), 1},
    {"plane_wall_conduction", ONE(draw_plane_wall_figure(c)), 1},
    {"absolute_pressure_depth", ONE(draw_hydrostatic_figure(c, true)), 1},
    {"hydrostatic_gauge_pressure", ONE(draw_hydrostatic_figure(c, false)), 1},
    {"continuity_speed", ONE(draw_contraction_figure(c)), 1},
    {"hagen_poiseuille", ONE(draw_pipe_flow_figure(c)), 1},
    {"sphere_conduction", ONE(draw_radial_conduction_figure(c, true)), 1},
    {"cylinder_conduction", ONE(draw_radial_conduction_figure(c, false)), 1},
    {"wall_generation_max_temperature", ONE(draw_wall_generation_figure(c)), 1},
    {"overall_u_plane_wall", ONE(draw_resistance_chain_figure(c)), 1},
    {"infinite_fin_heat_rate", ONE(draw_long_fin_figure(c)), 1},
    {"pin_fin_efficiency", ONE(draw_pin_fin_figure(c)), 1},
    {"hx_effectiveness_ntu",
     [](FigureContext& c, FigureList& out) {
       keep(out, draw_effectiveness_ntu_chart(c));
       keep(out, draw_exchanger_profile(c));
     },
     2},
    {"lmtd", ONE(draw_lmtd_profile(c)), 1},
    {"lumped_capacitance_temperature", ONE(draw_three_value_chart(c, "T", "Ti", "h")), 1},
    {"lumped_time_constant", ONE(draw_three_value_chart(c, "tau", "h", "rho")), 1},
    {"critical_insulation_radius", ONE(draw_three_value_chart(c, "r", "h", "k")), 1},
    {"carnot_efficiency", ONE(draw_carnot_cycle(c)), 1},
    {"carnot_cop_refrigerator", ONE(draw_reversed_carnot_cycle(c)), 1},
    {"carnot_cop_heat_pump", ONE(draw_reversed_carnot_cycle(c)), 1},
    {"otto_efficiency_air", ONE(draw_otto_cycle(c)), 1},
    {"diesel_efficiency_air", ONE(draw_diesel_cycle(c)), 1},
    {"brayton_efficiency_air", ONE(draw_brayton_cycle(c)), 1},
    {"entropy_change_ideal_gas", ONE(draw_entropy_change_ts(c)), 1},
    {"compressor_outlet_temperature_air", ONE(draw_compression_ts(c)), 1},
    {"isothermal_work_ideal_gas", ONE(draw_isothermal_pv(c)), 1},
    {"humidity_ratio_from_relative_humidity",
     [](FigureContext& c, FigureList& out) {
       for (std::optional<Figure>& slot : draw_psychrometric_chart(c)) keep(out, std::move(slot));
     },
     2},
    {"dew_point_temperature", ONE(draw_dew_point_chart(c)), 1},
    {"wet_bulb_temperature",
     [](FigureContext& c, FigureList& out) {
       keep(out, draw_wet_bulb_chart(c));
       keep(out, draw_wet_bulb_heatmap(c));
     },
     2},
    {"mach_number", SWEEP("M", "v", "a"), 1},
    {"buoyant_force", SWEEP("F", "rho", "V"), 1},
    {"froude_number", SWEEP("Fr", "v", "h"), 1},
    {"minor_loss_head", SWEEP("hL", "v", "K"), 1},
    {"dynamic_pressure", SWEEP("q", "v", "rho"), 1},
    {"kinematic_viscosity", SWEEP("nu", "mu", "rho"), 1},
    {"rayleigh_number", SWEEP("Ra", "Gr", "Pr"), 1},
    {"dittus_boelter_heating", SWEEP("Nu", "Re", "Pr"), 1},
    {"dittus_boelter_cooling", SWEEP("Nu", "Re", "Pr"), 1},
    {"churchill_bernstein_cylinder", SWEEP("Nu", "Re", "Pr"), 1},
    {"flat_plate_laminar_local_nusselt", SWEEP("Nux", "Rex", "Pr"), 1},
    {"flat_plate_laminar_average_nusselt", SWEEP("Nu", "ReL", "Pr"), 1},
    {"humidity_ratio_vapour_pressure", SWEEP("W", "pv", "P"), 1},
    {"moist_air_enthalpy", SWEEP("h", "W", "T"), 1},
    {"churchill_chu_vertical_plate", ONE(vertical_plate_field(c)), 1},
    {"effectiveness_parallel_flow", ONE(parallel_flow_field(c)), 1},
};

#undef SWEEP
#undef ONE

}  // namespace

std::span<const FigureDispatchEntry> figure_dispatch_table() { return kTable; }

// The result points into the static table, so it stays valid for the whole run. A partial key such
// as carnot_cop finds nothing.
const FigureDispatchEntry* find_figure_dispatch(std::string_view key) {
  // Lengths differ among most keys, so the size test settles nearly every comparison; nothing
  // is allocated before a key matches.
  for (const FigureDispatchEntry& entry : kTable)
    if (entry.key.size() == key.size() && entry.key == key) return &entry;
  return nullptr;
}

std::vector<Figure> draw_subject_figures(FigureContext& context) {
  const FigureDispatchEntry* entry = find_figure_dispatch(context.key);
  if (!entry) return {};
  FigureList figures;
  figures.reserve(entry->max_figures);
  // Every row of the table supplies a function, so the pointer is called without a null test. The
  // list can still come back empty when the row's builders had nothing to draw.
  entry->draw(context, figures);
  return figures;
}

}  // namespace tf
