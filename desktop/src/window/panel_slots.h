// The places of the page's content panels (answer, inputs, details and explanation, figures),
// the model page, the enlarged figure and the About box. The layout sizes and places them; each
// draws inside the rectangle it is given. Until a panel's own drawing arrives, its slot paints the
// empty card it will sit in, so that the arrangement can be seen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "main_app.h"
#include "page_events.h"
#include "palette.h"
#include "ui.h"

namespace velkor {

class WindowContext;

void show_answer_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page, ViewState& view,
                       PageEvents& events);
void show_inputs_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page,
                       const std::optional<std::string>& input_hint, ViewState& view, PageEvents& events);
void show_details_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page, ViewState& view);
void show_figures_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page, float pixels_per_point,
                        bool dark_theme, std::uint64_t compute_generation, WorkerSender worker_tx,
                        WindowContext& context, ViewState& view, PageEvents& events);
void show_model_page(MainApp& app, Ui& ui, const Palette& palette, std::string_view model_id, Rect rect);

// The enlarged figure's contents; may choose an action (next, previous, close).
void show_enlarged_figure(Ui& ui, std::uint64_t index, Rect screen, const Palette& palette,
                          std::optional<Action>& chosen, std::size_t figure_count, float pixels_per_point,
                          bool dark_theme, std::uint64_t compute_generation, WorkerSender worker_tx,
                          WindowContext& context, RegionMap& regions);
// The About box's contents; true when its Close button was clicked.
bool show_about_frame(Ui& ui, const Palette& palette, RendererKind renderer);

}  // namespace velkor
