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
#include "intent_state.h"
#include "intent_types.h"

namespace velkor {

CommandMatch read_search(const CommandWords& words);
CommandMatch read_choose(const CommandWords& words, const CommandReaderState& context);
// Finds the capability through the window's search; `later_symbols` are the symbol-like words of
// the rest of the command, which prefer a capability that has those inputs.
CommandMatch read_open(const CommandWords& words, std::span<const std::string> later_symbols,
                       const ReaderServices& services);

// The position a clause names, counting from 1; "last" and "bottom" stand for `count`. The
// result may be 0 or past the count: callers check the range.
std::optional<std::uint64_t> read_ordinal(const CommandWords& words, std::uint64_t count);

}  // namespace velkor
