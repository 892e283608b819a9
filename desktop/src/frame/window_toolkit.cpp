// The program's window icon, stored in the program as a PNG.
#include "window_toolkit.h"

#include <memory>

#include <embed/window_icon.h>
#include <stb_image.h>

namespace velkor {

// Decodes the embedded PNG in memory; the final argument 4 makes stb_image deliver RGBA whatever
// the file holds, and the unique_ptr releases its buffer on both returns. Width is cast first so
// the byte count is computed as std::size_t, not int.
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
