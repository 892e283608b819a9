// Placeholders for the figure builders that live in other files of this library while those files
// are not yet part of it: each draws nothing. They are weak, so a real builder replaces its
// placeholder; and the file's name sorts after every builder's file, so that the library archive
// offers the linker the real builder first. Delete a placeholder once its builder is in.
#include "figures.h"

#define TF_WAITING __attribute__((weak))

namespace tf {

using tq::Figure;
using tq::FigureContext;

TF_WAITING std::optional<Figure> draw_normal_shock_figure(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_boundary_layer_figure(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_bernoulli_figure(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_radiation_plates_figure(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_plane_wall_figure(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_hydrostatic_figure(FigureContext&, bool) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_contraction_figure(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_pipe_flow_figure(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_radial_conduction_figure(FigureContext&, bool) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_wall_generation_figure(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_resistance_chain_figure(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_long_fin_figure(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_pin_fin_figure(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_effectiveness_ntu_chart(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_exchanger_profile(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_lmtd_profile(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_three_value_chart(FigureContext&, std::string_view, std::string_view,
                                                        std::string_view) {
  return std::nullopt;
}
TF_WAITING std::optional<Figure> draw_carnot_cycle(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_reversed_carnot_cycle(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_otto_cycle(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_diesel_cycle(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_brayton_cycle(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_entropy_change_ts(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_compression_ts(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_isothermal_pv(FigureContext&) { return std::nullopt; }
TF_WAITING std::array<std::optional<Figure>, 2> draw_psychrometric_chart(FigureContext&) { return {}; }
TF_WAITING std::optional<Figure> draw_dew_point_chart(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_wet_bulb_chart(FigureContext&) { return std::nullopt; }
TF_WAITING std::optional<Figure> draw_wet_bulb_heatmap(FigureContext&) { return std::nullopt; }

}  // namespace tf
