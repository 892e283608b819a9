// The details card. The typesetter measures and paints with the window's baked fonts; here its
// lines are placed in the panel's own flow so that they wrap and scroll with the rest.
#include "details_panel.h"

#include <algorithm>

#include <imgui.h>

#include "math_draw.h"
#include "math_paint.h"
#include "page_widgets.h"
#include "panel_card.h"
#include "scroll_area.h"
#include "widgets.h"
#include "window_context.h"

namespace velkor {

namespace {

// Fills the details card from the page: the explanation of a solved answer, then the formula, the
// purpose and the conditions, each left out when its data is absent. Formula and conditions first
// try the typesetter and fall back to text when it returns nothing. Both place their typeset lines
// here: space is reserved before the visibility test, so a line scrolled out of view still counts
// towards the content's height and only its painting is skipped. A negative width counts as zero.
void place_line(Ui& ui, const math::ImGuiMathFonts& fonts, const math::FormulaLine& line, Color32 colour) {
  const Rect rect = allocate(ui, ImVec2(std::max(line.reserved_width, 0.0f), line.reserved_height));
  if (intersect(rect, ui.clip).empty()) return;
  math::draw_painter(*ImGui::GetWindowDrawList(), math::paint_line(line, rect.min.x, rect.min.y, colour), fonts);
}

TextSpec heading_spec(const Palette& palette) { return TextSpec{FontFamily::bold, 15, palette.text}; }

}  // namespace

void paint_formula(Ui& ui, const CapData& cap, Color32 colour) {
  const math::ImGuiMathFonts fonts = math::window_math_fonts(ui.context->fonts());
  const float width = available_width(ui);
  // The typesetter gets the available width and may return several lines, which are placed one
  // below the other in the surface's flow.
  if (auto lines = math::formula_lines(fonts, cap.math, width, colour)) {
    for (const math::FormulaLine& line : *lines) place_line(ui, fonts, line, colour);
    return;
  }
  // The plain equation is laid out as one block, so it is allocated and tested for visibility as a
  // whole.
  const math::EquationText text = math::layout_equation_text(fonts, cap.eq, width, colour);
  const Rect rect = allocate(ui, ImVec2(text.width, text.height));
  if (!intersect(rect, ui.clip).empty())
    math::draw_painter(*ImGui::GetWindowDrawList(), text.painter, fonts, rect.min.x, rect.min.y);
}

void paint_conditions(Ui& ui, Color32 colour, Color32 accent, const std::optional<tq::json::Value>& tree,
                      const tq::json::Value& condition) {
  const math::ImGuiMathFonts fonts = math::window_math_fonts(ui.context->fonts());
  label(ui, "\u2022", TextSpec{FontFamily::proportional, 0, accent});
  // The bullet is already placed, so the width asked for here is what remains beside it. The
  // caller supplies a wrapping layout, in which the text fallback can run on to further lines.
  if (auto line = math::condition_line(fonts, tree, available_width(ui), colour)) {
    place_line(ui, fonts, *line, colour);
    return;
  }
  prose_label(ui, math::condition_label(condition), body_text_size(), colour);
}

void show_details_content(Ui& ui, const CapabilityPage& page, const Palette& palette) {
  set_width(ui, available_width(ui) - 6);
  if (page.answer && page.answer->solved && page.answer->explanation) {
    label(ui, "What this means", heading_spec(palette));
    add_space(ui, 2);
    prose_label(ui, *page.answer->explanation, 14.5f, palette.text);
    add_space(ui, 12);
  }
  // Checked only after the explanation, which comes from the answer and is shown even without
  // capability data.
  if (!page.cap_data) return;
  const CapData& cap = *page.cap_data;
  // Either source is enough for the section, since paint_formula can work from the equation text
  // alone.
  if (!cap.eq.empty() || cap.math) {
    label(ui, "Formula", heading_spec(palette));
    add_space(ui, 2);
    FrameStyle box;
    box.fill = palette.control;
    box.rounding = Rounding::same(10);
    box.inner = {14, 14, 10, 10};
    const float width = available_width(ui);
    framed(ui, box, [&](Ui& inside) {
      // Takes off the box's left and right margins of 14 each: 400 outside leaves 372 for the
      // formula.
      set_width(inside, width - 28);
      paint_formula(inside, cap, palette.text);
    });
    add_space(ui, 8);
  }
  if (!cap.purpose.empty()) {
    prose_label(ui, cap.purpose, body_text_size(), palette.text_muted);
    add_space(ui, 8);
  }
  if (cap.conditions.empty()) return;
  kicker_label(ui, palette.text_faint, "Holds when");
  for (std::size_t i = 0; i < cap.conditions.size(); ++i) {
    // The tree is looked up by the condition's own index, so tree and condition must stay paired;
    // without a tree the condition is shown as text.
    const std::optional<tq::json::Value> tree = math::condition_tree(cap, i);
    scope(ui, Layout::wrapping(), [&](Ui& row) { paint_conditions(row, palette.text, palette.accent, tree, cap.conditions[i]); });
  }
}

void show_details_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page, MainApp& app) {
  record_region(app.view.regions, ui, "explanation", rect);
  card_content(ui, palette, rect, [&](Ui& card) {
    // The page's key in the id gives each capability a scroll position of its own, while requests
    // and the recorded offset use the fixed name "explanation", whichever page is open.
    const std::string id = "details:" + page.key;
    ScrollAreaOptions options;
    options.id_source = id;
    options = apply_scroll_request(options, app, "explanation");
    const ScrollAreaOutput area =
        vertical_scroll_area(card, options, [&](Ui& body) { show_details_content(body, page, palette); });
    record_scroll_offset(app, "explanation", area.offset);
  });
}

}  // namespace velkor
