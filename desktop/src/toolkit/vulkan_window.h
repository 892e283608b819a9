// The window with Vulkan: GLFW makes the surface, Dear ImGui's Vulkan renderer paints, and the
// swapchain, the figure textures and the screenshots are ours.
#pragma once

#include <optional>
#include <string>

#include "run_loop.h"
#include "window_app.h"

namespace velkor {

// Returns when the window closes (nothing) or cannot be created (the reason). Everything is set
// up and torn down within one call, so it can be called again in the same process.
std::optional<std::string> run_vulkan_window(const std::string& app_name, const WindowSettings& settings,
                                             AppCreator create, const LoopLimits& limits = {});

}  // namespace velkor
