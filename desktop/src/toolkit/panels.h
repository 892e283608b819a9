// Panels of the window: top, bottom, left and right panels and the central area. Each panel
// takes its slice of the space that earlier panels of the frame left free, so the order of
// adding decides who gets the space. Side panels can be resized by dragging their inner edge
// within a range and shown or hidden with an animation; a panel without a fixed size takes the
// size its contents had in the previous frame.
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "frames.h"
#include "geometry.h"
#include "ui.h"

namespace velkor {

class WindowContext;

enum class PanelSide { left, right };

struct PanelOptions {
  std::optional<float> exact_size;    // always this height (top, bottom) or width (sides)
  std::optional<float> default_size;  // the size before the user or the contents chose one
  float min_size = 20;
  float max_size = std::numeric_limits<float>::infinity();
  bool resizable = false;             // side panels: by dragging the inner edge
  bool separator = true;              // a line along the inner edge
  FrameStyle frame;                   // painted over the whole panel; contents inside its inner margin
};

struct PanelResponse {
  Rect rect;           // the panel's rectangle; empty when nothing is shown
  bool shown = false;  // the contents were drawn
};

PanelResponse top_panel(WindowContext& context, std::string_view id, const PanelOptions& options,
                        const std::function<void(Ui&)>& content);
PanelResponse bottom_panel(WindowContext& context, std::string_view id, const PanelOptions& options,
                           const std::function<void(Ui&)>& content);
PanelResponse side_panel(WindowContext& context, std::string_view id, PanelSide side, const PanelOptions& options,
                         const std::function<void(Ui&)>& content);
// A side panel shown or hidden with an animation: while it runs an empty panel of the animated
// width (the fraction times the last width, or the default) takes the space.
PanelResponse side_panel_animated(WindowContext& context, std::string_view id, PanelSide side, bool shown,
                                  const PanelOptions& options, const std::function<void(Ui&)>& content);
// The space no panel took, with the frame painted over it.
PanelResponse central_panel(WindowContext& context, const FrameStyle& frame, const std::function<void(Ui&)>& content);

// The space that no panel has taken yet in this frame.
Rect free_space(WindowContext& context);

}  // namespace velkor
