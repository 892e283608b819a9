// What the layout widgets remember between frames for one window: panel sizes and show/hide
// animations, the space the panels left free this frame, scroll areas' content heights, modal
// card sizes and which modal was drawn last, and the animation switch.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <imgui.h>

#include "geometry.h"

namespace velkor {

class WindowContext;

struct PanelMemory {
  float size = -1;            // width or height in points; negative before the first frame
  float shown_fraction = -1;  // animated panels: 0 hidden .. 1 shown; negative before the first frame
  float content_size = -1;    // what the contents took last frame, margins included
  bool dragging = false;      // resizable panels: the edge is being dragged
};

struct ToolkitMemory {
  bool animations = true;
  std::uint64_t frame = ~std::uint64_t{0};  // the frame the fields below belong to
  Rect free_rect;                           // the space no panel has taken yet this frame
  std::unordered_map<std::string, PanelMemory> panels;
  std::unordered_map<ImGuiID, float> content_heights;  // scroll areas that shrink to their content
  std::unordered_map<ImGuiID, ImVec2> modal_sizes;
  std::vector<ImGuiID> modals_last_frame, modals_this_frame;
  std::unordered_set<ImGuiID> backdrop_presses;  // modals whose backdrop the held button was pressed on
};

// The memory of the context, brought up to the current frame (the free space starts as the
// whole screen in each frame).
ToolkitMemory& toolkit_memory(WindowContext& context);

}  // namespace velkor
