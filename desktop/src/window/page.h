// The page in the window's central area: the not-read box, then the model page or the open
// capability with its header, its reading strip and its panels in the narrow, wide or tabbed wide
// arrangement chosen from the page area's size.
#pragma once

#include <cstddef>
#include <optional>

#include "main_app.h"
#include "palette.h"
#include "ui.h"

namespace velkor {

class WindowContext;

void show_page(Ui& ui, MainApp& app, WindowContext& context, const Palette& palette);

// How tall the answer panel wants to be for what it shows (points).
float answer_height_estimate(const std::optional<ComputedAnswer>& answer);

// The largest figure size (points) at which `count` figures of the given aspect (height / width)
// fit `width` x `height`, and the fewest columns that reach it.
struct FigureFit {
  float size = 0;
  std::size_t columns = 1;
};
FigureFit fit_figures(std::size_t count, float aspect, float width, float height);

}  // namespace velkor
