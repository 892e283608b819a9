// Short window commands with one action each: a tab of the capability page, scrolling, resizing
// the window, and waiting.
#pragma once

#include <string>

#include "intent_state.h"
#include "intent_types.h"

namespace velkor {

CommandMatch read_show_tab(const CommandWords& words, const CommandReaderState& context);
CommandMatch read_scroll(const CommandWords& words, const std::string& view);
CommandMatch read_resize(const CommandWords& words);
CommandMatch read_wait(const CommandWords& words);

// Whether a word is "plots", "graphs" or "figures".
bool mentions_figures(const CommandWords& words);

}  // namespace velkor
