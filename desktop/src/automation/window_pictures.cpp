// Window pictures and regions. Rounding is half away from zero and every conversion to whole
// pixels saturates, so a region named by wild numbers is clamped rather than wrapped.
#include "window_pictures.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "main_app.h"
#include "picture.h"
#include "text.h"
#include "window_context.h"

namespace velkor {

namespace {

// Turns a double into a pixel count without an out-of-range cast, which C++ leaves undefined. The
// negated test also catches NaN, so NaN, zero and negatives all give 0; the fraction is dropped,
// so 10.9 gives 10 unless the caller rounds first.
std::uint32_t saturate_u32(double value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

std::uint32_t round_pixels(float value) { return saturate_u32(std::round(static_cast<double>(value))); }

// Reads a number only when it fills the whole trimmed text: "5px" stops before the end and gives
// none. One leading plus is removed first because from_chars does not accept it.
std::optional<double> read_number(std::string_view text) {
  text = tq::text::trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  // from_chars also reads "inf" and "nan", which are no use as coordinates.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string region_names(const std::map<std::string, Rect>& regions) {
  std::string names;
  for (const auto& [name, rect] : regions) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

}  // namespace

bool picture_has_pixels(const Picture& picture) {
  // Widened before multiplying: in 32 bits, 65536 by 65536 would wrap to 0.
  const std::uint64_t needed = std::uint64_t{picture.width} * picture.height;
  return needed != 0 && needed <= picture.rgba.size();
}

std::variant<RgbaBytes, std::string> picture_to_rgba(const Picture& picture) {
  if (!picture_has_pixels(picture)) return std::string("the picture has no pixels");
  const std::uint64_t needed = std::uint64_t{picture.width} * picture.height;
  RgbaBytes image;
  image.width = picture.width;
  image.height = picture.height;
  image.bytes.resize(needed * 4);
  // One 32-bit value per pixel with red in the lowest byte: little-endian memory order is RGBA.
  for (std::uint64_t i = 0; i < needed; ++i) {
    // For example, 0x80402010 is stored as 0x10, 0x20, 0x40, 0x80. Shifts give this order on any
    // machine.
    const std::uint32_t value = picture.rgba[i];
    image.bytes[i * 4 + 0] = static_cast<std::uint8_t>(value);
    image.bytes[i * 4 + 1] = static_cast<std::uint8_t>(value >> 8);
    image.bytes[i * 4 + 2] = static_cast<std::uint8_t>(value >> 16);
    image.bytes[i * 4 + 3] = static_cast<std::uint8_t>(value >> 24);
  }
  return image;
}

std::variant<PixelRect, std::string> resolve_region(std::string_view name, const std::map<std::string, Rect>& regions,
                                                    float ppp, std::uint32_t window_width, std::uint32_t window_height) {
  double x = 0, y = 0, w = 0, h = 0;
  // Names are tried before numbers. Named regions are in points and are scaled by ppp, while typed
  // numbers are already pixels.
  if (auto found = regions.find(std::string(name)); found != regions.end()) {
    const Rect& rect = found->second;
    x = round_pixels(rect.min.x * ppp);
    y = round_pixels(rect.min.y * ppp);
    // The size is rounded from the extent, not from the rounded edges: at scale 1, 10.4 to 20.8
    // gives x 10 and width 10.
    w = round_pixels((rect.max.x - rect.min.x) * ppp);
    h = round_pixels((rect.max.y - rect.min.y) * ppp);
  } else {
    std::vector<double> numbers;
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = name.find(',', start);
      const std::string_view piece = name.substr(start, comma == std::string_view::npos ? name.npos : comma - start);
      // An unreadable piece adds nothing, so a mistyped name leaves the list short of four numbers
      // and gets the error that lists the known names.
      if (auto number = read_number(piece)) numbers.push_back(*number);
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    if (numbers.size() != 4)
      return "no region \"" + std::string(name) + "\" on screen: give x,y,w,h in pixels or one of " +
             region_names(regions);
    x = numbers[0], y = numbers[1], w = numbers[2], h = numbers[3];
  }
  const std::uint32_t x0 = saturate_u32(x);
  const std::uint32_t y0 = saturate_u32(y);
  // The comparison guards the unsigned subtraction, which would wrap for an origin beyond the
  // edge.
  const std::uint32_t room_x = window_width > x0 ? window_width - x0 : 0;
  const std::uint32_t room_y = window_height > y0 ? window_height - y0 : 0;
  // A requested size below one pixel becomes 1, but the room still caps it: in a window 800 wide,
  // x 750 with width 100 gives 50. Only an origin at or past an edge leaves 0, which is what the
  // next test relies on.
  const std::uint32_t width = std::min(room_x, std::max<std::uint32_t>(saturate_u32(w), 1));
  const std::uint32_t height = std::min(room_y, std::max<std::uint32_t>(saturate_u32(h), 1));
  if (width == 0 || height == 0) return "the region \"" + std::string(name) + "\" is outside the window";
  return PixelRect{x0, y0, width, height};
}

std::variant<PixelRectF, std::string> region_pixel_rect(const MainApp& app, const WindowContext& context,
                                                        std::string_view name) {
  const float ppp = context.pixels_per_point();
  const Rect screen = context.screen_rect();
  // The screen size is converted from points with the same scale and rounding as the regions, so
  // 1280 points at 1.5 clamp against 1920 pixels.
  const auto resolved = resolve_region(name, app.previous_view.regions, ppp, round_pixels(screen.width() * ppp),
                                       round_pixels(screen.height() * ppp));
  if (const auto* error = std::get_if<std::string>(&resolved)) return *error;
  const PixelRect& rect = std::get<PixelRect>(resolved);
  return PixelRectF{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                    static_cast<float>(rect.height)};
}

// Clamps again to the image itself, whose size may differ from the window's. The origin is limited
// first so the subtractions cannot wrap; a rectangle wholly outside gives an empty image.
RgbaBytes cut_rgba(const RgbaBytes& image, const PixelRect& rect) {
  RgbaBytes cut;
  const std::uint32_t x0 = std::min(rect.x, image.width);
  const std::uint32_t y0 = std::min(rect.y, image.height);
  cut.width = std::min(rect.width, image.width - x0);
  cut.height = std::min(rect.height, image.height - y0);
  cut.bytes.resize(std::size_t{cut.width} * cut.height * 4);
  for (std::uint32_t row = 0; row < cut.height; ++row) {
    // Source rows span the full image width: with width 100, x0 10, y0 2 and row 1, the offset is
    // (3 * 100 + 10) * 4 = 1240.
    const std::size_t from = (std::size_t{y0 + row} * image.width + x0) * 4;
    std::memcpy(cut.bytes.data() + std::size_t{row} * cut.width * 4, image.bytes.data() + from,
                std::size_t{cut.width} * 4);
  }
  return cut;
}

std::optional<std::string> save_png_file(const std::filesystem::path& path, const RgbaBytes& image) {
  return write_png(path.string(), image.bytes.data(), image.width, image.height);
}

std::optional<std::string> save_picture_png(const std::filesystem::path& path, const Picture& picture) {
  // One 32-bit value per pixel with red in the lowest byte: in little-endian memory, RGBA bytes.
  static_assert(std::endian::native == std::endian::little);
  // Viewing the pixels as bytes is allowed by the aliasing rules. No size is checked here, so the
  // picture must already satisfy picture_has_pixels.
  return write_png(path.string(), reinterpret_cast<const std::uint8_t*>(picture.rgba.data()), picture.width,
                   picture.height);
}

}  // namespace velkor
