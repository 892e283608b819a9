// The strip under a capability's name that tells how a typed question was read: the question,
// the capability it was read as (or the closest match), the values taken from it, the reading's
// message when it was not answered, and the other readings, each one click away.
#pragma once

#include <string>
#include <vector>

#include "main_app.h"
#include "page_events.h"
#include "palette.h"
#include "ui.h"

namespace velkor {

void show_reading_strip(Ui& ui, const Palette& palette, const std::string& asked_question, PageEvents& events,
                        const Reading& reading, bool own_reading, const CapabilityPage& page, ViewState& view);

// "symbol = value unit" per input, whole-number decimals without their ".0".
std::vector<std::string> format_reading_inputs(const std::vector<ReadingInput>& inputs);

// The other readings' total width estimate and whether they fit beside `available` points as
// buttons (else they go into a menu).
float other_readings_width(const std::vector<std::string>& labels);
bool other_readings_as_buttons(const std::vector<std::string>& labels, float available);

}  // namespace velkor
