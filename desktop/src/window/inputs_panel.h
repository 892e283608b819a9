// The inputs card of a capability page: Compute and Reset, the Find row that chooses what a
// formula solves for, and one row per input with a value editor chosen by the input's type and,
// for a dimensional input, a unit field. Edits change the rows in place and raise
// `inputs_edited`; buttons and Enter queue actions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fonts.h"
#include "main_app.h"
#include "page_events.h"
#include "palette.h"
#include "ui.h"

namespace velkor {

// Two columns from 820 points of content width, else one.
int input_columns(float content_width);
// The label cell of a row `row_width` points wide.
float input_label_width(float row_width);
// The rows shown: every input but the one solved for.
std::vector<const InputRow*> shown_input_rows(const CapabilityForm& form);
// The text of a Find entry: symbol, three blanks, meaning.
std::string find_entry_text(const InputRow& row);
// The unit fields of a form share the width of its widest unit (typed, else the hint), at least
// the usual 58 points and at most what leaves the value half of a row `row_width` wide after
// its label.
float unit_field_width(const FontSet& fonts, const CapabilityForm& form, float row_width);
// What a unit field `field_width` wide shows of `text` while it is not edited: all of it, or the
// part that fits followed by "…".
std::string shown_unit_text(const FontSet& fonts, std::string_view text, float field_width);

void show_inputs_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page,
                       const std::optional<std::string>& input_hint, MainApp& app, PageEvents& events);

}  // namespace velkor
