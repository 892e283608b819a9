// The inputs card of a capability page: Compute and Reset, the Find row that chooses what a
// formula solves for, and one row per input with a value editor chosen by the input's type and,
// for a dimensional input, a unit field. Edits change the rows in place and raise
// `inputs_edited`; buttons and Enter queue actions.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

void show_inputs_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page,
                       const std::optional<std::string>& input_hint, MainApp& app, PageEvents& events);

}  // namespace velkor
