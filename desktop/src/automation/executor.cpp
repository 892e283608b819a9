// What each window action does to the application record. Every kind checks all it needs before
// it changes anything, so a failure leaves the window exactly as it was.
#include "executor.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include <imgui_internal.h>

#include "action_reader.h"
#include "log.h"
#include "search.h"
#include "theme.h"
#include "window_context.h"
#include "workers.h"

namespace velkor {

namespace {


// Joins several lambdas into one object with all their call operators, so std::visit picks the
// handler by the type held.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets the lambda types be deduced from the braces at the point of use.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

ActionOutcome done() { return ActionDone{}; }
// The keys are extra facts for the reply to the action, such as a count or the copied text.
ActionOutcome done(tq::json::Object keys) { return ActionDone{std::move(keys)}; }
ActionOutcome failed(std::string message) { return ActionFailed{std::move(message)}; }

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) { return ascii_lower(a) == ascii_lower(b); }

// An empty unit and "1" both count as having no unit. For a value that is typed in freely, set
// then keeps the text whole and refuses a unit.
bool has_default_unit(const InputRow& row) { return !row.si_unit.empty() && row.si_unit != "1"; }

// Runs the search at once to report the number of rows, at most kSearchLimit. This also fills the
// one-entry cache, so a following choose with the same text need not ask the engine again.
ActionOutcome search(MainApp& app, const act::Search& action) {
  app.search_text = action.text;
  app.search_selection = 0;
  const auto rows = collect_search_results(app.search_text, kSearchLimit);
  tq::json::Object keys;
  keys.insert("results", tq::json::Value::from_i64(static_cast<std::int64_t>(rows.size())));
  return done(std::move(keys));
}

ActionOutcome choose(MainApp& app, WindowContext& context, const act::Choose& action) {
  const auto rows = collect_search_results(app.search_text, kSearchLimit);
  // Positions count from 1. Zero is tested first because subtracting 1 from it would wrap to a
  // huge number. With 3 rows, 4 gives 3 >= 3 and fails.
  if (action.index == 0 || action.index - 1 >= rows.size()) {
    if (rows.empty()) return failed("there are no search results (search first)");
    return failed("there are " + std::to_string(rows.size()) + " search results, not " + std::to_string(action.index));
  }
  // Refers into the local copy of the rows, so it stays valid while opening the capability changes
  // the record.
  const CapabilitySummary& row = rows[action.index - 1];
  app.search_selection = action.index - 1;
  open_capability_fresh(app, context, row.model_id, row.key);
  return done();
}

// Judges by the last drawn frame: the row must have been visible there and have the path
// "model/key".
bool navigation_shows(const MainApp& app, std::string_view path) {
  return std::any_of(app.previous_view.nav_items.begin(), app.previous_view.nav_items.end(),
                     [&](const NavItem& item) { return item.visible && item.open == path; });
}

// Both names are resolved before the record is touched, so an unknown capability in a known model
// leaves the current page open.
ActionOutcome open(MainApp& app, WindowContext& context, const act::Open& action) {
  auto model = resolve_model_name(action.model);
  if (auto* error = std::get_if<ActionFailed>(&model)) return *error;
  const std::string& model_id = std::get<std::string>(model);
  // A model without a capability closes the page and asks the navigation for the model alone,
  // marked by the empty second id.
  if (!action.capability) {
    app.page = NoPage{};
    app.open_ids = std::pair{model_id, std::string()};
    app.unread_question.reset();
    return done();
  }
  auto capability = resolve_capability_name(model_id, *action.capability);
  if (auto* error = std::get_if<ActionFailed>(&capability)) return *error;
  const std::string& key = std::get<std::string>(capability);
  // A row already in view stays where it is: the navigation does not scroll to it again.
  const bool row_shown = navigation_shows(app, model_id + "/" + key);
  open_capability_fresh(app, context, model_id, key);
  // Has to come after opening, while row_shown has to be read before it: the ids are cleared here
  // to drop the request to bring the row into view.
  if (row_shown) app.open_ids.reset();
  return done();
}

ActionOutcome ask(MainApp& app, WindowContext& context, const act::Ask& action) {
  // The reading worker quietly starts nothing for a blank text, so the failure has to be reported
  // here.
  if (is_blank(action.question)) return failed("give a question");
  app.ask_text = action.question;
  // Success means the question was handed over, not that it was read. The worker's start also puts
  // it in the history and empties ask_text.
  start_reading_worker(app, context);
  return done();
}

// The field a set names: never the one being solved for, which is not an input meanwhile.
InputRow* settable_field(CapabilityPage& page, std::string_view input) {
  for (InputRow& row : page.form.inputs) {
    // The symbol being solved for is passed over, so set reports it as an unknown input. An exact
    // comparison will do, as find copies the target from a row's own symbol.
    if (page.form.target && row.symbol == *page.form.target) continue;
    if (same_ignoring_ascii_case(row.symbol, input)) return &row;
  }
  return nullptr;
}

// Works in three stages: find the field, split the text into value and unit, then check and store.
// The failures come before the first write to the row.
ActionOutcome set(MainApp& app, const act::Set& action) {
  auto found = current_capability_page(app);
  if (auto* error = std::get_if<ActionFailed>(&found)) return *error;
  CapabilityPage& page = *std::get<CapabilityPage*>(found);
  InputRow* row = settable_field(page, action.input);
  if (row == nullptr) return failed("the open capability has no input \"" + action.input + "\"");

  std::string value;
  std::string unit;
  // A unit given separately means the value is taken as it stands, without looking for a unit
  // inside it.
  if (action.unit) {
    value = trimmed(action.value);
    unit = trimmed(*action.unit);
  } else if (!has_default_unit(*row)) {
    // A field without a unit keeps the text whole, so a value with a space in it is not cut in
    // two.
    value = trimmed(action.value);
  } else {
    // Uses the same splitting as the inputs of a read question: "25 kPa" gives "25" and "kPa", but
    // "25kPa" stays one value with no unit.
    std::tie(value, unit) = value_display_text(tq::json::Value(action.value));
  }

  if (row->type == "choice" || row->type == "boolean") {
    const std::vector<std::string> allowed =
        row->type == "choice" ? row->choices : std::vector<std::string>{"true", "false"};
    const auto match = std::find_if(allowed.begin(), allowed.end(),
                                    [&](const std::string& option) { return same_ignoring_ascii_case(option, value); });
    if (match != allowed.end()) {
      // Stores the listed spelling rather than the typed one, so "TRUE" becomes "true".
      row->value = *match;
    } else if (same_ignoring_ascii_case(value, "default") && !row->required) {
      // For an optional field the word "default" empties the value. An option that is itself
      // called "default" was matched above and wins.
      row->value.clear();
    } else {
      std::string joined;
      for (const std::string& option : allowed) joined += (joined.empty() ? "" : ", ") + option;
      return failed(action.input + " is one of: " + joined);
    }
  } else {
    // Tested before the value is stored, so a refused unit does not leave a half-changed row.
    if (!has_default_unit(*row) && !unit.empty()) return failed(action.input + " has no unit");
    row->value = value;
    // Without a new unit the row keeps its present one: "30" typed into a field in kPa means 30
    // kPa.
    if (!unit.empty()) row->unit = unit;
  }
  // A copy, so that the name passed on does not refer into the page that show_input is given to
  // change.
  const std::string symbol = row->symbol;
  show_input(page, symbol);
  page.edited = true;
  // Marks the computation as due now instead of starting it. Several sets in a row overwrite this
  // one time and do not start a thread apiece.
  app.compute_due = SteadyClock::now();
  return done();
}

ActionOutcome find(MainApp& app, const act::Find& action) {
  auto found = current_capability_page(app);
  if (auto* error = std::get_if<ActionFailed>(&found)) return *error;
  CapabilityPage& page = *std::get<CapabilityPage*>(found);
  // A target makes sense for a formula alone, where any listed symbol can be the unknown.
  if (!page.form.formula) return failed("this capability is a procedure: its outputs are fixed (find is for a formula)");
  const auto row = std::find_if(page.form.inputs.begin(), page.form.inputs.end(),
                                [&](const InputRow& field) { return same_ignoring_ascii_case(field.symbol, action.symbol); });
  if (row == page.form.inputs.end()) return failed("the formula has no symbol \"" + action.symbol + "\"");
  // From here on set refuses this symbol, and the former target can be set again. The row's stored
  // value is left alone.
  page.form.target = row->symbol;
  page.edited = true;
  app.compute_due = SteadyClock::now();
  return done();
}

// Shared guard for actions on the open page. The change has no way to report failure, so anything
// that can fail must be checked before calling this.
ActionOutcome on_page(MainApp& app, const std::function<void(CapabilityPage&)>& change) {
  auto found = current_capability_page(app);
  if (auto* error = std::get_if<ActionFailed>(&found)) return *error;
  change(*std::get<CapabilityPage*>(found));
  return done();
}

// The narrow layout's tab is stored for each choice. The wide layout's tab moves just for figures
// (0) and explanation (1); other tabs leave it as it was.
ActionOutcome tab(MainApp& app, PageTab tab) {
  return on_page(app, [&](CapabilityPage& page) {
    page.narrow_tab = static_cast<std::uint8_t>(tab);
    page.reveal_tab = true;
    if (tab == PageTab::figures) page.wide_tab = 0;
    if (tab == PageTab::explanation) page.wide_tab = 1;
  });
}

// Numbers and titles are resolved against the figures on screen, and the position is stored
// counting from 0.
ActionOutcome pick_figure(MainApp& app, const NumberOrTitle& which, bool enlarge) {
  auto titles = figure_titles_on_screen(app);
  if (auto* error = std::get_if<ActionFailed>(&titles)) return *error;
  auto index = pick_by_number_or_title(which, std::get<std::vector<std::string>>(titles));
  if (auto* error = std::get_if<ActionFailed>(&index)) return *error;
  // Enlarging leaves the page's own current figure as it was, so closing the enlarged one returns
  // to it.
  if (enlarge) app.enlarged_figure = std::get<std::size_t>(index);
  else capability_page(app)->figure_index = std::get<std::size_t>(index);
  return done();
}

// The last frame's figures panel drew every figure side by side: stepping shows nothing new there
// (the page's current figure still moves, for when they are shown one at a time).
bool every_figure_shown(const MainApp& app) {
  // An enlarged figure is seen alone, so stepping does change the view then, even if the panel
  // behind it drew them all.
  return !app.enlarged_figure && app.previous_view.regions.contains("figures") && !app.previous_view.figures_as_tabs;
}

// A step changes what is seen only where one figure is shown at a time, so its line says which
// figure is current now, and that every figure is shown when they all are.
ActionOutcome step_figure(MainApp& app, bool forward) {
  if (capability_page(app) == nullptr) return failed("there is no figure on screen");
  auto found = figure_titles_on_screen(app);
  if (auto* error = std::get_if<ActionFailed>(&found)) return *error;
  const std::vector<std::string>& titles = std::get<std::vector<std::string>>(found);
  const std::uint64_t n = titles.size();
  // Wraps round at both ends: with 3 figures, forward from 2 gives 0 and back from 0 gives (0 + 3
  // - 1) % 3 = 2. Adding n first keeps the unsigned subtraction from wrapping. The inner remainder
  // brings an index left from a longer list into range, so 5 counts as 2.
  auto step = [&](std::uint64_t index) { return forward ? (index % n + 1) % n : (index % n + n - 1) % n; };
  // A reference, so the step moves the enlarged figure if there is one and the page's current
  // figure otherwise.
  std::uint64_t& current = app.enlarged_figure ? *app.enlarged_figure : capability_page(app)->figure_index;
  current = step(current);
  const std::uint64_t now = current;
  tq::json::Object keys;
  // Reported counting from 1, while the record counts from 0.
  keys.insert("figure", tq::json::Value::from_i64(static_cast<std::int64_t>(now + 1)));
  keys.insert("title", tq::json::Value(titles[now]));
  if (every_figure_shown(app)) keys.insert("note", tq::json::Value("every figure is shown"));
  return done(std::move(keys));
}

// Keeps the order of the rows, so a position picked among the names is also the position of the
// row.
std::vector<std::string> display_names(const std::vector<const CapabilitySummary*>& rows) {
  std::vector<std::string> names;
  for (const CapabilitySummary* row : rows) names.push_back(row->name);
  return names;
}

// Chooses among the capabilities a question's banner offers. An unread question's closest ones
// come first; otherwise it is the other readings of the shown one.
ActionOutcome reading(MainApp& app, WindowContext& context, const act::Reading& action) {
  if (app.unread_question) {
    std::vector<const CapabilitySummary*> rows;
    for (const CapabilitySummary& row : app.unread_question->closest) rows.push_back(&row);
    auto index = pick_by_number_or_title(action.which, display_names(rows));
    if (auto* error = std::get_if<ActionFailed>(&index)) return failed("closest capabilities: " + error->message);
    // Copied, because the rows point into the record, which opening the capability changes.
    const CapabilitySummary row = *rows[std::get<std::size_t>(index)];
    // The banner stays, so its other capabilities can still be chosen.
    open_capability(app, context, row.model_id, row.key, true);
    return done();
  }
  const Reading* shown = shown_reading(app);
  if (shown == nullptr) return failed("no question's reading is on screen");
  const CapabilityPage& page = *capability_page(app);
  // The choices depend on the capability open at the moment, so they are worked out afresh for
  // each action.
  const auto rows = capabilities_matching(*shown, page.form.model, page.key);
  auto index = pick_by_number_or_title(action.which, display_names(rows));
  if (auto* error = std::get_if<ActionFailed>(&index)) return failed("other readings: " + error->message);
  // Copied for the same reason as above: the pointers must not be relied on once the record starts
  // to change.
  const CapabilitySummary row = *rows[std::get<std::size_t>(index)];
  open_reading_choice(app, context, row.model_id, row.key);
  return done();
}

// Removes one banner per call, the unread question first. For a reading, just its origin is
// forgotten; the page stays open.
ActionOutcome close_reading(MainApp& app) {
  if (app.unread_question) {
    app.unread_question.reset();
    return done();
  }
  if (shown_reading(app) != nullptr) {
    app.reading_origin.reset();
    return done();
  }
  return failed("no question's banner is on screen");
}

// Closes one thing per call, the enlarged figure before the About box, so with both open it takes
// two.
ActionOutcome close(MainApp& app) {
  if (app.enlarged_figure) {
    app.enlarged_figure.reset();
    return done();
  }
  if (app.about_open) {
    app.about_open = false;
    return done();
  }
  return failed("nothing to close (no enlarged figure, no About box)");
}

ActionOutcome theme(MainApp& app, WindowContext& context, ThemeChoice mode) {
  const bool dark = mode == ThemeChoice::toggle ? !app.dark_theme : mode == ThemeChoice::dark;
  app.dark_theme = dark;
  theme_visuals(context, dark);
  // Set again after the visuals, so a locked run keeps its still cursor whatever the theme change
  // does to the settings.
  if (app.input_locked) disable_animations(context);
  return done();
}

ActionOutcome nav(MainApp& app, const WindowContext& context, Switch mode) {
  // Toggling starts from the layout in effect at the present width, not from the stored mode. The
  // result is stored as plainly wide or narrow.
  const bool showing = wide_layout_in_effect(app.layout_mode, context.screen_rect().width());
  const bool show = mode == Switch::toggle ? !showing : mode == Switch::show;
  app.layout_mode = show ? LayoutMode::wide : LayoutMode::narrow;
  return done();
}

ActionOutcome scroll(MainApp& app, const act::Scroll& action) {
  // A region counts as on screen if the last drawn frame recorded a scroll offset for it.
  if (!app.previous_view.scroll_offsets.contains(action.region))
    return failed("the " + action.region + " region is not on screen");
  ScrollRequest request{action.region};
  std::visit(Overloaded{
                 [&](const ScrollBy& by) {
                   request.mode = ScrollMode::by_points;
                   request.amount = by.points;
                 },
                 [&](const ScrollTop&) { request.mode = ScrollMode::top; },
                 [&](const ScrollBottom&) { request.mode = ScrollMode::bottom; },
             },
             action.amount);
  // Leaves the request for the frame to carry out. A second scroll before then replaces the first
  // instead of adding to it.
  app.scroll_request = std::move(request);
  return done();
}

ActionOutcome copy_answer(MainApp& app, WindowContext& context) {
  const CapabilityPage* page = capability_page(app);
  // The tests run from the page inwards, so front() below is reached only with a solved answer
  // that has at least one row.
  if (page == nullptr || !page->answer || !page->answer->solved || page->answer->rows.empty())
    return failed("there is no answer to copy");
  // Every digit, not the shortened text the page shows.
  const ResultRow& row = page->answer->rows.front();
  std::string text = row.exact_text;
  // The unit follows after one space; a value without a unit is copied alone, with no trailing
  // blank.
  if (!row.unit.empty()) text += " " + row.unit;
  context.copy_text(text);
  tq::json::Object keys;
  keys.insert("copied", tq::json::Value(std::move(text)));
  return done(std::move(keys));
}

}  // namespace

