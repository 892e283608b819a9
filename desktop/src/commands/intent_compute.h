// Computing the open capability, putting its worked example back, and choosing the quantity it
// is solved for: "recalculate", "reset to the worked example", "solve for the diameter".
#pragma once

#include <string>

#include "intent_state.h"
#include "intent_types.h"

namespace velkor {

CommandMatch read_compute_or_reset(const CommandWords& words, const std::string& view);
CommandMatch read_solve_for(const CommandWords& words, const CommandReaderState& context);

}  // namespace velkor
