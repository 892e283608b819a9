// Drawing surfaces ("ui"): a rectangle with a layout direction in which widgets are placed one
// after the other (top down, left to right or right to left, optionally centred vertically and
// wrapping), with explicit spaces, fixed widths, item-spacing overrides, child surfaces at a
// rectangle and columns. Also the response every widget returns and the recording of named
// regions that the automation's state snapshot reads.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include <imgui.h>

#include "geometry.h"

namespace velkor {

class WindowContext;

// [1] Layouts

enum class Flow { top_down, left_to_right, right_to_left };

struct Layout {
  Flow flow = Flow::top_down;
  bool centre_vertically = false;  // horizontal flows: items centred in the row's height
  bool wrap = false;               // horizontal flows: an item that does not fit starts a new row

  static Layout top_down() { return {}; }
  static Layout left_to_right(bool centred = true) { return {Flow::left_to_right, centred, false}; }
  static Layout right_to_left(bool centred = true) { return {Flow::right_to_left, centred, false}; }
  static Layout wrapping(bool centred = true) { return {Flow::left_to_right, centred, true}; }
};

// [2] A surface

// Places widgets inside `max_rect`. Widgets are free functions taking a Ui; they draw into the
// ImGui window that is current (a panel, a scroll area, a modal, a popup).
struct Ui {
  WindowContext* context = nullptr;
  Rect max_rect;   // where items go (items may run past the bottom of a top-down surface)
  Rect clip;       // what is visible of the surface
  Layout layout;
  ImVec2 spacing{8, 6};  // between items; set it to override for this surface
  ImVec2 cursor;         // where the next item goes
  float row_height = 0;  // horizontal flows: the cross size a row starts with
  float row_extent = 0;  // horizontal flows: the height of the current row so far
  Rect used{{0, 0}, {0, 0}};  // what the items took so far; empty before the first
  bool any_item = false;
  bool enabled = true;   // false: widgets are drawn but do not react
  ImGuiID id_seed = 0;
  int child_count = 0;
  std::map<ImGuiID, int> ids_taken;  // for telling apart widgets that share a label
};

// A surface covering `rect` in the current ImGui window; `context` gives fonts, input and memory.
Ui make_ui(WindowContext& context, Rect rect, Layout layout, ImGuiID id_seed);

// What is left for the next item: for a horizontal flow, the rest of the current row.
Rect available_rect(const Ui& ui);
float available_width(const Ui& ui);
float available_height(const Ui& ui);

// Reserves `size` at the next place of the layout and returns it (the item's rectangle).
Rect allocate(Ui& ui, ImVec2 size);
// Counts `rect`, placed by the caller, as used, and moves the cursor past it.
void allocate_rect(Ui& ui, Rect rect);
// Empty space along the flow.
void add_space(Ui& ui, float amount);
// Fixes the surface's width (its items wrap within it and it counts as that wide).
void set_width(Ui& ui, float width);

// An id for a widget of this surface, derived from `salt`; stable from frame to frame as long
// as the surface is built the same way. Widgets with the same salt get different ids.
ImGuiID widget_id(Ui& ui, std::string_view salt);

// [3] Child surfaces

// Runs `content` on a child surface at `rect` (not allocated in the parent). With `clip_to_rect`
// whatever the child draws is cut at the rectangle. Returns the rectangle its items used.
Rect child_ui(Ui& parent, Rect rect, Layout layout, const std::function<void(Ui&)>& content,
              bool clip_to_rect = false);
// A sub-layout over the space still available in the parent; what its items used is then
// allocated in the parent. Returns that rectangle.
Rect scope(Ui& parent, Layout layout, const std::function<void(Ui&)>& content);
// A horizontal row inside a top-down surface (shorthand for scope with left_to_right).
Rect horizontal(Ui& parent, const std::function<void(Ui&)>& content, bool centred = true, bool wrap = false);
// Splits the available width into `count` equal top-down columns separated by the item spacing.
Rect columns(Ui& parent, int count, const std::function<void(std::span<Ui>)>& content);

// [4] Responses

struct Response {
  ImGuiID id = 0;
  Rect rect;
  bool hovered = false;
  bool clicked = false;     // primary click, or activation from the keyboard
  bool held = false;        // pressed and not yet released (the pointer may have left it)
  bool changed = false;     // the widget changed its value this frame
  bool lost_focus = false;  // it had the keyboard focus at the end of the last frame and has it no more
  bool has_focus = false;
};

// [5] Named regions

// Region id to rectangle (points, screen coordinates).
using RegionMap = std::map<std::string, Rect>;

// Records `rect` intersected with `clip` under `id` when the intersection has a positive width
// and height; a later record of the same id replaces an earlier one. Returns whether it recorded.
bool record_region(RegionMap& regions, std::string_view id, Rect rect, Rect clip);
bool record_region(RegionMap& regions, const Ui& ui, std::string_view id, Rect rect);

// [6] Animations

// The switch automation uses to turn animations off: shows and hides then jump to their end.
void set_animations_enabled(WindowContext& context, bool enabled);
bool animations_enabled(const WindowContext& context);

// Seconds a panel takes to show or hide.
inline constexpr float animation_seconds = 1.0f / 12;

}  // namespace velkor
