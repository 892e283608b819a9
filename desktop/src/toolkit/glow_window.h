// The window with OpenGL driven directly: GLFW with an OpenGL 3.3 core context, painted by Dear
// ImGui's OpenGL 3 renderer, driven by the toolkit's run loop.
#pragma once

#include <optional>
#include <string>

#include "run_loop.h"
#include "window_app.h"

namespace velkor {

// Returns when the window closes (nothing) or cannot be created (the reason). Everything is set
// up and torn down within one call, so it can be called again in the same process.
std::optional<std::string> run_glow_window(const std::string& app_name, const WindowSettings& settings,
                                           AppCreator create, const LoopLimits& limits = {});

}  // namespace velkor
