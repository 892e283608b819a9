// Vertical scroll areas: an identity that keeps the offset from frame to frame, an offset the
// caller can force for one frame, the offset reported after drawing, scrolling a rectangle of
// the content into view, and a maximum height that shrinks to the content.
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "ui.h"

namespace velkor {

struct ScrollAreaOptions {
  std::string_view id_source;        // the area's identity; empty: made from its place in the surface
  std::optional<float> offset;       // points from the top, applied this frame (clamped to the content)
  float max_height = std::numeric_limits<float>::infinity();
  bool shrink_to_content = false;    // no taller than the content was in the last frame
};

struct ScrollAreaOutput {
  Rect rect;                 // the visible area
  float offset = 0;          // the vertical offset after this frame
  float content_height = 0;  // of what the content laid out this frame
};

// An area as wide as the surface's available width and as high as its available height (within
// the maximum), whose content is laid out top down and scrolls vertically.
ScrollAreaOutput vertical_scroll_area(Ui& ui, const ScrollAreaOptions& options, const std::function<void(Ui&)>& content);

// Inside a scroll area's content: scrolls so that `rect` becomes visible, as little as needed or
// centred. It takes effect in the next frame.
void scroll_to_rect(Ui& ui, Rect rect, bool centre = false);

}  // namespace velkor
