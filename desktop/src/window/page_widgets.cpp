// Shared widgets of the window's panels.
#include "page_widgets.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "frames.h"
#include "math_draw.h"
#include "math_prose.h"
#include "text.h"
#include "text_layout.h"
#include "widgets.h"
#include "window_context.h"

namespace velkor {

// Each button fills a ButtonStyle from its arguments on every call, lets `button` lay it out and
// hands the Response back, so the caller decides what a click does. Text helpers measure first and
// paint afterwards straight into the current ImGui window's draw list. The scroll helpers work as
// a pair across frames: record_scroll_offset notes where an area stands in this frame's view, and
// apply_scroll_request reads the previous frame's view to turn a relative request into an absolute
// offset.
Response tab_button(Ui& ui, const Palette& palette, std::string_view label, bool selected) {
  ButtonStyle style;
  style.fill = selected ? palette.accent_soft : palette.control;
  style.stroke = Stroke{1, selected ? scaled(palette.accent, 0.5f) : palette.border};
  style.rounding = Rounding::same(255);
  style.min_size = ImVec2(0, 28);
  style.text = {FontFamily::proportional, 13, selected ? palette.accent : palette.text};
  const Response response = button(ui, label, style);
  pointer_on_hover(response, Pointer::pointing_hand);
  return response;
}

Response outline_button(Ui& ui, Color32 outline, Color32 label_color, std::string_view text) {
  ButtonStyle style;
  style.fill = Color32{};
  style.stroke = Stroke{1, outline};
  style.rounding = Rounding::same(8);
  style.min_size = ImVec2(0, 28);
  style.text = {FontFamily::proportional, 13, label_color};
  return button(ui, text, style);
}

Response primary_button(Ui& ui, const Palette& palette, std::string_view label, float width, float height,
                        bool enabled) {
  ButtonStyle style;
  // The enabled fill is a fixed colour, the same in both themes; only the disabled look follows
  // the palette.
  style.fill = enabled ? rgb_hex(0xe02a6f) : palette.accent_soft;
  style.stroke = Stroke{};
  style.rounding = Rounding::same(10);
  style.min_size = ImVec2(width, height);
  style.text = {FontFamily::bold, 14.5f, enabled ? rgb_hex(0xffffff) : scaled(palette.accent, 0.75f)};
  const Response response = button(ui, label, style, enabled);
  pointer_on_hover(response, Pointer::pointing_hand);
  return response;
}

Response kicker_label(Ui& ui, Color32 color, std::string_view text) {
  return label(ui, to_upper(text), TextSpec{FontFamily::bold, 11.5f, color});
}

// The text is laid out first, because its wrapped height decides how much space to allocate. Space
// is taken even when the rectangle lies outside the clip and drawing is skipped, so scrolled-out
// text still holds its place.
Rect prose_label(Ui& ui, std::string_view text, float size, Color32 color, bool one_line) {
  const math::ImGuiMathFonts fonts = math::window_math_fonts(ui.context->fonts());
  const float width = std::max(available_width(ui), 1.0f);
  const math::ProseText prose = math::layout_prose(fonts, text, size, color, width, one_line);
  const Rect rect = allocate(ui, ImVec2(prose.width, prose.height));
  if (!intersect(rect, ui.clip).empty())
    math::draw_painter(*ImGui::GetWindowDrawList(), prose.painter, fonts, rect.min.x, rect.min.y);
  return rect;
}

void paint_elided_text(Ui& ui, ImVec2 position, std::string_view text, float size, Color32 color, float max_width,
                       bool bold) {
  const FontSet& fonts = ui.context->fonts();
  const FontFamily family = bold ? FontFamily::bold : FontFamily::proportional;
  // A width below 10 points, even a negative one from a crowded row, is treated as 10.
  const std::string shown = elide_to_width(fonts, text, family, size, std::max(max_width, 10.0f));
  const TextLayout layout = layout_text_line(fonts, shown, family, size);
  paint_text_layout(ImGui::GetWindowDrawList(), layout, position, to_u32(color));
}

std::string to_upper(std::string_view text) {
  // ICU maps whole strings, so the result can be longer than the input: "ß" becomes "SS".
  icu::UnicodeString wide = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  wide.toUpper(icu::Locale::getRoot());
  std::string out;
  wide.toUTF8String(out);
  return out;
}

std::string_view trim_white(std::string_view text) { return tq::text::trim(text); }

ScrollAreaOptions apply_scroll_request(ScrollAreaOptions options, MainApp& app, std::string_view name) {
  // A request for another area stays pending until that area asks for it.
  if (!app.scroll_request || app.scroll_request->area != name) return options;
  // Taken out before the reset, which destroys the stored request while its mode and amount are
  // still needed below.
  const ScrollRequest request = std::move(*app.scroll_request);
  app.scroll_request.reset();
  switch (request.mode) {
    case ScrollMode::by_points: {
      // An area with no recorded offset counts as 0. The sum is kept from going negative: 40 with
      // an amount of -100 gives 0.
      const auto found = app.previous_view.scroll_offsets.find(std::string(name));
      const float before = found == app.previous_view.scroll_offsets.end() ? 0.0f : found->second;
      options.offset = std::max(before + request.amount, 0.0f);
      break;
    }
    case ScrollMode::top: options.offset = 0.0f; break;
    // The content height is not known here, so the bottom is asked for as a very large offset.
    case ScrollMode::bottom: options.offset = 10'000'000.0f; break;
  }
  return options;
}

void record_scroll_offset(MainApp& app, std::string_view name, float offset) {
  app.view.scroll_offsets[std::string(name)] = offset;
}

}  // namespace velkor
