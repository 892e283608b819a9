// The answer card. It only reads the page; Copy queues the action that puts the exact text on the
// clipboard, so a click and a script take the same road.
#include "answer_panel.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include <imgui.h>

#include "intent_text.h"
#include "page_widgets.h"
#include "panel_card.h"
#include "scroll_area.h"
#include "search.h"
#include "text.h"
#include "widgets.h"
#include "window_context.h"

namespace velkor {

namespace {

// Draws the answer card from the page's state: a status header, then a scroll area holding a
// placeholder, the engine's message or the computed rows. The first row takes its form from the
// card's height and carries the Copy button; later rows are smaller and have none. The button's
// rectangle comes back through a CopyButton handed down the nested calls, so that
// show_answer_panel can record it once the card is laid out. The page is only read, and a click on
// Copy adds an action to the events.
constexpr std::size_t kLongestShownValue = 1500;
constexpr std::size_t kShortValue = 40;

// The title and colour follow the answer, not the computing flag: an earlier answer still on the
// page keeps its title while a new one is computed, and only the spinner at the right shows the
// work.
void show_answer_header(Ui& ui, const Palette& palette, const CapabilityPage& page, bool input_locked) {
  Color32 colour = palette.text_muted;
  std::string status = "Computing";
  if (page.answer && page.answer->solved) {
    colour = palette.success;
    status = "Answer";
  } else if (page.answer) {
    colour = palette.error;
    status = std::string(outcome_title(page.answer->outcome));
  }
  horizontal(ui, [&](Ui& row) {
    // The cell is allocated first so that the title flows after it; the circle of radius 4.5 is
    // then painted at its centre, half a point inside each edge.
    const Rect dot = allocate(row, ImVec2(10, 10));
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2((dot.min.x + dot.max.x) / 2, (dot.min.y + dot.max.y) / 2), 4.5f,
                                                to_u32(colour), 16);
    label(row, status, TextSpec{FontFamily::bold, 15, colour});
    if (!page.edited) label(row, "worked example", TextSpec{FontFamily::proportional, 12, palette.text_faint});
    scope(row, Layout::right_to_left(), [&](Ui& right) {
      if (page.computing) {
        spinner(right);
      } else if (page.answer && page.answer->solved && !input_locked) {
        label(right, elapsed_text(page.answer->elapsed_ms), TextSpec{FontFamily::proportional, 12, palette.text_faint});
      }
    });
  });
}

// Stays empty when no Copy button was laid out, as with a refusal, no answer yet or an answer
// without rows; no region is recorded then.
struct CopyButton {
  std::optional<Rect> rect;
};

void show_copy_button(Ui& ui, const Palette& palette, CopyButton& copy, PageEvents& events) {
  scope(ui, Layout::right_to_left(), [&](Ui& right) {
    const Response response = outline_button(right, palette.border, palette.text_muted, "Copy");
    hover_text(response, "Copy every digit");
    // The button sits inside the scroll area and may be partly scrolled away, so only the part
    // within the clip is kept.
    copy.rect = intersect(response.rect, right.clip);
    if (response.clicked) events.actions.push_back(act::CopyAnswer{});
  });
}

// The value and its unit are separate sections so that each has its own size and colour. The hover
// text is the exact text, which stays complete even when the shown value is cut.
RichText value_text(const ResultRow& row, float size, std::string_view unit_gap, float unit_size,
                    const Palette& palette) {
  RichText text;
  text.sections.push_back(text_section(shown_value_text(row.value_text), size, palette.text, FontFamily::bold));
  if (!row.unit.empty())
    text.sections.push_back(text_section(std::string(unit_gap) + row.unit, unit_size, palette.text_muted));
  text.hover = row.exact_text;
  return text;
}

void show_large_row(Ui& ui, const Palette& palette, const ResultRow& row, float width, CopyButton& copy,
                    PageEvents& events) {
  horizontal(ui, [&](Ui& line) {
    label(line, row.symbol, TextSpec{FontFamily::monospace, 14, palette.accent});
    if (!row.label.empty())
      label(line, row.label, TextSpec{FontFamily::proportional, 13, palette.text_muted}, TextOverflow::elide);
  });
  const float size = first_value_size(AnswerForm::large, shown_value_text(row.value_text));
  horizontal(ui, [&](Ui& line) {
    // The 70 points held back leave room for the Copy button on the same line. The unit scales
    // with the value: 18.6 points beside a 30-point value.
    text_at_width(line, value_text(row, size, "  ", 0.62f * size, palette), width - 70);
    show_copy_button(line, palette, copy, events);
  });
}

void show_compact_row(Ui& ui, const Palette& palette, const ResultRow& row, float width, CopyButton& copy,
                      PageEvents& events) {
  const float size = first_value_size(AnswerForm::compact, shown_value_text(row.value_text));
  horizontal(ui, [&](Ui& line) {
    label(line, row.symbol, TextSpec{FontFamily::monospace, 15, palette.accent});
    // More is held back than in the large form, because the symbol shares this line with the value
    // and the button.
    text_at_width(line, value_text(row, size, "  ", 15, palette), width - 150);
    show_copy_button(line, palette, copy, events);
  });
}

void show_further_row(Ui& ui, const Palette& palette, const ResultRow& row, float width) {
  horizontal(ui, [&](Ui& line) {
    // A fixed cell of 70 points makes the values of all further rows start at the same place,
    // however long their symbols; a longer symbol is elided.
    const Rect cell = allocate(line, ImVec2(70, 20));
    paint_elided_text(line, cell.min, row.symbol, 13.5f, palette.accent, 70, false);
    // The value gets half the width but at least 120 points: 200 of 400, yet 120 of 200. The label
    // takes what is left.
    text_at_width(line, value_text(row, 15.5f, " ", 13.5f, palette), std::max(0.5f * width, 120.0f));
    if (!row.label.empty())
      label(line, row.label, TextSpec{FontFamily::proportional, 12.5f, palette.text_faint}, TextOverflow::elide);
  });
}

void show_solved_body(Ui& ui, const Palette& palette, const ComputedAnswer& answer, float card_height,
                      CopyButton& copy, PageEvents& events) {
  const float width = available_width(ui);
  for (std::size_t i = 0; i < answer.rows.size(); ++i) {
    const ResultRow& row = answer.rows[i];
    if (i > 0) {
      show_further_row(ui, palette, row, width);
      continue;
    }
    // The height passed in is that of the whole card, so the form does not change as the body
    // scrolls. The compact form also goes without the separator below.
    if (first_row_form(card_height) == AnswerForm::compact) {
      show_compact_row(ui, palette, row, width, copy, events);
      continue;
    }
    show_large_row(ui, palette, row, width, copy, events);
    // The line divides the main value from the further rows, so a single row gets none.
    if (answer.rows.size() >= 2) {
      add_space(ui, 6);
      separator(ui);
    }
  }
  const TextSpec faint{FontFamily::proportional, 12.5f, palette.text_faint};
  if (!answer.heading.empty()) {
    add_space(ui, 4);
    label(ui, answer.heading, faint);
  }
  if (answer.assumptions.empty()) return;
  std::string assumes = "Assumes: ";
  for (std::size_t i = 0; i < answer.assumptions.size(); ++i) {
    if (i > 0) assumes += "; ";
    assumes += answer.assumptions[i];
  }
  label(ui, assumes, faint);
}

void show_answer_body(Ui& ui, const Palette& palette, const CapabilityPage& page, float card_height,
                      CopyButton& copy, PageEvents& events) {
  if (!page.answer) {
    label(ui, "The answer appears here.", TextSpec{FontFamily::proportional, 0, palette.text_faint});
    return;
  }
  if (page.answer->solved) {
    show_solved_body(ui, palette, *page.answer, card_height, copy, events);
    return;
  }
  FrameStyle box;
  box.fill = palette.error_soft;
  box.rounding = Rounding::same(10);
  box.inner = {14, 14, 10, 10};
  const float width = available_width(ui);
  // The 28 points taken off below are the box's left and right inner margins, 14 each, so the box
  // with its margins fills the width measured outside it.
  framed(ui, box, [&](Ui& inside) {
    set_width(inside, width - 28);
    label(inside, page.answer->message, TextSpec{FontFamily::proportional, 15, palette.text});
  });
}

}  // namespace

