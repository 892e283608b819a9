// Cards and width-bound labels shared by the page's panels.
#include "panel_card.h"

#include <algorithm>

#include <imgui.h>

#include "window_context.h"

namespace velkor {

// Cards are painted first and their content is laid over them, while text_at_width measures,
// allocates and paints one wrapped text.
void paint_card(const Palette& palette, Rect rect) {
  paint_rect(ImGui::GetWindowDrawList(), rect, Rounding::same(14), palette.card, Stroke{1, palette.border});
}

// Two nested areas separate clipping from layout: the outer one clips just inside the border, the
// inner one applies the margins, so content may spill into the margins but not over the border.
Rect card_content(Ui& ui, const Palette& palette, Rect rect, const std::function<void(Ui&)>& content) {
  paint_card(palette, rect);
  Rect used;
  child_ui(
      ui, shrink(rect, 1), Layout::top_down(),
      [&](Ui& clipped) { used = child_ui(clipped, shrink(rect, kCardMargin), Layout::top_down(), content); }, true);
  return used;
}

TextSection text_section(std::string text, float size, Color32 color, FontFamily family) {
  TextSection section;
  section.text = std::move(text);
  section.size = size;
  section.color = color;
  section.family = family;
  return section;
}

Response text_at_width(Ui& ui, const RichText& text, float max_width) {
  const RichTextLayout layout = layout_rich_text(ui.context->fonts(), text, std::max(max_width, 1.0f));
  const Rect rect = allocate(ui, layout.size);
  paint_rich_text(ImGui::GetWindowDrawList(), layout, rect.min);
  Response response = click_rect(ui, rect, "text_at_width");
  // The rectangle is sensed for hovering, so a click on the text is not reported to the caller.
  response.clicked = false;
  if (text.hover) hover_text(response, *text.hover);
  return response;
}

}  // namespace velkor
