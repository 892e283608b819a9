// The inputs card. It never computes: an edit raises `inputs_edited`, from which the page derives a
// computation after the typing pauses; Compute, Reset and Enter queue the actions scripts use.
#include "inputs_panel.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "page_widgets.h"
#include "panel_card.h"
#include "scroll_area.h"
#include "text_edit.h"
#include "text_layout.h"
#include "widgets.h"
#include "window_context.h"

namespace velkor {

namespace {

// Edits a capability's input rows in place and reports changes through a single flag in
// PageEvents. The card holds a header, a Find row if the form has a formula, and a scroll area
// with the rows, without the input being solved for, in one or two columns. For each row
// show_input_row picks an editor by the input's type and adds a unit field where there is a unit.
// Visible row rectangles are collected inside the scroll area and recorded after the card is
// drawn.
constexpr float kHeaderHintRoom = 420;
constexpr float kUnitSpace = 74;
constexpr float kUnitGap = 6;
constexpr float kUnitMargin = 8;  // between the unit field's frame and its text

// An empty unit or "1" marks a number without dimension, which gets no unit field.
bool has_unit(const InputRow& row) { return !row.si_unit.empty() && row.si_unit != "1"; }

void show_inputs_header(Ui& ui, const Palette& palette, MainApp& app, PageEvents& events) {
  horizontal(ui, [&](Ui& row) {
    label(row, "Inputs", TextSpec{FontFamily::bold, 15, palette.text});
    // Measured before the buttons are added, so the limit has to cover the hint and both buttons.
    if (available_width(row) > kHeaderHintRoom)
      label(row, "the answer follows every change", TextSpec{FontFamily::proportional, 12, palette.text_faint});
    // Runs from right to left: Compute stands at the right edge and Reset to its left.
    scope(row, Layout::right_to_left(), [&](Ui& right) {
      const Response compute = primary_button(right, palette, "Compute", 96, 32, true);
      hover_text(compute, "Ctrl+Enter");
      record_region(app.view.regions, right, "compute_button", compute.rect);
      if (compute.clicked) events.actions.push_back(act::Compute{});
      const Response reset = outline_button(right, palette.border, palette.text_muted, "Reset");
      hover_text(reset, "Back to the worked example");
      record_region(app.view.regions, right, "reset_button", reset.rect);
      if (reset.clicked) events.actions.push_back(act::Reset{});
    });
  });
  add_space(ui, 4);
}

std::string find_selected_text(const CapabilityForm& form) {
  if (!form.target) return "";
  for (const InputRow& row : form.inputs)
    if (row.symbol == *form.target) return find_entry_text(row);
  // A target that matches no input is shown as its bare symbol instead of leaving the selector
  // blank.
  return *form.target;
}

void show_find_row(Ui& ui, const Palette& palette, CapabilityPage& page, MainApp& app, PageEvents& events) {
  CapabilityForm& form = page.form;
  // A copy, because the list below writes to the form; comparing at the end raises the flag only
  // if the target really changed.
  const std::optional<std::string> before = form.target;
  horizontal(ui, [&](Ui& row) {
    label(row, "Find", TextSpec{FontFamily::proportional, 0, palette.text_muted});
    // Each page record has its own selector, so a newly opened capability starts closed.
    const std::string id = "find:" + std::to_string(reinterpret_cast<std::uintptr_t>(&page));
    const float width = std::min(available_width(row) - 4, 420.0f);
    const Response selector = combo_box(row, id, find_selected_text(form), width, [&](Ui& list) {
      for (const InputRow& input : form.inputs) {
        const bool selected = form.target == input.symbol;
        // Clicking the entry that is already chosen leaves the target alone.
        if (selectable(list, find_entry_text(input), selected).clicked && !selected) form.target = input.symbol;
      }
    });
    record_region(app.view.regions, row, "find", selector.rect);
  });
  add_space(ui, 2);
  if (form.target != before) events.inputs_edited = true;
}

void show_choice_editor(Ui& ui, InputRow& row, std::size_t position, const std::vector<std::string>& choices,
                        float width, PageEvents& events) {
  const std::string before = row.value;
  // An empty value means that nothing is chosen: a required input then asks for a choice, while an
  // optional one falls back to its default. Only an optional input can be emptied again from the
  // list.
  const std::string selected = !row.value.empty() ? row.value : row.required ? "choose" : "default";
  combo_box(ui, std::to_string(position) + ":" + row.symbol, selected, width, [&](Ui& list) {
    if (!row.required && selectable(list, "default", row.value.empty()).clicked) row.value.clear();
    for (const std::string& choice : choices)
      if (selectable(list, choice, row.value == choice).clicked) row.value = choice;
  });
  // Picking the current choice again is no edit and starts no computation.
  if (row.value != before) events.inputs_edited = true;
}

void show_value_field(Ui& ui, InputRow& row, const std::string& identity, float width,
                      const std::optional<std::string>& input_hint, PageEvents& events) {
  const std::string id = "value:" + identity;
  TextEditOptions options;
  options.id_source = id;
  options.desired_width = width;
  options.family = FontFamily::monospace;
  options.margin = {8, 8, 6, 6};
  // An empty `input_hint` equals no symbol, so without one no field asks for the focus.
  options.request_focus = input_hint == row.symbol;
  // The type is tested before `required`, so an optional vector or matrix shows how to write it
  // instead of "default". A required input of another type gets no hint.
  if (row.type == "vector")
    options.hint = "e.g. 1, 2, 3";
  else if (row.type == "matrix")
    options.hint = "e.g. [[1, 2], [3, 4]]";
  else if (!row.required)
    options.hint = "default";
  const Response field = text_edit_singleline(ui, row.value, options);
  if (field.changed) events.inputs_edited = true;
  // Enter ends the edit and computes at once; leaving the field any other way waits for the pause.
  if (field.lost_focus && ui.context->key_pressed(Key::Enter)) events.actions.push_back(act::Compute{});
}

// The font and size must be those the unit field draws with, or the text would be cut too early or
// too late.
float unit_text_width(const FontSet& fonts, std::string_view text) {
  return text_width(fonts, text, FontFamily::monospace, body_text_size());
}

void show_unit_field(Ui& ui, const Palette& palette, InputRow& row, const std::string& identity, float width,
                     PageEvents& events) {
  const std::string id = "unit:" + identity;
  TextEditOptions options;
  options.id_source = id;
  options.desired_width = width;
  options.family = FontFamily::monospace;
  options.margin = {kUnitMargin, kUnitMargin, 6, 6};
  options.text_color = palette.text_muted;
  options.hint = row.si_unit;
  // A unit wider than the field is not cut without a sign: while the field is not being edited
  // its own clipped text is hidden and the text is drawn cut with "…".
  const FontSet& fonts = ui.context->fonts();
  // An empty field displays the SI unit as its hint, so that is the text to measure and, if need
  // be, to cut.
  const std::string_view text = row.unit.empty() ? std::string_view(row.si_unit) : std::string_view(row.unit);
  // The colours must be settled before the field is drawn, so the focus is taken from the start of
  // the frame.
  const bool editing = ui.context->focused_at_frame_start() == text_edit_id(id);
  const std::string shown = shown_unit_text(fonts, text, width);
  const bool elided = !editing && shown != text;
  if (elided) {
    // The field keeps its full text and still takes clicks; only its colours are cleared, for the
    // typed text and the hint alike.
    options.text_color = Color32{};
    options.hint_color = Color32{};
  }
  const Response field = text_edit_singleline(ui, row.unit, options);
  const std::string kind_hint = "Unit (any unit of the same kind, e.g. " + row.si_unit + ")";
  // Where the unit is shown cut, the hover text begins with the whole of it.
  hover_text(field, elided ? std::string(text) + "\n" + kind_hint : kind_hint);
  if (elided) {
    const TextLayout line = layout_text_line(fonts, shown, FontFamily::monospace, body_text_size());
    const Color32 colour = row.unit.empty() ? palette.text_faint : palette.text_muted;
    // Offset by the field's own margins, so the cut text stands where the field's text would be.
    paint_text_layout(ImGui::GetWindowDrawList(), line, ImVec2(field.rect.min.x + kUnitMargin, field.rect.min.y + 6),
                      to_u32(colour));
  }
  if (field.changed) events.inputs_edited = true;
}

// What the rows of one frame have in common. It holds references to the page's form and the
// events, so it is built anew in each show_inputs_panel call.
struct RowContext {
  const Palette& palette;
  const std::optional<std::string>& input_hint;
  PageEvents& events;
  // Part of each text field's id, so no cursor or focus carries over to another page or to values
  // filled in by a question.
  std::string page_identity;  // the page's key and how often a question filled it
  const CapabilityForm& form;
};

Rect show_input_row(Ui& column, InputRow& row, std::size_t position, RowContext& rc) {
  return horizontal(column, [&](Ui& line) {
    line.spacing.x = 6;
    // Taken before anything is placed in the line, so the label's share is one of the whole row.
    const float cell_width = input_label_width(available_width(line));
    const std::string meaning = row.required ? row.meaning : row.meaning + " (optional)";
    const Rect cell = allocate(line, ImVec2(cell_width, 32));
    child_ui(
        line, cell, Layout::left_to_right(),
        [&](Ui& inside) {
          label(inside, row.symbol, TextSpec{FontFamily::monospace, 13.5f, rc.palette.accent});
          label(inside, meaning, TextSpec{FontFamily::proportional, 12.5f, rc.palette.text_muted}, TextOverflow::elide);
        },
        true);
    // Makes the label cell respond to the pointer, so that a meaning cut for lack of room can be
    // read in full.
    Response hover = click_rect(line, cell, "label:" + row.symbol);
    hover_text(hover, row.symbol + ": " + meaning);

    const bool unit = has_unit(row);
    // The label is already placed here, so this width is what remains for value and unit together.
    const float unit_width = unit_field_width(line.context->fonts(), rc.form, available_width(line));
    // With 500 points left and a unit of 58, the editor gets 500 - (58 + 16 + 6) - 16 = 404;
    // without a unit it gets 484. It never falls below 50, even if the row then runs past its
    // edge.
    const float editor = std::max(available_width(line) - (unit ? unit_width + 16 + kUnitGap : 0.0f) - 16, 50.0f);
    const std::string identity = rc.page_identity + ":" + std::to_string(position) + ":" + row.symbol;
    // A boolean is kept as text like every other value, so it is edited as a choice of two words.
    if (row.type == "boolean")
      show_choice_editor(line, row, position, {"true", "false"}, editor + 16, rc.events);
    else if (row.type == "choice")
      show_choice_editor(line, row, position, row.choices, editor + 16, rc.events);
    else
      show_value_field(line, row, identity, editor, rc.input_hint, rc.events);
    if (unit) show_unit_field(line, rc.palette, row, identity, unit_width, rc.events);
  });
}

void show_input_rows(Ui& ui, CapabilityPage& page, const std::optional<std::string>& reveal, RowContext& rc,
                     std::vector<std::pair<std::string, Rect>>& collected) {
  const float width = available_width(ui);
  set_width(ui, width - 6);
  // Indices into the form rather than into this list: they go into the widget ids, which therefore
  // stay the same when the Find target hides another row.
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < page.form.inputs.size(); ++i)
    if (page.form.target != page.form.inputs[i].symbol) shown.push_back(i);
  if (shown.empty()) {
    label(ui, "This capability needs no inputs.", TextSpec{FontFamily::proportional, 0, rc.palette.text_faint});
    return;
  }
  // The clip of the scrolled surface, against which each row is tested for being in sight.
  const Rect visible = ui.clip;
  const int n = input_columns(width - 6);
  // Each step fills one line of columns. Five rows in two columns make groups at 0, 2 and 4, and
  // the inner loop stops after the single row of the last.
  for (std::size_t group = 0; group < shown.size(); group += static_cast<std::size_t>(n)) {
    columns(ui, n, [&](std::span<Ui> cols) {
      for (int c = 0; c < n && group + static_cast<std::size_t>(c) < shown.size(); ++c) {
        InputRow& row = page.form.inputs[shown[group + static_cast<std::size_t>(c)]];
        const Rect rect = show_input_row(cols[static_cast<std::size_t>(c)], row, shown[group + static_cast<std::size_t>(c)], rc);
        const Rect seen = intersect(rect, visible);
        // Scrolls only when part of the row is cut off, so a row in full view does not jump.
        if (reveal == row.symbol && !(seen == rect)) scroll_to_rect(ui, rect);
        // A row scrolled out of sight is not recorded; a partly visible one is recorded with its
        // visible part.
        if (!seen.empty()) collected.emplace_back("input:" + row.symbol, seen);
      }
    });
    add_space(ui, 2);
  }
}

}  // namespace

