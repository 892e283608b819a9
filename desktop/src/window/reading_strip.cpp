// The reading strip's rows. Its two choices are queued as `close reading` and `reading n`.
#include "reading_strip.h"

#include <algorithm>

#include "page_widgets.h"
#include "text.h"
#include "widgets.h"

namespace velkor {

namespace {

// Stacks the strip from up to four rows: the question with its close button, what it was read as,
// an optional message, and the other readings. Clicks change nothing here; they are added to the
// frame's PageEvents. The other readings are numbered from 1 in the order capabilities_matching
// returns them, and the handler of the queued action calls it again with the same model id and
// key, so both sides must keep the same list and order.
constexpr float kSmall = 12.5f;

void show_question_row(Ui& ui, const Palette& palette, const std::string& question, PageEvents& events) {
  horizontal(ui, [&](Ui& row) {
    label(row, "Your question", TextSpec{FontFamily::proportional, kSmall, palette.text_faint});
    const Rect free = available_rect(row);
    // Keeps 34 points free for the close button, but gives the question at least 40: a free width
    // of 300 leaves 266 for the text.
    const float width = std::max(free.width() - 34.0f, 40.0f);
    // A band 22 points high, centred in the row: with a free height of 28 it starts 3 points below
    // the top.
    const Rect area{{free.min.x, free.min.y + (free.height() - 22.0f) / 2},
                    {free.min.x + width, free.min.y + (free.height() + 22.0f) / 2}};
    child_ui(row, area, Layout::left_to_right(), [&](Ui& sub) {
      const Response text =
          label(sub, question, TextSpec{FontFamily::proportional, 0, palette.text, true}, TextOverflow::elide);
      hover_text(text, question);
    });
    // Claims the question's area in the row, so the close button is laid out in what remains to
    // its right.
    allocate_rect(row, area);
    scope(row, Layout::right_to_left(), [&](Ui& right) {
      ButtonStyle close;
      close.frame = false;
      close.text = {FontFamily::proportional, 0, palette.text_muted};
      const Response response = button(right, "✕", close);
      hover_text(response, "Close");
      if (response.clicked) events.actions.push_back(act::CloseReading{});
    });
  });
}

// True only for the reading's own capability, when no answer came and the outcome is empty or one
// of the two undecided ones. With any other outcome, or after the user picked another reading, the
// row says "Read as".
bool closest_match(const Reading& reading, bool own) {
  const std::string& o = reading.outcome;
  return own && (o.empty() || o == "AMBIGUOUS" || o == "NEEDS_INPUT") && !reading.answered;
}

void show_reading_status(Ui& ui, const Palette& palette, const Reading& reading, bool own, const CapabilityPage& page) {
  horizontal(
      ui,
      [&](Ui& row) {
        label(row, closest_match(reading, own) ? "Closest match" : "Read as",
              TextSpec{FontFamily::proportional, kSmall, palette.text_faint});
        label(row, page.name, TextSpec{FontFamily::bold, 0, palette.accent});
        // A capability the user picked gets a note in place of the values, so the row ends here.
        if (!own) {
          label(row, "(your choice)", TextSpec{FontFamily::proportional, kSmall, palette.text_muted});
          return;
        }
        if (reading.inputs.empty()) return;
        label(row, "with " + tq::text::join(format_reading_inputs(reading.inputs), ", "),
              TextSpec{FontFamily::proportional, kSmall, palette.text_muted});
      },
      true, true);
}

// The model's name is added only when the row belongs to another model than the page, or when the
// page has no model to compare with.
std::string reading_label(const CapabilitySummary& row, const CapabilityPage& page) {
  if (page.model && row.model_id == page.model->id) return row.name;
  return row.name + " · " + row.model_name;
}

void show_other_readings(Ui& ui, const Palette& palette, PageEvents& events, const Reading& reading,
                         const CapabilityPage& page, ViewState& view) {
  std::vector<std::string> labels;
  // Without a model there is nothing to match against; the list stays empty and the whole row is
  // left out.
  if (page.model)
    for (const CapabilitySummary* row : capabilities_matching(reading, page.model->id, page.key))
      labels.push_back(reading_label(*row, page));
  if (labels.empty()) return;
  // Decided from the strip's full width before the row starts, since the labels placed in the row
  // use up part of it.
  const bool as_buttons = other_readings_as_buttons(labels, available_width(ui));
  horizontal(
      ui,
      [&](Ui& row) {
        label(row, "Other readings", TextSpec{FontFamily::proportional, kSmall, palette.text_faint});
        if (as_buttons) {
          // Counts from 1 because the number goes into the region name and the action as it is;
          // only the label lookup subtracts 1.
          for (std::size_t n = 1; n <= labels.size(); ++n) {
            const Response button = tab_button(row, palette, labels[n - 1], false);
            record_region(view.regions, row, "reading:" + std::to_string(n), button.rect);
            if (button.clicked) events.actions.push_back(act::Reading{std::uint64_t{n}});
          }
          return;
        }
        const std::string text = std::to_string(labels.size()) + " more ▾";
        const Response menu =
            menu_button(row, text, TextSpec{FontFamily::proportional, 13, palette.accent}, 520, [&](Ui& items) {
              for (std::size_t n = 1; n <= labels.size(); ++n) {
                ButtonStyle plain;
                plain.min_size = ImVec2(available_width(items), 0);
                if (button(items, labels[n - 1], plain).clicked) {
                  events.actions.push_back(act::Reading{std::uint64_t{n}});
                  // The menu is closed explicitly once a choice is queued.
                  ImGui::CloseCurrentPopup();
                }
              }
            });
        record_region(view.regions, row, "readings_menu", menu.rect);
      },
      true, true);
}

}  // namespace

std::vector<std::string> format_reading_inputs(const std::vector<ReadingInput>& inputs) {
  std::vector<std::string> texts;
  for (const ReadingInput& input : inputs) {
    std::string text = input.symbol + " = " + trim_integral_decimal(input.value);
    if (!input.unit.empty()) text += " " + input.unit;
    texts.push_back(std::move(text));
  }
  return texts;
}

float other_readings_width(const std::vector<std::string>& labels) {
  float total = 0;
  // Estimates 7 points per code point plus 34 per button, without measuring glyphs. Counting code
  // points rather than bytes keeps accented or Greek letters from inflating the width.
  for (const std::string& text : labels) total += 7.0f * static_cast<float>(tq::text::count_code_points(text)) + 34.0f;
  return total;
}

bool other_readings_as_buttons(const std::vector<std::string>& labels, float available) {
  // Keeps 120 points back from the available width. Two labels of 10 characters come to 104 each,
  // 208 together, so they become buttons from 328 points upwards.
  return other_readings_width(labels) <= available - 120.0f;
}

void show_reading_strip(Ui& ui, const Palette& palette, const std::string& asked_question, PageEvents& events,
                        const Reading& reading, bool own_reading, const CapabilityPage& page, ViewState& view) {
  set_width(ui, available_width(ui));
  ui.spacing.y = 4;
  show_question_row(ui, palette, asked_question, events);
  show_reading_status(ui, palette, reading, own_reading, page);
  if (reading_message_shown(reading, own_reading, page))
    label(ui, reading.message, TextSpec{FontFamily::proportional, 0, palette.error});
  show_other_readings(ui, palette, events, reading, page, view);
}

}  // namespace velkor
