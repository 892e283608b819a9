// Which renderers start on this platform. Direct3D 12 does not exist here and this build has no
// Vulkan or OpenGL ES path, so those fail at once and the launcher moves on.
#include "platform_toolkit.h"

#include "glow_window.h"

namespace velkor {

std::optional<std::string> PlatformToolkit::run(const std::string& app_name, const WindowSettings& settings,
                                                AppCreator create) {
  switch (settings.renderer) {
    case RendererKind::Dx12: return "Direct3D 12 is not available on this system";
    case RendererKind::Vulkan: return "this build has no Vulkan renderer";
    case RendererKind::Gl: return "this build has no OpenGL ES renderer";
    case RendererKind::Glow: return run_glow_window(app_name, settings, std::move(create));
    case RendererKind::None: break;
  }
  return "no renderer was chosen";
}

bool PlatformToolkit::has_renderer(RendererKind kind) const { return kind == RendererKind::Glow; }

}  // namespace velkor
