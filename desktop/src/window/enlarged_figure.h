// The enlarged figure's content inside its modal window: the title row with the pager and Close,
// the figure as large as the window allows, and its caption. It shows the figures panel's drawing
// at once and asks the figure worker for a sharper one at the pixel width it is shown at.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "action.h"
#include "main_app.h"
#include "palette.h"
#include "ui.h"

namespace velkor {

// The figure's shown size (points) in a main window of `window` size: as large as 86 % of the
// width and 80 % of the height less 90 points allow, and never below 0.2 of its natural size.
ImVec2 enlarged_shown_size(ImVec2 window, ImVec2 natural);

struct EnlargedContent {
  std::vector<FigureSlot>& figures;
  std::uint64_t index = 0;
  Rect screen;
  const Palette& palette;
  RegionMap& regions;
  std::optional<Action>& chosen;  // may hold an arrow key's action; a click replaces it
  float pixels_per_point = 1;
  bool dark_theme = false;
  std::uint64_t compute_generation = 0;
  WorkerSender worker_tx;
  WindowContext& context;
};

void show_enlarged_figure(Ui& ui, EnlargedContent& content);

}  // namespace velkor