int input_columns(float content_width) { return content_width >= 820 ? 2 : 1; }

// A row of 400 points gives the label 168. The lower limit holds below about 229 points and the
// upper one above about 595.
float input_label_width(float row_width) { return std::clamp(0.42f * row_width, 96.0f, 250.0f); }

// The pointers lead into `form.inputs` and are valid only until that vector changes.
std::vector<const InputRow*> shown_input_rows(const CapabilityForm& form) {
  std::vector<const InputRow*> rows;
  for (const InputRow& row : form.inputs)
    if (form.target != row.symbol) rows.push_back(&row);
  return rows;
}

std::string find_entry_text(const InputRow& row) { return row.symbol + "   " + row.meaning; }

float unit_field_width(const FontSet& fonts, const CapabilityForm& form, float row_width) {
  float widest = 0;
  for (const InputRow* row : shown_input_rows(form))
    if (has_unit(*row))
      widest = std::max({widest, unit_text_width(fonts, row->unit), unit_text_width(fonts, row->si_unit)});
  const float whole = widest + 2 * kUnitMargin + 2;
  // The minimum is applied last and so wins over the cap. A widest unit of 100 needs 118; a row of
  // 400 allows 178, so 118 is used, while a row of 150 allows 53 and the field stays at 58.
  return std::max(kUnitSpace - 16, std::min(whole, 0.5f * row_width - kUnitGap - 16));
}

