// The reader's screen context: read from the window's state snapshot, then changed by each action
// a command plans, as the window would change, so that later clauses see the effect of earlier
// ones. The window itself is never touched.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "action.h"
#include "intent_state.h"
#include "json.h"

namespace velkor {

// What the reader needs of the window's services: the search rows for a text, best first, at
// most the limit. Without it a planned search leaves no results to choose from.
struct ReaderServices {
  std::function<std::vector<CommandSearchResult>(std::string_view text, std::size_t limit)> search;
};

// Every field takes its default when its key is missing or of another type.
CommandReaderState read_screen_context(const tq::json::Value& snapshot);

void apply_planned_action(CommandReaderState& context, const Action& action, const ReaderServices& services);

}  // namespace velkor
