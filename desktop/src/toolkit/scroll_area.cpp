// Scroll areas as the toolkit's child windows, whose content size is what the surface inside
// them used; content heights of shrinking areas are kept in the layout memory.
#include "scroll_area.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "frames.h"
#include "toolkit_memory.h"
#include "window_context.h"

namespace velkor {

ScrollAreaOutput vertical_scroll_area(Ui& ui, const ScrollAreaOptions& options, const std::function<void(Ui&)>& content) {
  WindowContext& context = *ui.context;
  const ImGuiID id = options.id_source.empty() ? widget_id(ui, "scroll_area")
                                               : ImHashStr(options.id_source.data(), options.id_source.size());
  ToolkitMemory& memory = toolkit_memory(context);
  float height = std::min(options.max_height, available_height(ui));
  if (!std::isfinite(height)) height = 0;
  if (options.shrink_to_content) {
    auto known = memory.content_heights.find(id);
    if (known != memory.content_heights.end()) height = std::min(height, known->second);
  }
  height = std::max(height, 1.0f);
  const Rect rect = allocate(ui, ImVec2(available_width(ui), height));

  ImGui::SetCursorScreenPos(rect.min);
  if (options.offset) ImGui::SetNextWindowScroll(ImVec2(-1.0f, std::max(0.0f, *options.offset)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
  ImGui::BeginChild(id, ImVec2(rect.width(), rect.height()), false, ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();

  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 start = window->DC.CursorPos;
  const float width = std::max(0.0f, window->WorkRect.Max.x - start.x);
  Ui inner = make_ui(context, Rect{start, {start.x + width, start.y + rect.height()}}, Layout::top_down(), id);
  inner.clip = intersect(Rect{window->InnerClipRect.Min, window->InnerClipRect.Max}, ui.clip);
  inner.spacing = ui.spacing;
  inner.enabled = ui.enabled;
  // Paint reaches a few points past the area, within what the parent shows, so that strokes and
  // outlines of content at its edge are not cut; what counts as shown (pointer, regions) stays
  // the area itself.
  const float margin = theme_visuals_of(context.dark_mode()).clip_rect_margin;
  const Rect paint_clip = intersect(expand(inner.clip, Margin::same(margin)), ui.clip);
  ImGui::PushClipRect(paint_clip.min, paint_clip.max, false);
  content(inner);
  ImGui::PopClipRect();
  ScrollAreaOutput output;
  output.content_height = inner.any_item ? inner.used.max.y - start.y : 0;
  window->DC.CursorMaxPos = ImMax(window->DC.CursorMaxPos, ImVec2(start.x, start.y + output.content_height));
  output.offset = ImGui::GetScrollY();
  ImGui::EndChild();

  output.rect = rect;
  if (options.shrink_to_content) {
    float& known = memory.content_heights[id];
    // The area follows its content one frame late: ask for the frame that shows it settled.
    if (known != output.content_height) context.request_repaint();
    known = output.content_height;
  }
  return output;
}

void scroll_to_rect(Ui&, Rect rect, bool centre) {
  ImGui::ScrollToRect(ImGui::GetCurrentWindow(), ImRect(rect.min, rect.max),
                      centre ? ImGuiScrollFlags_AlwaysCenterY : ImGuiScrollFlags_KeepVisibleEdgeY);
}

}  // namespace velkor
