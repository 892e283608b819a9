// Painting rounded rectangles with their own radius per corner, shadows, and framed boxes whose
// frame is painted under content that is laid out first (a draw-list splitter keeps the order).
#include "frames.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace velkor {

Rect shrink(const Rect& rect, const Margin& m) {
  return {{rect.min.x + m.left, rect.min.y + m.top}, {rect.max.x - m.right, rect.max.y - m.bottom}};
}

Rect expand(const Rect& rect, const Margin& m) {
  return {{rect.min.x - m.left, rect.min.y - m.top}, {rect.max.x + m.right, rect.max.y + m.bottom}};
}

ImU32 to_u32(Color32 color) { return ImGui::ColorConvertFloat4ToU32(to_imgui(color)); }

namespace {

// The outline of a rounded rectangle as the painter's current path; radii are cut to fit.
void rounded_path(ImDrawList* painter, Rect r, Rounding rounding) {
  // Arcs that meet exactly would leave a zero-length edge, on which a stroke draws spikes: a
  // fully rounded end keeps a hair of straight edge.
  const float limit = std::max(0.0f, std::min(r.width(), r.height()) / 2 - 0.05f);
  auto fit = [&](float radius) { return std::clamp(radius, 0.0f, limit); };
  const float nw = fit(rounding.nw), ne = fit(rounding.ne), se = fit(rounding.se), sw = fit(rounding.sw);
  constexpr float pi = 3.14159265358979f;
  auto corner = [&](ImVec2 centre, float radius, float from, float to) {
    if (radius <= 0.5f)
      painter->PathLineTo(ImVec2(centre.x, centre.y));
    else
      painter->PathArcTo(centre, radius, from, to);
  };
  corner(ImVec2(r.min.x + nw, r.min.y + nw), nw, pi, 1.5f * pi);
  corner(ImVec2(r.max.x - ne, r.min.y + ne), ne, 1.5f * pi, 2 * pi);
  corner(ImVec2(r.max.x - se, r.max.y - se), se, 0, 0.5f * pi);
  corner(ImVec2(r.min.x + sw, r.max.y - sw), sw, 0.5f * pi, pi);
}

Rounding grow(Rounding r, float by) {
  auto g = [by](float v) { return std::max(0.0f, v + by); };
  return {g(r.nw), g(r.ne), g(r.sw), g(r.se)};
}

}  // namespace

void paint_rect(ImDrawList* painter, Rect rect, Rounding rounding, Color32 fill, Stroke stroke) {
  if (rect.empty()) return;
  if (fill.a > 0) {
    rounded_path(painter, rect, rounding);
    painter->PathFillConvex(to_u32(fill));
  }
  if (stroke.width > 0 && stroke.color.a > 0) {
    const float half = stroke.width / 2;
    const Rect inner = shrink(rect, half);
    if (inner.empty()) return;
    rounded_path(painter, inner, grow(rounding, -half));
    painter->PathStroke(to_u32(stroke.color), ImDrawFlags_Closed, stroke.width);
  }
}

void paint_shadow(ImDrawList* painter, Rect rect, Rounding rounding, const Shadow& shadow) {
  if (shadow.color.a == 0) return;
  const Rect base = expand(Rect{{rect.min.x + shadow.offset_x, rect.min.y + shadow.offset_y},
                                {rect.max.x + shadow.offset_x, rect.max.y + shadow.offset_y}},
                           Margin::same(shadow.spread));
  const int layers = std::clamp(static_cast<int>(std::ceil(shadow.blur / 2)), 1, 12);
  // Each layer is a little larger and carries an equal share of the alpha, so the stack fades
  // out over the blur distance.
  const float share = 1.0f / static_cast<float>(layers);
  for (int i = layers - 1; i >= 0; --i) {
    const float grow_by = shadow.blur * (static_cast<float>(i) + 0.5f) / static_cast<float>(layers) - shadow.blur / 2;
    const Rect layer = expand(base, Margin::same(grow_by));
    paint_rect(painter, layer, grow(rounding, grow_by + shadow.spread), scaled(shadow.color, share));
  }
}

void paint_frame(ImDrawList* painter, Rect rect, const FrameStyle& style) {
  paint_shadow(painter, rect, style.rounding, style.shadow);
  paint_rect(painter, rect, style.rounding, style.fill, style.stroke);
}

void paint_beneath(ImDrawList* painter, const std::function<void()>& paint) {
  ImDrawListSplitter splitter;
  splitter.Split(painter, 2);
  splitter.SetCurrentChannel(painter, 1);
  paint();
  // Channel 0 holds what was painted before the split and the painter holds the new paint: the
  // two trade places, so that the merge puts the new paint first.
  splitter._Channels[0]._CmdBuffer.swap(splitter._Channels[1]._CmdBuffer);
  splitter._Channels[0]._IdxBuffer.swap(splitter._Channels[1]._IdxBuffer);
  splitter._Current = 0;
  splitter.Merge(painter);
}

void paint_popup_shadow(bool dark) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const Rect rect{window->Pos, {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y}};
  ImDrawList* painter = window->DrawList;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  paint_beneath(painter, [&] {
    painter->PushClipRect(ImVec2(0, 0), display, false);
    paint_shadow(painter, rect, Rounding::same(window->WindowRounding), theme_visuals_of(dark).popup_shadow);
    painter->PopClipRect();
  });
}

Response framed(Ui& ui, const FrameStyle& style, const std::function<void(Ui&)>& content) {
  ImDrawList* painter = ImGui::GetWindowDrawList();
  ImDrawListSplitter splitter;
  splitter.Split(painter, 2);
  splitter.SetCurrentChannel(painter, 1);
  const Rect area = available_rect(ui);
  const Rect outer_box = shrink(Rect{area.min, {area.max.x, std::max(area.max.y, area.min.y)}}, style.outer);
  const Rect inner_area = shrink(outer_box, style.inner);
  Rect used = child_ui(ui, Rect{inner_area.min, {inner_area.max.x, std::max(inner_area.max.y, inner_area.min.y)}},
                       Layout::top_down(), content);
  // The content counts from the inner margin's corner even when its first item sits lower.
  used.min = inner_area.min;
  Rect frame = expand(used, style.inner);
  splitter.SetCurrentChannel(painter, 0);
  paint_frame(painter, frame, style);
  splitter.Merge(painter);
  const Rect with_outer = expand(frame, style.outer);
  if (ui.layout.flow == Flow::top_down) {
    allocate(ui, ImVec2(with_outer.width(), with_outer.height()));
  } else {
    allocate_rect(ui, with_outer);
  }
  Response response;
  response.rect = frame;
  response.hovered = ImGui::IsMouseHoveringRect(frame.min, frame.max) && ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  return response;
}

}  // namespace velkor
