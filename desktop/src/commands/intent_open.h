// Opening, searching and choosing: "search for fins", "choose the second one", "use the other
// reading", "open the Moody chart"; and the reader of positions ("second", "#4", "last") that
// the figure commands share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "intent_context.h"
#include "intent_pick.h"
#include "intent_state.h"
#include "intent_types.h"

namespace velkor {

CommandMatch read_search(const CommandWords& words);
CommandMatch read_choose(const CommandWords& words, const CommandReaderState& context);
// Finds the capability through the window's search. The rest of the command prefers a capability
// whose page has the inputs it names, sets or changes, and one that draws a figure it names.
CommandMatch read_open(const CommandWords& words, const LaterClauses& later, const ReaderServices& services);

// The position a clause names, counting from 1; "last" and "bottom" stand for `count`. The
// result may be 0 or past the count: callers check the range.
std::optional<std::uint64_t> read_ordinal(const CommandWords& words, std::uint64_t count);

}  // namespace velkor
