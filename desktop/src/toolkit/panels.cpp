// Panels as borderless toolkit windows at the rectangles cut from the frame's free space; their
// sizes and animation states live in the window's layout memory under the panel's id.
#include "panels.h"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "toolkit_memory.h"
#include "window_context.h"

namespace velkor {

namespace {

enum class Edge { top, bottom, left, right };

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                         ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNavFocus;

// Opens a toolkit window covering `rect` exactly and runs `body` in it.
void in_window(const std::string& name, Rect rect, const std::function<void()>& body,
               ImGuiWindowFlags flags = kPanelFlags) {
  ImGui::SetNextWindowPos(rect.min);
  ImGui::SetNextWindowSize(ImVec2(std::max(rect.width(), 1.0f), std::max(rect.height(), 1.0f)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::Begin(name.c_str(), nullptr, flags);
  ImGui::PopStyleVar(4);
  body();
  ImGui::End();
}

Color32 separator_color(const FrameStyle& frame) {
  if (frame.stroke.width > 0) return frame.stroke.color;
  ImVec4 c = ImGui::GetStyle().Colors[ImGuiCol_Separator];
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  const float a = c.w;
  return {byte(c.x * a), byte(c.y * a), byte(c.z * a), byte(a)};
}

// Paints the frame and the separator, lays the contents out and returns the size they took
// along the panel's axis, margins included.
float draw_panel(WindowContext& context, const std::string& name, Rect rect, Edge edge, const PanelOptions& options,
                 const std::function<void(Ui&)>* content) {
  float content_extent = 0;
  in_window(name, rect, [&] {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    paint_frame(painter, rect, options.frame);
    if (options.separator) {
      const ImU32 line = to_u32(separator_color(options.frame));
      switch (edge) {
        case Edge::top: painter->AddLine({rect.min.x, rect.max.y - 0.5f}, {rect.max.x, rect.max.y - 0.5f}, line); break;
        case Edge::bottom: painter->AddLine({rect.min.x, rect.min.y + 0.5f}, {rect.max.x, rect.min.y + 0.5f}, line); break;
        case Edge::left: painter->AddLine({rect.max.x - 0.5f, rect.min.y}, {rect.max.x - 0.5f, rect.max.y}, line); break;
        case Edge::right: painter->AddLine({rect.min.x + 0.5f, rect.min.y}, {rect.min.x + 0.5f, rect.max.y}, line); break;
      }
    }
    if (!content) return;
    const Rect inner = shrink(rect, options.frame.inner);
    Ui ui = make_ui(context, Rect{inner.min, {std::max(inner.max.x, inner.min.x), std::max(inner.max.y, inner.min.y)}},
                    Layout::top_down(), ImHashStr(name.c_str()));
    ui.clip = rect;
    (*content)(ui);
    if (ui.any_item) {
      const bool vertical = edge == Edge::top || edge == Edge::bottom;
      content_extent = vertical ? ui.used.max.y - inner.min.y + options.frame.inner.top + options.frame.inner.bottom
                                : ui.used.max.x - inner.min.x + options.frame.inner.left + options.frame.inner.right;
    }
  });
  return content_extent;
}

float clamp_size(float size, const PanelOptions& options, float room) {
  size = std::clamp(size, options.min_size, std::max(options.min_size, options.max_size));
  return std::max(0.0f, std::min(size, room));
}

// The size a panel takes this frame, before any drag.
float chosen_size(const PanelMemory& memory, const PanelOptions& options, bool sized_by_content) {
  if (options.exact_size) return *options.exact_size;
  if (memory.size >= 0) return memory.size;
  if (sized_by_content && memory.content_size >= 0) return memory.content_size;
  if (options.default_size) return *options.default_size;
  return options.min_size;
}

// Cuts a slice off the free space at `edge`.
Rect take_slice(ToolkitMemory& memory, Edge edge, float size) {
  Rect& free = memory.free_rect;
  Rect slice = free;
  switch (edge) {
    case Edge::top: slice.max.y = free.min.y + size; free.min.y = slice.max.y; break;
    case Edge::bottom: slice.min.y = free.max.y - size; free.max.y = slice.min.y; break;
    case Edge::left: slice.max.x = free.min.x + size; free.min.x = slice.max.x; break;
    case Edge::right: slice.min.x = free.max.x - size; free.max.x = slice.min.x; break;
  }
  return slice;
}

// The grip along the inner edge of a resizable side panel: a window of its own just inside the
// edge, above the panel (windows that never come to the front are created behind the others,
// so the grip is one that may), so the panel's widgets do not take its pointer. A drag sets the width
// the panel has from the next frame on.
void drag_edge(WindowContext& context, const std::string& name, Rect rect, Edge edge, const PanelOptions& options,
               float room, PanelMemory& panel) {
  const float edge_x = edge == Edge::left ? rect.max.x : rect.min.x;
  const Rect grip = edge == Edge::left ? Rect{{edge_x - 6, rect.min.y}, {edge_x, rect.max.y}}
                                       : Rect{{edge_x, rect.min.y}, {edge_x + 6, rect.max.y}};
  // The grip window gets an id of its own; the item inside it must not share the window's.
  const ImGuiID grip_id = ImHashStr("grip", 0, ImHashStr(name.c_str()));
  in_window(name + "-grip", grip, [&] {
    ImGui::ItemAdd(ImRect(grip.min, grip.max), grip_id);
    const ImGuiIO& io = ImGui::GetIO();
    const bool hovered = ImGui::ItemHoverable(ImRect(grip.min, grip.max), grip_id);
    // The drag is the panel's own state: the toolkit's active item would be dropped when the
    // grip moves away from under the pointer.
    if (hovered && io.MouseClicked[0]) panel.dragging = true;
    if (!io.MouseDown[0]) panel.dragging = false;
    if (hovered || panel.dragging) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    if (!panel.dragging) return;
    const float x = io.MousePos.x;
    const float wanted = edge == Edge::left ? x - rect.min.x : rect.max.x - x;
    const float size = clamp_size(wanted, options, room);
    if (size != panel.size) context.request_repaint();
    panel.size = size;
  }, kPanelFlags & ~ImGuiWindowFlags_NoBringToFrontOnFocus);
}

PanelResponse edge_panel(WindowContext& context, std::string_view id, Edge edge, const PanelOptions& options,
                         const std::function<void(Ui&)>* content, std::optional<float> forced_size = std::nullopt) {
  ToolkitMemory& memory = toolkit_memory(context);
  const std::string key(id);
  PanelMemory& panel = memory.panels[key];
  const bool vertical = edge == Edge::top || edge == Edge::bottom;
  const float room = vertical ? memory.free_rect.height() : memory.free_rect.width();
  const bool sized_by_content = vertical && !options.exact_size && !options.resizable;
  float size = forced_size ? std::max(0.0f, std::min(*forced_size, room))
                           : clamp_size(chosen_size(panel, options, sized_by_content), options, room);
  if (options.exact_size && !forced_size) size = std::max(0.0f, std::min(*options.exact_size, room));

  const std::string name = "##velkor-panel-" + key;
  if (!options.exact_size && !forced_size && (options.resizable || !sized_by_content)) panel.size = size;

  const Rect rect = take_slice(memory, edge, size);
  const float extent = draw_panel(context, name, rect, edge, options, content);
  if (!vertical && options.resizable && !forced_size && content) drag_edge(context, name, rect, edge, options, room, panel);
  if (content && sized_by_content && extent > 0) {
    const float wanted = clamp_size(extent, options, std::numeric_limits<float>::infinity());
    // A panel that follows its contents settles in the next frame.
    if (wanted != panel.content_size) context.request_repaint();
    panel.content_size = wanted;
  }
  return {rect, content != nullptr};
}

}  // namespace

PanelResponse top_panel(WindowContext& context, std::string_view id, const PanelOptions& options,
                        const std::function<void(Ui&)>& content) {
  return edge_panel(context, id, Edge::top, options, &content);
}

PanelResponse bottom_panel(WindowContext& context, std::string_view id, const PanelOptions& options,
                           const std::function<void(Ui&)>& content) {
  return edge_panel(context, id, Edge::bottom, options, &content);
}

PanelResponse side_panel(WindowContext& context, std::string_view id, PanelSide side, const PanelOptions& options,
                         const std::function<void(Ui&)>& content) {
  return edge_panel(context, id, side == PanelSide::left ? Edge::left : Edge::right, options, &content);
}

PanelResponse side_panel_animated(WindowContext& context, std::string_view id, PanelSide side, bool shown,
                                  const PanelOptions& options, const std::function<void(Ui&)>& content) {
  ToolkitMemory& memory = toolkit_memory(context);
  PanelMemory& panel = memory.panels[std::string(id)];
  const float target = shown ? 1.0f : 0.0f;
  if (panel.shown_fraction < 0 || !memory.animations) {
    panel.shown_fraction = target;
  } else if (panel.shown_fraction != target) {
    const float step = ImGui::GetIO().DeltaTime / animation_seconds;
    panel.shown_fraction = shown ? std::min(1.0f, panel.shown_fraction + step) : std::max(0.0f, panel.shown_fraction - step);
  }
  const Edge edge = side == PanelSide::left ? Edge::left : Edge::right;
  if (panel.shown_fraction >= 1.0f) return edge_panel(context, id, edge, options, &content);
  if (panel.shown_fraction <= 0.0f) return {};
  context.request_repaint();
  const float full = options.exact_size ? *options.exact_size
                     : panel.size >= 0  ? panel.size
                                        : options.default_size.value_or(options.min_size);
  PanelResponse response = edge_panel(context, id, edge, options, nullptr, panel.shown_fraction * full);
  response.shown = false;
  return response;
}

PanelResponse central_panel(WindowContext& context, const FrameStyle& frame, const std::function<void(Ui&)>& content) {
  ToolkitMemory& memory = toolkit_memory(context);
  const Rect rect = memory.free_rect;
  PanelOptions options;
  options.frame = frame;
  options.separator = false;
  draw_panel(context, "##velkor-central", rect, Edge::top, options, &content);
  return {rect, true};
}

Rect free_space(WindowContext& context) { return toolkit_memory(context).free_rect; }

}  // namespace velkor