std::string shown_unit_text(const FontSet& fonts, std::string_view text, float field_width) {
  const float room = field_width - 2 * kUnitMargin;
  // Text that fits is returned unchanged, which lets show_unit_field tell a cut by comparing the
  // two.
  if (unit_text_width(fonts, text) <= room) return std::string(text);
  return elide_to_width(fonts, text, FontFamily::monospace, body_text_size(), room);
}

void show_inputs_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page,
                       const std::optional<std::string>& input_hint, MainApp& app, PageEvents& events) {
  record_region(app.view.regions, ui, "inputs", rect);
  std::vector<std::pair<std::string, Rect>> collected;
  card_content(ui, palette, rect, [&](Ui& card) {
    show_inputs_header(card, palette, app, events);
    if (page.form.formula) show_find_row(card, palette, page, app, events);
    // Taking the request out of the page makes it scroll once; if it stayed, the user could not
    // scroll away from that row.
    const std::optional<std::string> reveal = std::exchange(page.reveal_input, std::nullopt);
    ScrollAreaOptions options;
    options.id_source = "inputs";
    options = apply_scroll_request(options, app, "inputs");
    RowContext rc{palette, input_hint, events, page.key + ":" + std::to_string(page.values_copied), page.form};
    const ScrollAreaOutput area =
        vertical_scroll_area(card, options, [&](Ui& body) { show_input_rows(body, page, reveal, rc, collected); });
    record_scroll_offset(app, "inputs", area.offset);
  });
  // Clipped to just inside the card's edge, since the scroll area's clip no longer applies here.
  for (const auto& [id, seen] : collected) record_region(app.view.regions, id, seen, shrink(rect, 1));
}

}  // namespace velkor