// Sends each action to its handler by type. A kind with no handler of its own lands in the generic
// last lambda and reports success without changing anything, so a new kind compiles even before it
// is handled here.
ActionOutcome apply_action(MainApp& app, WindowContext& context, const Action& action) {
  return std::visit(
      Overloaded{
          [&](const act::Home&) {
            app.page = NoPage{};
            app.unread_question.reset();
            return done();
          },
          [&](const act::Search& a) { return search(app, a); },
          [&](const act::Choose& a) { return choose(app, context, a); },
          [&](const act::Open& a) { return open(app, context, a); },
          [&](const act::Ask& a) { return ask(app, context, a); },
          [&](const act::Set& a) { return set(app, a); },
          [&](const act::Find& a) { return find(app, a); },
          [&](const act::Compute&) { return on_page(app, [&](CapabilityPage&) { start_compute_worker(app, context); }); },
          [&](const act::Reset&) {
            // Computes straight away instead of setting a due time. The edited mark is cleared
            // after the reset, as the form now holds the worked example again.
            return on_page(app, [&](CapabilityPage& page) {
              reset_to_worked_example(page);
              page.edited = false;
              start_compute_worker(app, context);
            });
          },
          [&](const act::Tab& a) { return tab(app, a.tab); },
          [&](const act::Figure& a) { return pick_figure(app, a.which, false); },
          [&](const act::Enlarge& a) { return pick_figure(app, a.which, true); },
          [&](const act::NextFigure&) { return step_figure(app, true); },
          [&](const act::PreviousFigure&) { return step_figure(app, false); },
          [&](const act::Reading& a) { return reading(app, context, a); },
          [&](const act::CloseReading&) { return close_reading(app); },
          [&](const act::Close&) { return close(app); },
          [&](const act::About&) {
            app.about_open = true;
            return done();
          },
          [&](const act::Theme& a) { return theme(app, context, a.mode); },
          [&](const act::Nav& a) { return nav(app, context, a.mode); },
          [&](const act::Scroll& a) { return scroll(app, a); },
          [&](const act::Resize& a) {
            // Just sends the request to the window; success does not mean the new size is already
            // in effect.
            context.send_viewport_command(SetInnerSize{a.width, a.height});
            return done();
          },
          [&](const act::CopyAnswer&) { return copy_answer(app, context); },
          [&](const auto&) { return done(); },
      },
      action);
}

void apply_queued_actions(MainApp& app, WindowContext& context) {
  // Leaving early also skips the repaint below. Without this, an idle window would ask for a new
  // frame in each frame.
  if (app.queued_actions.empty()) return;
  // Taken out first: an action may not see, nor add to, the list being run.
  std::vector<Action> queued = std::move(app.queued_actions);
  // A moved-from vector is valid but its contents are unspecified; clearing makes sure the list is
  // empty.
  app.queued_actions.clear();
  // A failed action is logged and the rest still run. The keys of a successful one are dropped, as
  // nobody waits for a reply here.
  for (const Action& action : queued) {
    const ActionOutcome outcome = apply_action(app, context, action);
    if (const auto* failure = std::get_if<ActionFailed>(&outcome))
      write_log(action_to_text(action) + ": " + failure->message);
  }
  context.request_repaint();
}

// Stops the blinking of the text cursor, which would otherwise make two pictures of the same state
// differ. Without a GUI context there is nothing to set.
void disable_animations(WindowContext& context) {
  if (context.gui != nullptr) context.gui->IO.ConfigInputTextCursorBlink = false;
}

}  // namespace velkor
