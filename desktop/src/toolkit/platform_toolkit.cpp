// Which renderers start on this platform. Direct3D 12 does not exist here; the Vulkan and OpenGL
// ES paths are not built yet, so they fail at once and the launcher moves on.
#include "platform_toolkit.h"

#include "glow_window.h"

namespace velkor {

std::optional<std::string> PlatformToolkit::run(const std::string& app_name, const WindowSettings& settings,
                                                AppCreator create) {
  switch (settings.renderer) {
    case RendererKind::Dx12: return "Direct3D 12 is not available on this system";
    case RendererKind::Vulkan: return "the Vulkan renderer is not built yet";
    case RendererKind::Gl: return "the OpenGL ES renderer is not built yet";
    case RendererKind::Glow: return run_glow_window(app_name, settings, std::move(create));
    case RendererKind::None: break;
  }
  return "no renderer was chosen";
}

}  // namespace velkor
