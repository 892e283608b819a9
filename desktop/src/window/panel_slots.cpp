// Empty slots for the content panels, the model page and the two modal windows' contents.
#include "panel_slots.h"

#include "frames.h"

namespace velkor {

namespace {

// Defines the functions that the page layout calls for its panels, the model page and the modal
// contents. The answer, inputs, details and figures functions each fill the rectangle they are
// given with a bare bordered card and leave the page, view and events untouched. The model page
// and the enlarged figure draw nothing, and the latter leaves its optional action as the caller
// set it.
void paint_empty_card(const Palette& palette, Rect rect) {
  paint_rect(ImGui::GetWindowDrawList(), rect, Rounding::same(12), palette.card, Stroke{1, palette.border});
}

}  // namespace

void show_answer_panel(Ui&, const Palette& palette, Rect rect, CapabilityPage&, ViewState&, PageEvents&) {
  paint_empty_card(palette, rect);
}

void show_inputs_panel(Ui&, const Palette& palette, Rect rect, CapabilityPage&, const std::optional<std::string>&,
                       ViewState&, PageEvents&) {
  paint_empty_card(palette, rect);
}

void show_details_panel(Ui&, const Palette& palette, Rect rect, CapabilityPage&, ViewState&) {
  paint_empty_card(palette, rect);
}

void show_figures_panel(Ui&, const Palette& palette, Rect rect, CapabilityPage&, float, bool, std::uint64_t,
                        WorkerSender, WindowContext&, ViewState&, PageEvents&) {
  paint_empty_card(palette, rect);
}

void show_model_page(MainApp&, Ui&, const Palette&, std::string_view, Rect) {}

void show_enlarged_figure(Ui&, std::uint64_t, Rect, const Palette&, std::optional<Action>&, std::size_t, float, bool,
                          std::uint64_t, WorkerSender, WindowContext&, RegionMap&) {}

// Reports false on every call.
bool show_about_frame(Ui&, const Palette&, RendererKind) { return false; }

}  // namespace velkor
