// The window with OpenGL ES 3 through EGL: GLFW makes the context, and a small painter of our own
// draws the toolkit's draw lists (the prebuilt OpenGL 3 renderer is built for desktop OpenGL).
#pragma once

#include <optional>
#include <string>

#include "run_loop.h"
#include "window_app.h"

namespace velkor {

// Returns when the window closes (nothing) or cannot be created (the reason). Everything is set
// up and torn down within one call, so it can be called again in the same process.
std::optional<std::string> run_gl_window(const std::string& app_name, const WindowSettings& settings,
                                         AppCreator create, const LoopLimits& limits = {});

}  // namespace velkor
