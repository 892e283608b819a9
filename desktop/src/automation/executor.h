// The action executor: the one road by which the window's state changes, for a click queued by a
// widget and for a step of an automated run alike. It carries out the window kinds (home to resize,
// and copy answer); the kinds that only a run has succeed here and are left to the step executor.
// Other names: the "navigation setting" is `MainApp::layout_mode`, the "navigation reveal
// request" `open_ids`, the "pending reading choice" `unread_question`, the "chosen reading"
// `reading_origin`, the "pending compute time" `compute_due`; `capabilities_matching` lists the
// "other readings".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "action.h"
#include "json.h"
#include "main_app.h"

namespace velkor {

class WindowContext;

struct ActionDone {
  std::optional<tq::json::Object> keys;  // added to the step's result line, in their order
};
struct ActionFailed {
  std::string message;  // lower case, no full stop
  bool operator==(const ActionFailed&) const = default;
};
using ActionOutcome = std::variant<ActionDone, ActionFailed>;

template <class T>
using Resolved = std::variant<T, ActionFailed>;

// A failed action changes nothing. Runs on the GUI thread and never blocks: computations and
// readings are handed to the workers and arrive in later frames.
ActionOutcome apply_action(MainApp& app, WindowContext& context, const Action& action);

// The end of a frame: the actions the widgets queued, applied in order, each seeing what the one
// before it left. A failure is logged as "{canonical text}: {message}"; then, when anything ran, a
// repaint is asked.
void apply_queued_actions(MainApp& app, WindowContext& context);

// Automated runs show every change at once: no blinking text cursor. Dear ImGui scrolls without
// animation and has no animation time, so the cursor is all there is to stop.
void disable_animations(WindowContext& context);

// The helpers, shared with the state snapshot and the step executor.
std::string name_key(std::string_view text);
Resolved<std::string> resolve_model_name(std::string_view text);
Resolved<std::string> resolve_capability_name(std::string_view model_id, std::string_view text);
Resolved<std::vector<std::string>> figure_titles_on_screen(const MainApp& app);
Resolved<std::size_t> pick_by_number_or_title(const NumberOrTitle& which, const std::vector<std::string>& names);
Resolved<CapabilityPage*> current_capability_page(MainApp& app);
void show_input(CapabilityPage& page, std::string_view symbol);
// The reading shown with the open capability, or null.
const Reading* shown_reading(const MainApp& app);
void reset_to_worked_example(CapabilityPage& page);

}  // namespace velkor
