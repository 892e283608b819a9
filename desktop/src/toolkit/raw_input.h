// The raw input of one frame as the window system delivered it: key presses and releases with
// their modifiers, text, pointer moves, buttons and wheel, the pointer leaving, hovered and
// dropped files, the screen rectangle, the time and the replies to screenshot requests.
// The application's raw-input hook may change it in place before the widgets see any of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "geometry.h"

namespace velkor {

// [1] Keys

// The keys the window reacts to. The values index the toolkit's key-state table, so they stay
// below 512 and never depend on the window system's own key codes.
enum class Key : std::uint16_t {
  None = 0,
  Enter, KeypadEnter, Escape, Tab, Backspace, Delete, Insert, Space,
  ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Home, End, PageUp, PageDown,
  A = 65, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0 = 48, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1 = 100, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus = 120, Equals, Plus,
  Count = 128,
};

// "Enter", "A", "ArrowUp" ...; "" for None.
std::string_view key_name(Key key);

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool super = false;  // the logo key

  // The command modifier of this platform.
  bool command() const { return ctrl; }
  bool none() const { return !ctrl && !shift && !alt && !super; }
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

inline constexpr Modifiers no_modifiers{};
inline constexpr Modifiers ctrl_modifier{true, false, false, false};
inline constexpr Modifiers shift_modifier{false, true, false, false};

// [2] Pictures of the window

// The window as rendered: one RGBA value per pixel (red in the lowest byte), rows top to bottom.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> rgba;
};

// [3] Events

struct KeyEvent {
  Key key = Key::None;
  bool pressed = true;  // false for a release
  bool repeat = false;  // a press the window system repeats while the key is held
  Modifiers modifiers;
};

struct TextEvent {
  std::string text;  // UTF-8, one or more characters typed
};

struct PointerMoved {
  ImVec2 pos;  // points, window's top left at 0, 0
};

enum class PointerButton : std::uint8_t { Primary = 0, Secondary = 1, Middle = 2 };

struct PointerButtonEvent {
  ImVec2 pos;
  PointerButton button = PointerButton::Primary;
  bool pressed = true;
  Modifiers modifiers;
};

struct WheelEvent {
  ImVec2 delta;  // in lines; positive y scrolls up (content moves down)
  Modifiers modifiers;
};

// The pointer left the window (or, in a filtered frame, counts as gone).
struct PointerGone {};

// The reply to a screenshot request: the picture of a frame rendered earlier.
struct ScreenshotEvent {
  std::shared_ptr<const Picture> picture;
};

// The window gained or lost the keyboard focus of the desktop.
struct WindowFocusEvent {
  bool focused = true;
};

using InputEvent = std::variant<KeyEvent, TextEvent, PointerMoved, PointerButtonEvent, WheelEvent,
                                PointerGone, ScreenshotEvent, WindowFocusEvent>;

struct FileDrop {
  std::string path;
};

// [4] The raw input of a frame

struct RawInput {
  std::optional<Rect> screen_rect;  // points; none when it did not change since the last frame
  double time = 0;                  // seconds since the window opened
  Modifiers modifiers;              // held at the start of the frame
  std::vector<InputEvent> events;   // in the order they happened
  std::vector<FileDrop> hovered_files;
  std::vector<FileDrop> dropped_files;
  bool focused = true;              // the window has the desktop's keyboard focus
};

// Whether the input holds anything a frame must react to (the screen rectangle and the time
// alone do not count).
bool has_events(const RawInput& input);

// Appends an event. Out of line on purpose: g++ 12 inlines the variant's move into the vector's
// growth and warns, wrongly, that parts of the event may be used uninitialised.
void add_event(RawInput& input, InputEvent event);

// The first screenshot reply among the events, or none.
std::shared_ptr<const Picture> first_screenshot(const RawInput& input);

}  // namespace velkor
