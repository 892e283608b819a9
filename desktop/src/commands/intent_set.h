// Commands that give an input of the open capability a new value: "set T1 to 300 K",
// "rho = 1000", "use 20 mm for the diameter", "change the fuel to propane".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "intent_state.h"
#include "intent_types.h"

namespace velkor {

CommandMatch read_set_input(const CommandWords& words, const CommandReaderState& context);

// A plan that sets one of the choice inputs to a choice the words name, when exactly one does.
CommandMatch match_choice(const CommandWords& words, const CommandReaderState& context);

// The choice (or "true"/"false") that the value words name for this input.
std::optional<std::string> read_choice_value(const CommandInputField& input, const CommandWords& value_words);

// A single word written like a symbol: up to 6 bytes with a digit ("T1"), or all capitals ("NTU").
bool looks_like_symbol(const CommandWords& name);

Action set_action(std::string symbol, std::string value, std::optional<std::string> unit);

// Every input symbol, joined with ", ".
std::string input_symbols_text(const std::vector<CommandInputField>& inputs);

// The refusals shared with the edits of inputs.
std::string which_input_message(const std::vector<CommandInputField>& inputs);
std::string no_such_input_message(const CommandWords& name, const std::vector<CommandInputField>& inputs);
std::string one_of_message(const CommandInputField& input);

}  // namespace velkor
