// Reading "WxH" window sizes.
#include "window_size.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "action_numbers.h"
#include "float_text.h"
#include "text.h"

namespace velkor {

namespace {

// A double holds every float and every 32-bit whole number exactly, so one return type serves both
// ways of reading. Spaces around a side are dropped, which lets "1600 x 1000" through.
std::optional<double> read_side(std::string_view text, SizeNumbers numbers) {
  text = tq::text::trim(text);
  if (numbers == SizeNumbers::decimal) {
    const std::optional<float> value = read_decimal_f32(text);
    if (!value) return std::nullopt;
    return *value;
  }
  const std::optional<std::uint64_t> value = read_whole_number(text);
  if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<double>(*value);
}

// A side as it was read: a decimal by its float's shortest digits, a whole number in full.
std::string side_text(double side, SizeNumbers numbers) {
  // Narrowing loses nothing, since a decimal side came from a float. Printed as a double, 640.1
  // would show as 640.0999755859375.
  return numbers == SizeNumbers::decimal ? tq::plain_decimal(static_cast<float>(side)) : tq::plain_decimal(side);
}

}  // namespace

std::variant<WindowSize, std::string> read_window_size(std::string_view text, SizeNumbers numbers) {
  const std::string_view trimmed = tq::text::trim(text);
  // The first x of either case splits the text; anything after it, a second x included, belongs to
  // the height.
  const std::size_t x = trimmed.find_first_of("xX");
  const std::optional<double> width = x == std::string_view::npos ? std::nullopt : read_side(trimmed.substr(0, x), numbers);
  const std::optional<double> height = x == std::string_view::npos ? std::nullopt : read_side(trimmed.substr(x + 1), numbers);
  if (!width || !height) return "\"" + std::string(text) + "\": write the size as WIDTHxHEIGHT, e.g. 1600x1000";
  // Written so that a NaN fails both tests.
  const bool width_fits = *width >= kWindowMinWidth && *width <= kWindowMaxWidth;
  const bool height_fits = *height >= kWindowMinHeight && *height <= kWindowMaxHeight;
  // The limits themselves fit: 640x480 passes, while 600x1000 is refused for its width and the
  // message repeats both sides as read.
  if (!width_fits || !height_fits)
    return side_text(*width, numbers) + "x" + side_text(*height, numbers) + ": the window is between 640x480 and 7680x4320";
  return WindowSize{static_cast<float>(*width), static_cast<float>(*height)};
}

}  // namespace velkor
