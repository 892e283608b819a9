// The navigation side panel: the capability search with keyboard selection, and the topic tree
// of the model with its overview row, one collapsing header per topic and the open capability
// revealed and highlighted. Clicks and keys queue actions; scripts read the rows as `NavItem`s.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "main_app.h"
#include "palette.h"
#include "ui.h"

namespace velkor {

class WindowContext;

// The identity of the search field, for focus tests before it is drawn.
inline constexpr std::string_view kSearchFieldId = "navigation_search";

void show_navigation(Ui& ui, MainApp& app, WindowContext& context, const Palette& palette);

// One clickable row of the list.
Response nav_row(Ui& ui, const Palette& palette, std::string_view text, bool selected, bool accent);

void record_nav_item(ViewState& view, const Ui& ui, std::string_view kind, std::string label,
                     std::optional<std::string> open, std::optional<bool> expanded, bool selected, Rect rect);

}  // namespace velkor
