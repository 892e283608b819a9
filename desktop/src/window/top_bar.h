// The header bar across the top of every page: the navigation switch, the brand button that goes
// home, the model's name, the breadcrumb of the open capability, and the About and theme buttons.
#pragma once

#include <vector>

#include "action.h"
#include "main_app.h"
#include "palette.h"
#include "ui.h"

namespace velkor {

void show_top_bar(Ui& ui, const Palette& palette, bool navigation_shown, bool dark_theme, const PageState& page,
                  std::vector<Action>& queued, ViewState& view, Rect visible);

}  // namespace velkor
