// The figure rasterisers: a few long-lived threads that draw the figures of a fresh answer side by
// side. They stay alive between answers because a thread's first drawing pays for its own font
// map, which costs more than drawing a figure; only the first answer of a run pays it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "figure_images.h"

namespace velkor {

inline constexpr std::size_t kRasterThreads = 4;

// Starts the rasteriser threads now rather than with the first answer and has them draw a small
// figure with text, so that their fonts are ready when the first answer's figures come. Returns
// when the drawings are done.
void start_rasterisers();

// Each SVG drawn as `render_figure_svg` draws it, results in the order of `svgs`. Blocks until all
// are drawn; without rasteriser threads it draws them on the calling thread, one after the other.
std::vector<std::optional<RasterImage>> render_figures_side_by_side(std::span<const std::string> svgs, bool dark,
                                                                    float scale);

}  // namespace velkor
