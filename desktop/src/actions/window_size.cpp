// Reading "WxH" window sizes.
#include "window_size.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "action_numbers.h"
#include "text.h"

namespace velkor {

namespace {

std::optional<std::uint32_t> read_side(std::string_view text) {
  const std::optional<std::uint64_t> value = read_whole_number(tq::text::trim(text));
  if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

}  // namespace

std::variant<WindowSize, std::string> read_window_size(std::string_view text) {
  const std::string_view trimmed = tq::text::trim(text);
  const std::size_t x = trimmed.find_first_of("xX");
  const std::optional<std::uint32_t> width = x == std::string_view::npos ? std::nullopt : read_side(trimmed.substr(0, x));
  const std::optional<std::uint32_t> height = x == std::string_view::npos ? std::nullopt : read_side(trimmed.substr(x + 1));
  if (!width || !height) return "\"" + std::string(text) + "\": write the size as WIDTHxHEIGHT, e.g. 1600x1000";
  if (*width < kWindowMinWidth || *width > kWindowMaxWidth || *height < kWindowMinHeight || *height > kWindowMaxHeight)
    return std::to_string(*width) + "x" + std::to_string(*height) + ": the window is between 640x480 and 7680x4320";
  return WindowSize{static_cast<float>(*width), static_cast<float>(*height)};
}

}  // namespace velkor
