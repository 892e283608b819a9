// The window's own action kinds over the application record.
#include "window_actions.h"

#include <algorithm>

#include "log.h"
#include "model_data.h"
#include "page_widgets.h"
#include "search.h"
#include "theme.h"
#include "window_context.h"
#include "workers.h"

namespace velkor {

namespace {

using Outcome = std::optional<std::string>;
// Carries out actions by changing the application record and, where needed, opening capabilities
// or starting workers. apply_window_action picks the branch for the action's kind and passes it to
// a small helper; an empty result means success, and a text says why the action was refused.
// run_queued_actions feeds it what the widgets queued and logs refusals. Numbers in actions count
// from 1 and are checked by `numbered` before they index a list.
constexpr std::string_view kNoCapabilityOpen = "no capability is open (open one first)";

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool model_has_capability(const IndexModel& model, std::string_view capability) {
  for (const IndexTopic& topic : model.topics)
    for (const CapabilityEntry& entry : topic.caps)
      if (entry.id == capability) return true;
  return false;
}

// Callers must check this before using n - 1, which would wrap around for 0. With a count of 0
// every number is refused.
Outcome numbered(std::uint64_t n, std::size_t count, std::string_view what) {
  if (n >= 1 && n <= count) return std::nullopt;
  return "there is no " + std::string(what) + " " + std::to_string(n) + " (there are " + std::to_string(count) + ")";
}

Outcome choose(MainApp& app, WindowContext& context, std::uint64_t n) {
  // The search is run again from the current text, so the number refers to the first 60 results of
  // that text. The stored selection counts from 0.
  const std::vector<CapabilitySummary> rows = collect_search_results(app.search_text, 60);
  if (Outcome error = numbered(n, rows.size(), "search result")) return error;
  app.search_selection = n - 1;
  open_capability_fresh(app, context, rows[n - 1].model_id, rows[n - 1].key);
  return std::nullopt;
}

Outcome open(MainApp& app, WindowContext& context, const act::Open& action) {
  const IndexModel* model = find_index_model(action.model);
  if (!model) return "there is no model " + in_quotes(action.model) + " (the model is \"thermofluids\")";
  // A model without a capability opens the model's own page. Both the unread question and the
  // reading's origin are dropped, so neither carries over to it, and open_ids gets an empty
  // capability.
  if (!action.capability) {
    app.page = ModelPage{action.model};
    app.unread_question.reset();
    app.reading_origin.reset();
    app.open_ids = std::pair{action.model, std::string()};
    return std::nullopt;
  }
  if (!model_has_capability(*model, *action.capability))
    return "the model " + in_quotes(action.model) + " has no capability " + in_quotes(*action.capability);
  open_capability_fresh(app, context, action.model, *action.capability);
  return std::nullopt;
}

// The narrow arrangement numbers three tabs and the wide one two, so both are set to keep the
// choice when the window is resized. Inputs have no wide tab, which therefore stays as it was.
Outcome tab(MainApp& app, PageTab tab) {
  CapabilityPage* page = capability_page(app);
  if (!page) return std::string(kNoCapabilityOpen);
  switch (tab) {
    case PageTab::inputs: page->narrow_tab = 0; break;
    case PageTab::figures: page->narrow_tab = 1; page->wide_tab = 0; break;
    case PageTab::explanation: page->narrow_tab = 2; page->wide_tab = 1; break;
  }
  return std::nullopt;
}

Outcome reading(MainApp& app, WindowContext& context, const NumberOrTitle& which) {
  const auto* n = std::get_if<std::uint64_t>(&which);
  if (app.unread_question) {
    // Copied, because the ids passed on below come from this list while open_capability receives
    // the whole record and may change it.
    const std::vector<CapabilitySummary> closest = app.unread_question->closest;
    if (!n) return std::string("give the reading's number");
    if (Outcome error = numbered(*n, closest.size(), "reading")) return error;
    open_capability(app, context, closest[*n - 1].model_id, closest[*n - 1].key, true);
    return std::nullopt;
  }
  if (!reading_strip_shown(app)) return std::string("no question's reading is on screen");
  if (!n) return std::string("give the reading's number");
  // reading_strip_shown has just established that the page, its model and the reading exist, so
  // they are dereferenced here without another check.
  const CapabilityPage& page = *capability_page(app);
  // The rows are copied by value, so the chosen ids do not depend on the pointers while the next
  // page is opened.
  std::vector<CapabilitySummary> others;
  for (const CapabilitySummary* row : capabilities_matching(*app.reading, page.model->id, page.key))
    others.push_back(*row);
  if (Outcome error = numbered(*n, others.size(), "reading")) return error;
  open_reading_choice(app, context, others[*n - 1].model_id, others[*n - 1].key);
  return std::nullopt;
}

// An unread question is closed first. Otherwise only the origin is cleared, which is enough to
// hide the strip; the reading itself is kept.
Outcome close_reading(MainApp& app) {
  if (app.unread_question) {
    app.unread_question.reset();
    return std::nullopt;
  }
  if (!reading_strip_shown(app)) return std::string("no question's banner is on screen");
  app.reading_origin.reset();
  return std::nullopt;
}

// Closes one thing per call, the enlarged figure before the About box, so with both open it takes
// two calls.
Outcome close(MainApp& app) {
  if (app.enlarged_figure) {
    app.enlarged_figure.reset();
    return std::nullopt;
  }
  if (app.about_open) {
    app.about_open = false;
    return std::nullopt;
  }
  return std::string("nothing to close (no enlarged figure, no About box)");
}

void theme(MainApp& app, WindowContext& context, ThemeChoice choice) {
  app.dark_theme = choice == ThemeChoice::toggle ? !app.dark_theme : choice == ThemeChoice::dark;
  theme_visuals(context, app.dark_theme);
  if (app.input_locked) force_repaint(context);
}

void nav(MainApp& app, const WindowContext& context, Switch mode) {
  bool show = mode == Switch::show;
  // A toggle reverses what is in effect, not the stored mode: in a 1000-point window without a
  // fixed mode the navigation is showing, so it gets hidden.
  if (mode == Switch::toggle) show = !wide_layout_in_effect(app.layout_mode, context.screen_rect().width());
  // From here on the mode is fixed at 1 or 0 and the window's width no longer decides.
  app.layout_mode = show ? 1 : 0;
}

}  // namespace

// Mode 1 forces the wide layout and 0 the narrow one; any other value leaves it to the width,
// where 900 points is already wide and 899 is not.
bool wide_layout_in_effect(std::uint8_t layout_mode, float window_width) {
  if (layout_mode == 1) return true;
  if (layout_mode == 0) return false;
  return window_width >= 900.0f;
}

// The page must be the one the reading's origin names, and also appear in the reading, as its main
// result or an alternative. A reading left over from another page therefore shows no strip.
bool reading_strip_shown(const MainApp& app) {
  const CapabilityPage* page = capability_page(app);
  if (!page || !app.reading_origin || !app.reading || !page->model) return false;
  if (app.reading_origin->first != page->model->id || app.reading_origin->second != page->key) return false;
  const auto is_open = [&](const CapabilitySummary& row) { return row.model_id == page->model->id && row.key == page->key; };
  return is_open(app.reading->reading) ||
         std::any_of(app.reading->alternatives.begin(), app.reading->alternatives.end(), is_open);
}

std::optional<std::string> apply_window_action(MainApp& app, WindowContext& context, const Action& action) {
  if (std::holds_alternative<act::Home>(action)) {
    app.page = NoPage{};
    app.unread_question.reset();
    return std::nullopt;
  }
  if (const auto* search = std::get_if<act::Search>(&action)) {
    app.search_text = search->text;
    // Back to the first result, since the old position belonged to the previous text's list.
    app.search_selection = 0;
    return std::nullopt;
  }
  if (const auto* chosen = std::get_if<act::Choose>(&action)) return choose(app, context, chosen->index);
  if (const auto* opened = std::get_if<act::Open>(&action)) return open(app, context, *opened);
  if (const auto* ask = std::get_if<act::Ask>(&action)) {
    // Only the check trims; the question is stored as it was typed.
    if (trim_white(ask->question).empty()) return std::string("give a question");
    app.ask_text = ask->question;
    start_reading_worker(app, context);
    return std::nullopt;
  }
  if (std::holds_alternative<act::Compute>(action)) {
    if (!capability_page(app)) return std::string(kNoCapabilityOpen);
    start_compute_worker(app, context);
    return std::nullopt;
  }
  if (const auto* chosen_tab = std::get_if<act::Tab>(&action)) return tab(app, chosen_tab->tab);
  if (const auto* chosen = std::get_if<act::Reading>(&action)) return reading(app, context, chosen->which);
  if (std::holds_alternative<act::CloseReading>(action)) return close_reading(app);
  if (std::holds_alternative<act::Close>(action)) return close(app);
  if (std::holds_alternative<act::About>(action)) {
    app.about_open = true;
    return std::nullopt;
  }
  if (const auto* chosen = std::get_if<act::Theme>(&action)) {
    theme(app, context, chosen->mode);
    return std::nullopt;
  }
  if (const auto* chosen = std::get_if<act::Nav>(&action)) {
    nav(app, context, chosen->mode);
    return std::nullopt;
  }
  // Reached by the kinds that have no branch above, so an action kind added without one is
  // reported as an error instead of being ignored.
  return std::string("the window's widgets do not carry out this action (run it from a script)");
}

void run_queued_actions(MainApp& app, WindowContext& context) {
  // The queue is moved to a local list first, so an action queued while these run lands in the
  // emptied member and waits for the next call instead of disturbing the loop. The clear gives the
  // moved-from vector a definite empty state.
  std::vector<Action> actions = std::move(app.queued_actions);
  app.queued_actions.clear();
  for (const Action& action : actions) {
    // A refused action is logged and the rest still run; a repaint is requested either way.
    if (auto error = apply_window_action(app, context, action)) write_log(action_to_text(action) + ": " + *error);
    context.request_repaint();
  }
}

}  // namespace velkor
