// The ask box.
#include "ask_box.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "frames.h"
#include "intent_text.h"
#include "page_widgets.h"
#include "panels.h"
#include "scroll_area.h"
#include "text_edit.h"
#include "widgets.h"
#include "window_context.h"

namespace velkor {

namespace {

// Runs the ask box for one frame: show_ask_panel handles the keys, lays out the card, then records
// the regions and queues the question. Enter and the button merely set a flag, and one check at
// the end drops blank text for both. AskBoxState lasts for a single frame; the text, the history
// position and the focus request persist in MainApp. The keys have to be consumed before the field
// is drawn, or it would act on them too.
constexpr float kButtonWidth = 96, kButtonHeight = 42, kButtonGap = 12;
constexpr Modifiers alt_modifier{false, false, true, false};

// Tries both Enter keys, plain and with Alt, and stops at the first match. Shift+Enter is not
// among them and is left to the field.
bool consume_enter(WindowContext& context) {
  for (Key key : {Key::Enter, Key::KeypadEnter})
    for (Modifiers modifiers : {no_modifiers, alt_modifier})
      if (context.consume_key(modifiers, key)) return true;
  return false;
}

// The regions are gathered during layout and recorded later, because the free space that bounds
// them is known to show_ask_panel.
struct AskBoxState {
  bool focused = false;
  bool compact = false;
  std::string placeholder;
  bool requested = false;
  std::vector<std::pair<std::string, Rect>> regions;
};

void show_text_column(Ui& row, MainApp& app, const AskBoxState& state, const Palette& palette, float text_width) {
  const Rect area{row.cursor, {row.cursor.x + text_width, row.cursor.y + 136}};
  const Rect used = child_ui(row, area, Layout::top_down(), [&](Ui& column) {
    ScrollAreaOptions scroll;
    scroll.id_source = "ask_scroll";
    scroll.max_height = 132;
    scroll.shrink_to_content = true;
    vertical_scroll_area(column, scroll, [&](Ui& inner) {
      TextEditOptions options;
      options.id_source = kAskId;
      const std::string hint = "Ask in words, e.g. " + shown_placeholder(state.placeholder, state.compact, text_width);
      options.hint = hint;
      options.hint_color = palette.text_faint;
      options.family = FontFamily::proportional;
      options.size = 15.5f;
      options.desired_width = text_width;
      options.rows = state.compact ? 1 : 2;
      options.frame = false;
      options.margin = {0, 0, 4, 4};
      options.request_focus = app.focus_ask;
      const Response field = text_edit_multiline(inner, app.ask_text, options);
      // The toolkit drops a focus request for a field it cannot show (the panel takes its height
      // from the frame before, so the very first frame clips it): the request stands until the
      // field has the focus, and not a frame longer, or it would take the focus from every
      // control the user presses.
      if (field.has_focus) app.focus_ask = false;
      // Typing turns a recalled question into a new draft. Up then stays with the field until the
      // text is empty again, so the draft is not overwritten.
      if (field.changed) app.history_cursor.reset();
    });
  });
  // The column was offered 136 points of height, but the row is charged only for what it used, at
  // the full text width.
  allocate_rect(row, Rect{area.min, {area.max.x, std::max(used.max.y, area.min.y)}});
}

void show_ask_box(Ui& ui, MainApp& app, AskBoxState& state, const Palette& palette) {
  const float available = available_width(ui);
  const float width = std::min(available, 1040.0f);
  // Centres the card once the space exceeds 1040 points: 1200 available gives a margin of 80.
  // Rounding keeps the margin on steps of 1/32 point, so 30.05 becomes 30.0625.
  const float margin = std::round(std::max((available - width) / 2, 0.0f) * 32) / 32;
  const Rect column{{ui.cursor.x + margin, ui.cursor.y}, {ui.cursor.x + margin + width, ui.cursor.y}};
  const Rect used = child_ui(ui, column, Layout::top_down(), [&](Ui& col) {
    set_width(col, width);
    FrameStyle card;
    card.fill = palette.card;
    card.rounding = Rounding::same(16);
    card.inner = {16, 10, 10, 10};
    card.shadow = Shadow{0, 4, 16, 0, black_alpha(palette.dark ? 90 : 18)};
    card.stroke = state.focused ? Stroke{1.5f, scaled(palette.accent, 0.8f)} : Stroke{1.0f, palette.border};
    const Response box = framed(col, card, [&](Ui& inner) {
      horizontal(inner, [&](Ui& row) {
        // The button and its gap are taken off first: a row of 600 leaves 492 for the text.
        const float text_width = available_width(row) - kButtonWidth - kButtonGap;
        show_text_column(row, app, state, palette, text_width);
        scope(row, Layout::right_to_left(), [&](Ui& right) {
          const bool enabled = !trim_white(app.ask_text).empty();
          const Response button =
              primary_button(right, palette, app.reading_busy ? "Reading" : "Ask", kButtonWidth, kButtonHeight, enabled);
          hover_text(button, "Enter");
          state.regions.emplace_back("ask_button", button.rect);
          if (button.clicked) state.requested = true;
        });
      });
    });
    state.regions.emplace_back("ask_box", box.rect);
    // The compact form drops the key hints to save height, but the busy line is still shown.
    if (state.compact && !app.reading_busy) return;
    add_space(col, 4);
    horizontal(col, [&](Ui& row) {
      add_space(row, 6);
      if (app.reading_busy) {
        spinner(row);
        label(row, "Reading the question", TextSpec{FontFamily::proportional, 12, palette.text_muted});
      } else {
        label(row, kAskKeyHints, TextSpec{FontFamily::proportional, 12, palette.text_faint});
      }
    });
  });
  // Claims the whole available width, margins included, although the card may be narrower.
  allocate_rect(ui, Rect{{ui.cursor.x, used.min.y}, {ui.cursor.x + available, used.max.y}});
}

}  // namespace

// Reckons 7.4 points a character, takes off 18 characters and keeps at least 20: a width of 492
// gives 66, so 48 remain, while 200 gives 27 and falls back to 20. The limit matters only in the
// compact form; otherwise the whole question is returned.
std::string shown_placeholder(std::string_view question, bool compact, float text_width) {
  std::size_t per_row = 0;
  if (text_width > 0) {
    const double cells = std::floor(static_cast<double>(text_width) / 7.4);
    // Converting a double beyond the range of size_t is undefined, so a huge width is capped
    // before the cast.
    per_row = cells >= static_cast<double>(std::numeric_limits<std::size_t>::max())
                  ? std::numeric_limits<std::size_t>::max()
                  : static_cast<std::size_t>(cells);
  }
  const std::size_t limit = std::max<std::size_t>(per_row > 18 ? per_row - 18 : 0, 20);
  const std::string cut = truncate_chars(question, limit);
  if (!compact || cut.size() == question.size()) return std::string(question);
  // Only the end is trimmed: the kept text ends where its last non-blank character ends.
  const std::string_view trimmed = trim_white(cut);
  // The trimmed view points into the cut text, so its offset plus its length marks the end while
  // leading blanks stay. An all-blank cut is handled apart and does not rely on that pointer.
  const std::size_t end = trimmed.empty() ? 0 : static_cast<std::size_t>(trimmed.data() - cut.data()) + trimmed.size();
  return cut.substr(0, end) + "…";
}

bool handle_ask_keys(MainApp& app, WindowContext& context) {
  if (context.focused_at_frame_start() != text_edit_id(kAskId)) return false;
  // Enter is consumed even when the text is blank; the request is dropped later in show_ask_panel.
  const bool asked = consume_enter(context);
  const bool single_line = app.ask_text.find('\n') == std::string::npos;
  // Up recalls only into an empty field or during a recall, and only in single-line text, where it
  // is not needed to move between lines. The key test comes last so that an Up not used here still
  // reaches the field.
  if (single_line && !app.ask_history.empty() && (app.ask_text.empty() || app.history_cursor) &&
      context.consume_key(no_modifiers, Key::ArrowUp)) {
    // With three earlier questions, Up goes to index 2, then 1, then 0 and stays there.
    app.history_cursor = app.history_cursor ? (*app.history_cursor == 0 ? 0 : *app.history_cursor - 1)
                                            : app.ask_history.size() - 1;
    app.ask_text = app.ask_history[*app.history_cursor];
  }
  // Down walks back towards the end of the history; one step past the last entry ends the recall
  // and empties the field.
  if (app.history_cursor && context.consume_key(no_modifiers, Key::ArrowDown)) {
    if (*app.history_cursor + 1 < app.ask_history.size()) {
      ++*app.history_cursor;
      app.ask_text = app.ask_history[*app.history_cursor];
    } else {
      app.history_cursor.reset();
      app.ask_text.clear();
    }
  }
  return asked;
}

void show_ask_panel(MainApp& app, WindowContext& context, const Palette& palette) {
  AskBoxState state;
  state.focused = context.focused_at_frame_start() == text_edit_id(kAskId);
  state.requested = handle_ask_keys(app, context);
  state.placeholder = example_question(app);
  // Measured before the panel takes its share, so the compact choice does not depend on the
  // panel's own height.
  const Rect free = free_space(context);
  state.compact = free.height() < 800.0f;

  PanelOptions options;
  options.separator = false;
  options.frame.fill = palette.background;
  options.frame.inner = {18, 18, 8, 10};
  bottom_panel(context, kAskId, options, [&](Ui& ui) { show_ask_box(ui, app, state, palette); });

  for (const auto& [id, rect] : state.regions) record_region(app.view.regions, id, rect, free);
  // Enter bypasses the button's disabled state, so blank text has to be caught here as well. The
  // question is queued untrimmed.
  if (state.requested && !trim_white(app.ask_text).empty()) app.queued_actions.push_back(act::Ask{app.ask_text});
}

}  // namespace velkor
