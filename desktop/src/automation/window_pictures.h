// Pictures of the window for screenshot steps: the toolkit's reply as bytes, named regions or
// explicit "x,y,w,h" texts as pixel rectangles clamped to the window, and the PNG file written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "geometry.h"
#include "raw_input.h"

namespace velkor {

struct MainApp;
class WindowContext;

struct RgbaBytes {
  std::vector<std::uint8_t> bytes;  // width × height × 4, rows top to bottom
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct PixelRect {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// Whether the picture holds at least as many pixels as its size says, and some.
bool picture_has_pixels(const Picture& picture);
// Fails with "the picture has no pixels" when it has none (picture_has_pixels).
std::variant<RgbaBytes, std::string> picture_to_rgba(const Picture& picture);

// A named region of the last frame, or four numbers x,y,w,h in pixels, clamped to the window.
std::variant<PixelRect, std::string> resolve_region(std::string_view name, const std::map<std::string, Rect>& regions,
                                                    float pixels_per_point, std::uint32_t window_width,
                                                    std::uint32_t window_height);

struct PixelRectF {
  float x = 0, y = 0, width = 0, height = 0;
};
// The region in pixels of the window as it is now.
std::variant<PixelRectF, std::string> region_pixel_rect(const MainApp& app, const WindowContext& context,
                                                        std::string_view name);

RgbaBytes cut_rgba(const RgbaBytes& image, const PixelRect& rect);

// None on success, else the encoder's or the system's reason.
std::optional<std::string> save_png_file(const std::filesystem::path& path, const RgbaBytes& image);
// The same for a whole picture that has pixels, read where it lies: a window-sized copy would
// only add to the peak.
std::optional<std::string> save_picture_png(const std::filesystem::path& path, const Picture& picture);

}  // namespace velkor
