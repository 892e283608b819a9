// Modal windows: a card centred over a backdrop that covers the whole window and takes every
// click. The modal asks to be closed on a click on the backdrop, or on Escape while it is the
// topmost modal and no popup is open (the Escape press is then consumed).
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "frames.h"
#include "ui.h"

namespace velkor {

class WindowContext;

struct ModalOptions {
  Color32 backdrop = black_alpha(120);
  FrameStyle frame;                     // the card; its content sits inside the inner margin; without
                                        // a shadow of its own it casts the theme's window shadow
  std::optional<float> content_width;   // fixed width of the content (the card keeps it in narrow windows)
};

struct ModalResponse {
  Rect rect;                     // the card
  bool close_requested = false;  // a click on the backdrop or Escape, as above
};

// Draws the modal `id` in this frame; modals drawn later in a frame are above earlier ones.
ModalResponse modal(WindowContext& context, std::string_view id, const ModalOptions& options,
                    const std::function<void(Ui&)>& content);

}  // namespace velkor
