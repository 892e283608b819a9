// Shared by the window tests: a window picture written as a PNG for a person to look at, and a
// PNG file read back.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "raw_input.h"

namespace velkor::testing {

// Writes a picture to a PNG file and reads one back, using a cairo image surface as the buffer in
// both directions. The word layouts differ: a picture has red in its lowest byte, while the words
// read back are cairo's, with blue lowest, so the two cannot be compared directly.
inline void save_png(const Picture& picture, const std::filesystem::path& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(picture.width),
                                                        static_cast<int>(picture.height));
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (std::uint32_t y = 0; y < picture.height; ++y)
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      // The picture's alpha is dropped and full opacity set, so premultiplying changes nothing:
      // 0x00332211 becomes 0xFF112233.
      const std::uint32_t p = picture.rgba[y * picture.width + x];
      auto* out = reinterpret_cast<std::uint32_t*>(data + y * stride) + x;
      *out = 0xFF000000u | (p & 0xFF) << 16 | (p >> 8 & 0xFF) << 8 | (p >> 16 & 0xFF);
    }
  // Cairo must be told that its pixels were changed directly, before it uses the surface again.
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

struct Png {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // cairo's ARGB words, premultiplied
};

// None when the file does not decode.
inline std::optional<Png> read_png(const std::filesystem::path& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  std::optional<Png> png;
  // A failed load still returns a surface, one in an error state, so it is destroyed on both
  // paths.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    png.emplace();
    png->width = cairo_image_surface_get_width(surface);
    png->height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < png->height; ++y) {
      // The stride counts bytes and may include padding, so each row is located by it but only
      // width words are copied, leaving pixel (x, y) at y * width + x.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      png->pixels.insert(png->pixels.end(), row, row + png->width);
    }
  }
  cairo_surface_destroy(surface);
  return png;
}

}  // namespace velkor::testing
