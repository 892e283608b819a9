// Carrying out the actions that the window's own widgets queue, at the end of the frame that
// queued them. This covers only the kinds a widget of the window can queue; the automation's
// action executor, which serves scripts as well, takes this role over once it is in place.
#pragma once

#include <optional>
#include <string>

#include "action.h"
#include "main_app.h"

namespace velkor {

class WindowContext;

// None on success, else the failure message (lower case, with the remedy in parentheses).
std::optional<std::string> apply_window_action(MainApp& app, WindowContext& context, const Action& action);

// Takes every queued action and applies each in order; a failure is logged as
// "{canonical text}: {message}". A repaint is asked for after each action.
void run_queued_actions(MainApp& app, WindowContext& context);

// The layout in effect: `layout_mode` 1 wide, 0 narrow, 2 wide from 900 points of window width.
bool wide_layout_in_effect(std::uint8_t layout_mode, float window_width);

// Whether the page shows the reading strip (the reading belongs to the open capability).
bool reading_strip_shown(const MainApp& app);

}  // namespace velkor
