// The details and explanation card of a capability page: what the last solved answer means, the
// typeset formula, the capability's purpose and the conditions under which it holds. It only
// displays; its scroll position is kept per capability.
#pragma once

#include "main_app.h"
#include "palette.h"
#include "ui.h"

namespace velkor {

void show_details_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page, MainApp& app);
void show_details_content(Ui& ui, const CapabilityPage& page, const Palette& palette);

// The formula of a capability typeset in the surface's flow (its plain-text equation when the
// tree is absent or unsound), and one condition with its bullet: typeset when `tree` is given,
// else as text.
void paint_formula(Ui& ui, const CapData& cap, Color32 colour);
void paint_conditions(Ui& ui, Color32 colour, Color32 accent, const std::optional<tq::json::Value>& tree,
                      const tq::json::Value& condition);

}  // namespace velkor
