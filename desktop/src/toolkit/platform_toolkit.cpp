// Which renderers start on this platform: Direct3D 12 does not exist here; Vulkan, OpenGL ES and
// OpenGL each open the window when the system has them, and a start failure names the reason so
// the launcher can move on.
#include "platform_toolkit.h"

#include "gl_window.h"
#include "glow_window.h"
#include "vulkan_window.h"

namespace velkor {

std::optional<std::string> PlatformToolkit::run(const std::string& app_name, const WindowSettings& settings,
                                                AppCreator create) {
  switch (settings.renderer) {
    case RendererKind::Dx12: return "Direct3D 12 is not available on this system";
    case RendererKind::Vulkan: return run_vulkan_window(app_name, settings, std::move(create));
    case RendererKind::Gl: return run_gl_window(app_name, settings, std::move(create));
    case RendererKind::Glow: return run_glow_window(app_name, settings, std::move(create));
    case RendererKind::None: break;
  }
  return "no renderer was chosen";
}

bool PlatformToolkit::has_renderer(RendererKind kind) const {
  return kind == RendererKind::Vulkan || kind == RendererKind::Gl || kind == RendererKind::Glow;
}

}  // namespace velkor
