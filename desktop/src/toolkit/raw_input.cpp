// Names of keys and questions asked of a frame's raw input.
#include "raw_input.h"

#include <array>

namespace velkor {

// Maps the key's numeric value to a table by range; the views point at string literals, so callers
// may keep them.
std::string_view key_name(Key key) {
  // Indexed directly by the enum value, so the order must match Key from None (0) to PageDown
  // (16); a key inserted there without a name here shifts the later names.
  static const std::array<std::string_view, 17> named = {
      "",          "Enter",      "KeypadEnter", "Escape", "Tab",  "Backspace", "Delete", "Insert", "Space",
      "ArrowLeft", "ArrowRight", "ArrowUp",     "ArrowDown", "Home", "End",    "PageUp", "PageDown"};
  static const std::array<std::string_view, 26> letters = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                           "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                           "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const std::array<std::string_view, 10> digits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const std::array<std::string_view, 12> functions = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                             "F7", "F8", "F9", "F10", "F11", "F12"};
  const auto v = static_cast<std::size_t>(key);
  if (v < named.size()) return named[v];
  // Key::C is 67, and 67 - 65 gives index 2, "C".
  if (key >= Key::A && key <= Key::Z) return letters[v - static_cast<std::size_t>(Key::A)];
  if (key >= Key::Num0 && key <= Key::Num9) return digits[v - static_cast<std::size_t>(Key::Num0)];
  if (key >= Key::F1 && key <= Key::F12) return functions[v - static_cast<std::size_t>(Key::F1)];
  switch (key) {
    case Key::Minus: return "Minus";
    case Key::Equals: return "Equals";
    case Key::Plus: return "Plus";
    // Count and values in the gaps between ranges, such as 17 to 47, end up here.
    default: return "";
  }
}

// A change of modifiers or focused alone does not count either; it needs an event in the list.
bool has_events(const RawInput& input) {
  return !input.events.empty() || !input.hovered_files.empty() || !input.dropped_files.empty();
}

void add_event(RawInput& input, InputEvent event) { input.events.push_back(std::move(event)); }

std::shared_ptr<const Picture> first_screenshot(const RawInput& input) {
  // The first reply ends the search even if its picture is null.
  for (const InputEvent& event : input.events)
    if (const auto* shot = std::get_if<ScreenshotEvent>(&event)) return shot->picture;
  return nullptr;
}

}  // namespace velkor
