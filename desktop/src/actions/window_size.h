// The window size of a resize action, read from "WxH" text: the one reader that scripts and typed
// commands share, with the range every window keeps to.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace velkor {

inline constexpr unsigned kWindowMinWidth = 640;
inline constexpr unsigned kWindowMinHeight = 480;
inline constexpr unsigned kWindowMaxWidth = 7680;
inline constexpr unsigned kWindowMaxHeight = 4320;

struct WindowSize {
  float width = 0;
  float height = 0;
};

// The size, or the refusal that says how to write it or what range it must lie in.
std::variant<WindowSize, std::string> read_window_size(std::string_view text);

}  // namespace velkor
