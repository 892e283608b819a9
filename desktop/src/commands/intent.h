// The one entry of the typed command reader: an English command and the window's state snapshot
// in, a plan of ordinary window actions (with maybe a sentence to say) or a reply out. The window
// is never touched; the caller runs the plan.
#pragma once

#include <string_view>
#include <vector>

#include "intent_context.h"
#include "intent_types.h"
#include "json.h"

namespace velkor {

TypedCommandResult read_typed_command(std::string_view text, const tq::json::Value& snapshot);
TypedCommandResult read_typed_command(std::string_view text, const tq::json::Value& snapshot,
                                      const ReaderServices& services);

// The words of a command text: decoded as UTF-8 (invalid bytes become U+FFFD), spaced around
// punctuation, split at white space, numbers split from units glued to them.
CommandWords command_words(std::string_view text);

// The clauses of a command, split at ",", ";", "and", "then" and "after that"; none is empty.
std::vector<CommandWords> command_clauses(const CommandWords& words);

}  // namespace velkor
