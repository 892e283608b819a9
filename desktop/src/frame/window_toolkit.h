// The GUI toolkit of this platform: which renderers can start here, the OpenGL window run
// (GLFW and Dear ImGui's OpenGL 3 backend), and the program's icon.
#pragma once

#include <optional>
#include <string>

#include "launcher.h"

namespace velkor {

class PlatformToolkit : public WindowToolkit {
 public:
  std::optional<std::string> run(const std::string& app_name, const WindowSettings& settings,
                                 AppCreator create) override;
  bool has_renderer(RendererKind kind) const override;
};

// The window with OpenGL driven directly. Returns to the caller when the window closes or cannot
// be created, and can be called again in the same process.
std::optional<std::string> run_glow_window(const std::string& app_name, const WindowSettings& settings,
                                           AppCreator create);

// The embedded 256 x 256 PNG icon as RGBA pixels; absent when it does not decode.
std::optional<WindowIcon> decode_window_icon();

}  // namespace velkor
