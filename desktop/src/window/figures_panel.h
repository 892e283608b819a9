// The figures card of a capability page: the figures of the latest answer in a grid sized so each
// is as large as it can be, or one at a time behind tabs when that would make them too small; each
// figure asks for a fresh drawing whenever it is shown at another pixel width or theme. A click
// enlarges a figure. Without figures the card says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fonts.h"
#include "main_app.h"
#include "page_events.h"
#include "palette.h"
#include "ui.h"

namespace velkor {

// The column count whose cells give the largest figure (points of width) in `width` x `height`.
struct FigureGrid {
  std::size_t columns = 1;
  float size = 0;
};
FigureGrid best_figure_grid(std::size_t count, float aspect, float width, float height);
// More than one figure, and the best grid would draw them below 250 points.
bool figures_as_tabs(std::size_t count, const FigureGrid& grid);
// A figure shown `points` wide asks for this many pixels: a multiple of 48, at least 96, at most 4096.
std::uint32_t figure_pixel_width(float points, float pixels_per_point);
// A tab's label: titles of 35 characters or more cut to 32 and "…".
std::string figure_tab_title(std::string_view title);
// The lines the figure tabs take when they wrap within `width` points (one line without figures).
std::size_t figure_tab_lines(const FontSet& fonts, const CapabilityPage& page, float width);
// The least height of a figures panel `width` points wide that still shows its tabs and a figure.
float figures_panel_minimum(const FontSet& fonts, const CapabilityPage& page, float width);
// "Drawing the figures" and the other texts shown while there is no figure.
std::string_view no_figure_message(const CapabilityPage& page);

void show_figures_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page, float pixels_per_point,
                        bool dark_theme, std::uint64_t compute_generation, WorkerSender worker_tx,
                        WindowContext& context, ViewState& view, PageEvents& events);

}  // namespace velkor
