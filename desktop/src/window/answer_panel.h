// The answer card of a capability page: the status line (computing, answered or the kind of
// refusal, the time the computation took), the computed values with their units in a large,
// compact or row form, the heading and assumptions, or the engine's message. Its one action is
// copying the main value with every digit.
#pragma once

#include <string>
#include <string_view>

#include "main_app.h"
#include "page_events.h"
#include "palette.h"
#include "ui.h"

namespace velkor {

enum class AnswerForm { large, compact };

// The form of the first row for a card of this height.
AnswerForm first_row_form(float card_height);
// The value's size in points (bold family) in that form: smaller for values past 40 characters.
float first_value_size(AnswerForm form, std::string_view shown_value);
// The value as shown: cut at 1500 characters with " …".
std::string shown_value_text(std::string_view value_text);
// "0.50 ms on this computer", "12.3 ms on this computer", "250 ms on this computer".
std::string elapsed_text(double elapsed_ms);

void show_answer_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page, MainApp& app,
                       PageEvents& events);

}  // namespace velkor
