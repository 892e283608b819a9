// The ask box along the bottom of every page: a card with a multi-line question field and the Ask
// button, with the key hints (or the busy line) under it. Enter asks, Shift+Enter starts a new
// line, Up and Down recall earlier questions. Asking queues the `ask` action.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "main_app.h"
#include "palette.h"

namespace velkor {

class WindowContext;

// The one identity of the ask panel and of its text field.
inline constexpr std::string_view kAskId = "ask_box";

inline constexpr std::string_view kAskKeyHints =
    "Enter to ask  ·  Shift+Enter for a new line  ·  ↑ ↓ earlier questions  ·  Ctrl+K search";

// The ask panel with its keys, regions and the queued question; called once per frame after the
// top bar and the navigation have taken their space.
void show_ask_panel(MainApp& app, WindowContext& context, const Palette& palette);

// Enter, Up and Down while the field had the focus at the start of the frame; returns whether
// Enter asked. Consumed keys never reach the field.
bool handle_ask_keys(MainApp& app, WindowContext& context);

// The placeholder question as the field shows it in a text column `text_width` points wide.
std::string shown_placeholder(std::string_view question, bool compact, float text_width);

}  // namespace velkor