// A height of exactly 170 is already large.
AnswerForm first_row_form(float card_height) {
  return card_height >= 170 ? AnswerForm::large : AnswerForm::compact;
}

// Length is counted in code points, not bytes, so signs that take several bytes do not make a
// value look long. 40 code points still get the big size and 41 the small one.
float first_value_size(AnswerForm form, std::string_view shown_value) {
  const bool short_value = tq::text::count_code_points(shown_value) <= kShortValue;
  if (form == AnswerForm::large) return short_value ? 30 : 17;
  return short_value ? 22 : 15;
}

// A value of exactly 1500 code points passes whole; the mark is added only when something was cut.
std::string shown_value_text(std::string_view value_text) {
  if (tq::text::count_code_points(value_text) <= kLongestShownValue) return std::string(value_text);
  return truncate_chars(value_text, kLongestShownValue) + " …";
}

// The number of decimals is chosen before rounding, so 0.999 prints as "1.00" and 99.96 as
// "100.0".
std::string elapsed_text(double elapsed_ms) {
  char number[64];
  if (elapsed_ms < 1)
    std::snprintf(number, sizeof number, "%.2f", elapsed_ms);
  else if (elapsed_ms < 100)
    std::snprintf(number, sizeof number, "%.1f", elapsed_ms);
  else
    std::snprintf(number, sizeof number, "%.0f", elapsed_ms);
  return std::string(number) + " ms on this computer";
}

void show_answer_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page, MainApp& app,
                       PageEvents& events) {
  record_region(app.view.regions, ui, "answer", rect);
  CopyButton copy;
  card_content(ui, palette, rect, [&](Ui& card) {
    show_answer_header(card, palette, page, app.input_locked);
    add_space(card, 4);
    ScrollAreaOptions options;
    options.id_source = "answer";
    // A pending scroll request must enter the options before the area is drawn; the offset it ends
    // up with is recorded afterwards under the same name.
    options = apply_scroll_request(options, app, "answer");
    const ScrollAreaOutput area = vertical_scroll_area(
        card, options, [&](Ui& body) { show_answer_body(body, palette, page, rect.height(), copy, events); });
    record_scroll_offset(app, "answer", area.offset);
  });
  if (copy.rect) record_region(app.view.regions, "copy_button", *copy.rect, shrink(rect, 1));
}

}  // namespace velkor
