// The GUI toolkit of this platform as the program uses it (which renderers start here, the
// OpenGL window), and the program's icon.
#pragma once

#include <optional>

#include "glow_window.h"
#include "platform_toolkit.h"
#include "window_app.h"

namespace velkor {

// The embedded 256 x 256 PNG icon as RGBA pixels; absent when it does not decode.
std::optional<WindowIcon> decode_window_icon();

}  // namespace velkor
