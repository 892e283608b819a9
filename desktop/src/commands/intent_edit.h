// Commands that change an input from the value the window shows: "double h", "halve it",
// "increase v by 10%", "make the diameter a lot smaller", "add 5 K to T1", "increase h to 5".
#pragma once

#include <string>
#include <variant>

#include "intent_numbers.h"
#include "intent_state.h"
#include "intent_types.h"

namespace velkor {

CommandMatch read_input_edit(const CommandWords& words, const CommandReaderState& context);

// The amount in the input's unit, or a refusal when its unit does not measure the same quantity.
std::variant<double, std::string> amount_in_input_unit(const CommandInputField& input, const NumberReading& amount);

// Whether a number is read right after the position.
bool number_follows(const CommandWords& words, std::size_t position);

std::string division_by_zero_message();

}  // namespace velkor
