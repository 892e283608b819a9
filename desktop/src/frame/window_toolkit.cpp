// Which renderers start on this platform, and the window icon. Direct3D 12 does not exist here and
// this build has no Vulkan or OpenGL ES path, so those fail at once and the launcher moves on.
#include "window_toolkit.h"

#include <memory>

#include <embed/window_icon.h>
#include <stb_image.h>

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

std::optional<WindowIcon> decode_window_icon() {
  const std::string_view png = embedded_window_icon();
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()), &width,
                            &height, &channels, 4),
      stbi_image_free);
  if (!pixels || width <= 0 || height <= 0) return std::nullopt;
  WindowIcon icon;
  icon.width = width;
  icon.height = height;
  icon.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
  return icon;
}

}  // namespace velkor
