// Commands that steer the window as a whole: help, quitting, going home or back, the navigation
// panel, the colour theme, the About box, the version, screenshots, copying the answer, closing.
#pragma once

#include "intent_context.h"
#include "intent_state.h"
#include "intent_types.h"

namespace velkor {

CommandMatch read_help(const CommandWords& words);
CommandMatch read_quit(const CommandWords& words);
CommandMatch read_home(const CommandWords& words);
CommandMatch read_nav(const CommandWords& words);
CommandMatch read_theme(const CommandWords& words);
CommandMatch read_about(const CommandWords& words);
CommandMatch read_version(const CommandWords& words, const std::string& app_version);
// May compute the open capability's figure titles to learn which figure a phrase names.
CommandMatch read_screenshot(const CommandWords& words, CommandReaderState& context, const ReaderServices& services);
CommandMatch read_copy(const CommandWords& words, const std::string& view);
CommandMatch read_close(const CommandWords& words, const CommandReaderState& context);

}  // namespace velkor
