// Placing items on a surface: the cursor of each flow, wrapping, child surfaces and columns,
// widget ids, region records and the layout memory of a window.
#include "ui.h"

#include <imgui_internal.h>

#include <algorithm>
#include <vector>

#include "theme.h"
#include "toolkit_memory.h"
#include "window_context.h"

namespace velkor {

namespace {

bool horizontal_flow(const Layout& layout) { return layout.flow != Flow::top_down; }

// An empty rectangle still counts by its position: uniting with the initial {0, 0} one would
// stretch the result to the screen origin, hence the any_item test in note_used.
Rect unite(const Rect& a, const Rect& b) {
  return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
          {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

void reset_cursor(Ui& ui) {
  ui.cursor = ImVec2(ui.layout.flow == Flow::right_to_left ? ui.max_rect.max.x : ui.max_rect.min.x, ui.max_rect.min.y);
  ui.row_extent = 0;
}

// Starts a new row of a wrapping horizontal flow.
void next_row(Ui& ui) {
  // The taller of the tallest item and the starting height decides: row_height 20, an item of 32
  // and spacing 6 move the cursor down by 38.
  ui.cursor.y += std::max(ui.row_extent, ui.row_height) + ui.spacing.y;
  ui.cursor.x = ui.layout.flow == Flow::right_to_left ? ui.max_rect.max.x : ui.max_rect.min.x;
  ui.row_extent = 0;
}

// Tells allocate not to wrap on a fresh row, where an item wider than the surface would otherwise
// leave a blank row above it and still not fit.
bool at_row_start(const Ui& ui) {
  return ui.layout.flow == Flow::right_to_left ? ui.cursor.x >= ui.max_rect.max.x : ui.cursor.x <= ui.max_rect.min.x;
}

void note_used(Ui& ui, const Rect& rect) {
  ui.used = ui.any_item ? unite(ui.used, rect) : rect;
  ui.any_item = true;
}

}  // namespace

Ui make_ui(WindowContext& context, Rect rect, Layout layout, ImGuiID id_seed) {
  Ui ui;
  ui.context = &context;
  ui.max_rect = rect;
  ui.clip = rect;
  ui.layout = layout;
  const SpacingSettings& spacing = spacing_settings();
  ui.spacing = ImVec2(spacing.item_spacing_x, spacing.item_spacing_y);
  // Horizontal items are centred against this height, so the height of the rectangle passed in
  // decides where they land.
  ui.row_height = horizontal_flow(layout) ? rect.height() : 0;
  ui.id_seed = id_seed;
  reset_cursor(ui);
  return ui;
}

Rect available_rect(const Ui& ui) {
  switch (ui.layout.flow) {
    case Flow::top_down:
      // Items may already have run past the bottom; the max then gives a height of zero instead of
      // a negative one.
      return {{ui.max_rect.min.x, ui.cursor.y}, {ui.max_rect.max.x, std::max(ui.cursor.y, ui.max_rect.max.y)}};
    case Flow::left_to_right:
      return {{ui.cursor.x, ui.cursor.y}, {std::max(ui.cursor.x, ui.max_rect.max.x), ui.cursor.y + ui.row_height}};
    case Flow::right_to_left:
      return {{std::min(ui.cursor.x, ui.max_rect.min.x), ui.cursor.y}, {ui.cursor.x, ui.cursor.y + ui.row_height}};
  }
  return ui.max_rect;
}

float available_width(const Ui& ui) { return std::max(0.0f, available_rect(ui).width()); }
float available_height(const Ui& ui) { return std::max(0.0f, available_rect(ui).height()); }

Rect allocate(Ui& ui, ImVec2 size) {
  size.x = std::max(0.0f, size.x);
  size.y = std::max(0.0f, size.y);
  Rect rect;
  if (ui.layout.flow == Flow::top_down) {
    rect = {ui.cursor, {ui.cursor.x + size.x, ui.cursor.y + size.y}};
    // The gap goes into the cursor but not into the used rectangle, so a surface's reported size
    // has no trailing spacing.
    ui.cursor.y = rect.max.y + ui.spacing.y;
    note_used(ui, rect);
    return rect;
  }
  const bool rtl = ui.layout.flow == Flow::right_to_left;
  if (ui.layout.wrap && !at_row_start(ui)) {
    // With the right edge at 100 and the cursor at 70, an item 40 wide would end at 110 and so
    // starts a new row.
    const bool overflows = rtl ? ui.cursor.x - size.x < ui.max_rect.min.x : ui.cursor.x + size.x > ui.max_rect.max.x;
    if (overflows) next_row(ui);
  }
  // An item of 16 in a row of 24 is shifted down by 4; one taller than the row gets no shift, and
  // items placed before it stay where they are.
  const float row = std::max(ui.row_height, size.y);
  const float y = ui.layout.centre_vertically ? ui.cursor.y + (row - size.y) / 2 : ui.cursor.y;
  const float x = rtl ? ui.cursor.x - size.x : ui.cursor.x;
  rect = {{x, y}, {x + size.x, y + size.y}};
  ui.cursor.x = rtl ? x - ui.spacing.x : rect.max.x + ui.spacing.x;
  ui.row_extent = std::max(ui.row_extent, size.y);
  note_used(ui, rect);
  return rect;
}

// The cursor only ever moves forward along the flow, so a rectangle lying behind it is counted as
// used without pulling later items back. Nothing wraps here.
void allocate_rect(Ui& ui, Rect rect) {
  switch (ui.layout.flow) {
    case Flow::top_down:
      ui.cursor.y = std::max(ui.cursor.y, rect.max.y + ui.spacing.y);
      break;
    case Flow::left_to_right:
      ui.cursor.x = std::max(ui.cursor.x, rect.max.x + ui.spacing.x);
      // Measured from the top of the row, so the offset of a centred rectangle is included in the
      // row's height.
      ui.row_extent = std::max(ui.row_extent, rect.max.y - ui.cursor.y);
      break;
    case Flow::right_to_left:
      ui.cursor.x = std::min(ui.cursor.x, rect.min.x - ui.spacing.x);
      ui.row_extent = std::max(ui.row_extent, rect.max.y - ui.cursor.y);
      break;
  }
  note_used(ui, rect);
}

// Leaves the used rectangle alone and adds no item spacing: space after the last item does not
// enlarge the surface.
void add_space(Ui& ui, float amount) {
  switch (ui.layout.flow) {
    case Flow::top_down: ui.cursor.y += amount; break;
    case Flow::left_to_right: ui.cursor.x += amount; break;
    case Flow::right_to_left: ui.cursor.x -= amount; break;
  }
}

void set_width(Ui& ui, float width) {
  width = std::max(0.0f, width);
  ui.max_rect.max.x = ui.max_rect.min.x + width;
  // This flow starts at the right edge, which has just moved. The reset also returns to the top
  // row, so call set_width before placing items.
  if (ui.layout.flow == Flow::right_to_left) reset_cursor(ui);
  const Rect span{{ui.max_rect.min.x, ui.max_rect.min.y}, {ui.max_rect.max.x, ui.max_rect.min.y}};
  // The surface counts as this wide even before anything is placed at its right edge.
  if (ui.any_item) {
    // The horizontal extent is replaced, not united: an earlier item reaching past the new width
    // no longer counts beyond it.
    ui.used.min.x = span.min.x;
    ui.used.max.x = span.max.x;
  } else {
    ui.used = span;
    ui.any_item = true;
  }
}

ImGuiID widget_id(Ui& ui, std::string_view salt) {
  const ImGuiID base = ImHashStr(salt.data(), salt.size(), ui.id_seed);
  // The first widget with a salt keeps the plain hash and later ones mix in 1, 2 and so on, so
  // their ids depend on the order they are built in.
  const int seen = ui.ids_taken[base]++;
  return seen == 0 ? base : ImHashData(&seen, sizeof seen, base);
}

// [3] Child surfaces

namespace {

Ui child_of(Ui& parent, Rect rect, Layout layout) {
  Ui child = make_ui(*parent.context, rect, layout, 0);
  const int index = parent.child_count++;
  // Seeding by child index keeps equal salts in sibling surfaces apart. Skipping one child in some
  // frame shifts the ids of all that follow.
  child.id_seed = ImHashData(&index, sizeof index, parent.id_seed);
  child.spacing = parent.spacing;
  child.clip = parent.clip;
  child.enabled = parent.enabled;
  return child;
}

}  // namespace

Rect child_ui(Ui& parent, Rect rect, Layout layout, const std::function<void(Ui&)>& content, bool clip_to_rect) {
  Ui child = child_of(parent, rect, layout);
  if (clip_to_rect) {
    child.clip = intersect(parent.clip, rect);
    // The same rectangle cuts the drawing and, as child.clip, limits the regions recorded from the
    // child.
    ImGui::PushClipRect(child.clip.min, child.clip.max, true);
  }
  content(child);
  if (clip_to_rect) ImGui::PopClipRect();
  return child.any_item ? child.used : Rect{rect.min, rect.min};
}

Rect scope(Ui& parent, Layout layout, const std::function<void(Ui&)>& content) {
  Rect area = available_rect(parent);
  if (parent.layout.flow == Flow::top_down && layout.flow != Flow::top_down) {
    // A row inside a column: as high as an interactive widget until its items say otherwise.
    area.max.y = area.min.y + spacing_settings().interact_min_height;
  }
  Ui child = child_of(parent, area, layout);
  content(child);
  Rect used = child.any_item ? child.used : Rect{area.min, area.min};
  // A horizontal part of a row spans the row, so what follows it starts past it.
  allocate_rect(parent, used);
  return used;
}

Rect horizontal(Ui& parent, const std::function<void(Ui&)>& content, bool centred, bool wrap) {
  return scope(parent, Layout{Flow::left_to_right, centred, wrap}, content);
}

Rect columns(Ui& parent, int count, const std::function<void(std::span<Ui>)>& content) {
  count = std::max(count, 1);
  const Rect area = available_rect(parent);
  // A width of 320 with three columns and spacing 10 gives (320 - 20) / 3 = 100, with columns
  // starting at 0, 110 and 220.
  const float width = std::max(0.0f, (area.width() - parent.spacing.x * static_cast<float>(count - 1)) / static_cast<float>(count));
  std::vector<Ui> cols;
  for (int i = 0; i < count; ++i) {
    const float left = area.min.x + static_cast<float>(i) * (width + parent.spacing.x);
    cols.push_back(child_of(parent, Rect{{left, area.min.y}, {left + width, area.max.y}}, Layout::top_down()));
  }
  content(cols);
  float bottom = area.min.y;
  for (const Ui& col : cols)
    if (col.any_item) bottom = std::max(bottom, col.used.max.y);
  // Spans the full width whatever the columns hold, while the height follows the lowest item.
  const Rect used{area.min, {area.max.x, bottom}};
  allocate_rect(parent, used);
  return used;
}

// [5] Regions

bool record_region(RegionMap& regions, std::string_view id, Rect rect, Rect clip) {
  const Rect shown = intersect(rect, clip);
  // Phrased as a negated test so that a NaN size is refused too. An earlier record under the same
  // id stays in place.
  if (!(shown.width() > 0 && shown.height() > 0)) return false;
  regions[std::string(id)] = shown;
  return true;
}

bool record_region(RegionMap& regions, const Ui& ui, std::string_view id, Rect rect) {
  return record_region(regions, id, rect, ui.clip);
}

// [6] Animations and memory

ToolkitMemory& toolkit_memory(WindowContext& context) {
  ToolkitMemory& memory = context.layout_memory();
  // Only the first call in a frame does this work; later calls must keep the space and modals
  // noted since.
  if (memory.frame != context.frame_number()) {
    memory.frame = context.frame_number();
    memory.free_rect = context.screen_rect();
    // Must precede the pruning below, which looks ids up in the list just swapped in.
    memory.modals_last_frame.swap(memory.modals_this_frame);
    memory.modals_this_frame.clear();
    // A press held on a modal that has gone since is no press on its backdrop any more.
    std::erase_if(memory.backdrop_presses, [&](ImGuiID id) {
      return std::find(memory.modals_last_frame.begin(), memory.modals_last_frame.end(), id) == memory.modals_last_frame.end();
    });
  }
  return memory;
}

void set_animations_enabled(WindowContext& context, bool enabled) { context.layout_memory().animations = enabled; }

bool animations_enabled(const WindowContext& context) {
  // The cast only serves to read the flag. Going to layout_memory directly avoids starting a new
  // frame's bookkeeping from a query.
  return const_cast<WindowContext&>(context).layout_memory().animations;
}

}  // namespace velkor
