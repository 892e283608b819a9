// The window size of a resize action, a script's "size" and a typed command, read from "WxH"
// text: the one reader of window sizes, with the range every window keeps to.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace velkor {

inline constexpr unsigned kWindowMinWidth = 640;
inline constexpr unsigned kWindowMinHeight = 480;
inline constexpr unsigned kWindowMaxWidth = 7680;
inline constexpr unsigned kWindowMaxHeight = 4320;

// Width and height in points.
struct WindowSize {
  float width = 0;
  float height = 0;
  bool operator==(const WindowSize&) const = default;
};

// Typed commands hand over the whole numbers they read; actions and scripts write sides as
// decimals ("1600.5x1000").
enum class SizeNumbers { whole, decimal };

// The size, or the refusal that says how to write it or what range it must lie in.
std::variant<WindowSize, std::string> read_window_size(std::string_view text,
                                                       SizeNumbers numbers = SizeNumbers::whole);

}  // namespace velkor
