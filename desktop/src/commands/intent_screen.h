// Questions about what the window shows, answered from the screen context alone: where the user
// is, which theme is on, what the answer is, what an output or input of the open capability is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "intent_state.h"
#include "intent_types.h"
#include "model_data.h"

namespace velkor {

CommandMatch read_screen_question(const CommandWords& words, const CommandReaderState& context);

// "Reynolds number Re is 10000." for one answer row.
std::string value_sentence(const CommandAnswerValue& row);

// A text split at its first "/" into model and capability.
std::optional<std::pair<std::string, std::string>> split_open_path(std::string_view path);

// The capability's record in the built-in model's descriptor; none for another model.
const CapData* find_descriptor_capability(std::string_view model_id, std::string_view capability_key);

}  // namespace velkor
