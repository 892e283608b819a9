// The action executor over the application record: what each window action changes, and the
// failure of each kind, logged with the action's canonical text when a widget queued it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "action_reader.h"
#include "executor.h"
#include "main_app.h"
#include "model_data.h"
#include "search.h"
#include "test_support.h"
#include "window_context.h"

namespace velkor {
namespace {

// A success gives "(success)", which matches no message, so a test expecting a failure reports
// plainly that none came.
std::string failure_of(const ActionOutcome& outcome) {
  if (const auto* failed = std::get_if<ActionFailed>(&outcome)) return failed->message;
  return "(success)";
}

bool succeeded(const ActionOutcome& outcome) { return std::holds_alternative<ActionDone>(outcome); }

// The keys a success adds to its step's line, as compact JSON ("" for none, "(failure)" for a failure).
std::string keys_of(const ActionOutcome& outcome) {
  // get_if gives a null pointer for a failure, which lets one lookup both test the outcome and
  // reach its keys.
  const auto* done = std::get_if<ActionDone>(&outcome);
  if (done == nullptr) return "(failure)";
  return done->keys ? tq::json::write(tq::json::Value(*done->keys)) : "";
}

// The expected messages are built from the index's own display name, so renaming the model in its
// data does not break this test.
const std::string& model_display() {
  for (const IndexModel& model : topic_index())
    if (model.id == "thermofluids") return model.display;
  // The function returns a reference, so the fallback must outlive the call, and a static string
  // does.
  static const std::string none;
  return none;
}

// The pointer leads into the page's own list, so tests can change the live row through it. It
// holds as long as that list is neither rebuilt nor resized.
InputRow* row_where(CapabilityPage& page, const std::function<bool(const InputRow&)>& test) {
  auto row = std::find_if(page.form.inputs.begin(), page.form.inputs.end(), test);
  return row == page.form.inputs.end() ? nullptr : &*row;
}

// Sets nothing but the title, which is what the picking, stepping and closing of figures here
// depend on.
FigureSlot figure_titled(std::string title) {
  FigureSlot slot;
  slot.image.title = std::move(title);
  return slot;
}

// Topic, model and the last number are the same for each row. The tests tell rows apart by key and
// name, with the key deciding which page opens.
CapabilitySummary row_for(std::string key, std::string name) {
  return CapabilitySummary{std::move(key), std::move(name), "topic", "Thermofluids", "thermofluids", 1};
}

// Each test gets its own record and window context, and actions go through apply straight to the
// executor without any window being drawn.
class Executor : public ::testing::Test {
 public:
  // Also called by hand in the failure test, once for each case. It replaces the record but leaves
  // the window context as it was.
  void SetUp() override { app = make_main_app(); }
  // Opens without computing, so nothing arrives from a worker during the test.
  CapabilityPage& open_page(std::string_view key) {
    open_capability(app, context, "thermofluids", key, false);
    CapabilityPage* page = capability_page(app);
    if (page == nullptr) ADD_FAILURE() << "no page for " << key;
    return *page;
  }
  // Hands the outcome back to the test. The failure test goes through the queue instead, because
  // what it checks is the log.
  ActionOutcome apply(const Action& action) { return apply_action(app, context, action); }
  MainApp app;
  WindowContext context;
};

// Every failure message once, as the window's log shows it for an action a widget queued.
TEST_F(Executor, FailuresAreLoggedWithTheActionsText) {
  // The log must start empty, since the whole of it is compared at the end.
  const std::filesystem::path folder = testing::clean_data_folder();
  // The arrange step brings a fresh record into the state in which the action has to fail with
  // this message.
  struct Case {
    std::function<void(Executor&)> arrange;
    Action action;
    std::string message;
  };
  auto nothing = [](Executor&) {};
  auto formula = [](Executor& t) { t.open_page("reynolds_number"); };
  // One figure is enough to make number 2 and an unknown title fail differently from having no
  // figure at all.
  auto one_figure = [](Executor& t) { t.open_page("reynolds_number").figures.push_back(figure_titled("Moody chart")); };
  // Choosing result 61 lies past the most a search collects here, which is 60, so it fails however
  // many models match. The rows renamed to X keep clear of the quantity being solved for, which
  // would be refused as no input before its value was looked at.
  const std::vector<Case> cases = {
      {nothing, act::Open{"Nope", std::nullopt}, "no model \"Nope\" in this app"},
      {nothing, act::Open{"thermofluids", "warp drive"}, "no capability \"warp drive\" in " + model_display()},
      {[](Executor& t) { t.apply(act::Search{"zzqx wvvj"}); }, act::Choose{1}, "there are no search results (search first)"},
      {[](Executor& t) { t.apply(act::Search{"reynolds"}); }, act::Choose{61},
       "there are " + std::to_string(collect_search_results("reynolds", 60).size()) + " search results, not 61"},
      {nothing, act::Ask{" \t "}, "give a question"},
      {nothing, act::Set{"D", "1", std::nullopt}, "no capability is open (open one first)"},
      {formula, act::Set{"nope", "1", std::nullopt}, "the open capability has no input \"nope\""},
      {[](Executor& t) {
         // The reference reaches into the open page, so the row that the later action looks up is
         // the changed one.
         InputRow& row = t.open_page("reynolds_number").form.inputs.front();
         row.symbol = "X";
         row.type = "boolean";
       },
       act::Set{"X", "maybe", std::nullopt}, "X is one of: true, false"},
      {[](Executor& t) {
         InputRow& row = t.open_page("reynolds_number").form.inputs.front();
         row.symbol = "X";
         // An SI unit of "1" marks a pure number, so the "m" in the action has to be refused.
         row.si_unit = "1";
       },
       act::Set{"X", "2", "m"},
       "X has no unit"},
      {[](Executor& t) { t.open_page("lmtd"); }, act::Find{"Q"},
       "this capability is a procedure: its outputs are fixed (find is for a formula)"},
      {formula, act::Find{"q9"}, "the formula has no symbol \"q9\""},
      {nothing, act::Figure{std::uint64_t{1}}, "no capability is open"},
      {nothing, act::NextFigure{}, "there is no figure on screen"},
      {nothing, act::PreviousFigure{}, "there is no figure on screen"},
      {formula, act::Enlarge{std::uint64_t{1}}, "there is no figure on screen"},
      {one_figure, act::Figure{std::uint64_t{2}}, "there is no number 2: 1 on screen"},
      {one_figure, act::Enlarge{std::string("Bode plot")}, "nothing titled \"Bode plot\" on screen"},
      {[](Executor& t) { t.app.unread_question = NotRead{"not read", {row_for("lmtd", "LMTD")}}; },
       act::Reading{std::uint64_t{5}}, "closest capabilities: there is no number 5: 1 on screen"},
      {[](Executor& t) {
         t.open_page("reynolds_number");
         t.app.reading = Reading{row_for("reynolds_number", "Reynolds number"), {}, {row_for("lmtd", "LMTD")}};
         // The banner counts as on screen when this pair names the open page. Without it the
         // action would fail with the message for no reading at all.
         t.app.reading_origin = std::pair{std::string("thermofluids"), std::string("reynolds_number")};
       },
       act::Reading{std::string("Moody")}, "other readings: nothing titled \"Moody\" on screen"},
      {formula, act::Reading{std::uint64_t{1}}, "no question's reading is on screen"},
      {formula, act::CloseReading{}, "no question's banner is on screen"},
      {nothing, act::Close{}, "nothing to close (no enlarged figure, no About box)"},
      {nothing, act::Scroll{"answer", ScrollTop{}}, "the answer region is not on screen"},
      {nothing, act::CopyAnswer{}, "there is no answer to copy"},
      {formula, act::CopyAnswer{}, "there is no answer to copy"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    // Starts each case from a new record, so an open page or a banner from the case before cannot
    // hide the failure wanted.
    SetUp();
    c.arrange(*this);
    // Queued as a widget would do it. An action applied directly returns its failure to the
    // caller, and this way round it is written to the log.
    app.queued_actions.push_back(c.action);
    apply_queued_actions(app, context);
    // A failed action must leave the queue too, or it would be tried and logged again on the next
    // pass.
    EXPECT_TRUE(app.queued_actions.empty());
    expected.push_back(action_to_text(c.action) + ": " + c.message);
  }
  // Comparing whole lists checks the order and the number of entries as well, so a failure logged
  // twice or a stray message is caught.
  EXPECT_EQ(testing::log_messages(folder), expected);
}

TEST_F(Executor, NamesOfModelsAndCapabilities) {
  for (std::string_view text : {"thermofluids", "  THERMOFLUIDS ", "Thermo-fluids", "thermo fluids"}) {
    // Blanks around the name and capitals do not matter, but the two spellings with a separator
    // inside it do not resolve.
    const auto resolved = resolve_model_name(text);
    if (text == "Thermo-fluids" || text == "thermo fluids") {
      // Only the id and the display name's key are accepted; the display name is one word here.
      EXPECT_EQ(std::get<ActionFailed>(resolved).message, "no model \"" + std::string(text) + "\" in this app");
    } else {
      EXPECT_EQ(std::get<std::string>(resolved), "thermofluids") << text;
    }
  }
  // The model is looked at before the capability: lmtd exists, yet an unknown model is what gets
  // reported.
  EXPECT_EQ(std::get<ActionFailed>(resolve_capability_name("other", "lmtd")).message, "this model has no index");
  // The hyphen and the capitals go through the same key as below, which turns "Reynolds-Number"
  // into reynolds_number.
  EXPECT_EQ(std::get<std::string>(resolve_capability_name("thermofluids", "Reynolds-Number")), "reynolds_number");
  // The full display name finds the capability as well as its short key does.
  EXPECT_EQ(std::get<std::string>(resolve_capability_name("thermofluids", " log-mean temperature difference of a heat exchanger ")),
            "lmtd");
  // Case is folded, hyphens and blanks become underscores, and the ends are trimmed, including the
  // no-break space at the end.
  EXPECT_EQ(name_key("  Heat-Exchanger Rating\u00A0"), "heat_exchanger_rating");
}

TEST_F(Executor, PickingByNumberOrTitle) {
  const std::vector<std::string> names = {"Moody chart of friction", "Moody", "Friction against Reynolds"};
  // Numbers count from 1 and the result from 0, so 3 gives 2.
  EXPECT_EQ(std::get<std::size_t>(pick_by_number_or_title(std::uint64_t{3}, names)), 2u);
  // The first name also contains "moody", but a name equal to the whole text wins over an earlier
  // one that merely contains it.
  EXPECT_EQ(std::get<std::size_t>(pick_by_number_or_title(std::string("MOODY"), names)), 1u);
  // Words may come in any order but must all occur: the third name has "friction" without "moody"
  // and is passed over.
  EXPECT_EQ(std::get<std::size_t>(pick_by_number_or_title(std::string("friction moody"), names)), 0u);
  EXPECT_EQ(std::get<std::size_t>(pick_by_number_or_title(std::string("reynolds"), names)), 2u);
}

TEST_F(Executor, SetReadsValueAndUnitByTheFieldsKind) {
  CapabilityPage& page = open_page("reynolds_number");
  // Looks for a row that can take a unit and is no choice. The quantity solved for is left out
  // because setting it is refused, as shown further down.
  InputRow* dimensioned = row_where(page, [&](const InputRow& row) {
    return row.si_unit != "1" && !row.si_unit.empty() && row.type != "choice" && row.symbol != page.form.target;
  });
  ASSERT_NE(dimensioned, nullptr);
  const std::string symbol = dimensioned->symbol;
  // The unit is split off the value text because none is given separately, and the symbol is found
  // in lower case too.
  EXPECT_TRUE(succeeded(apply(act::Set{ascii_lower(symbol), " 0.05 mm ", std::nullopt})));
  EXPECT_EQ(dimensioned->value, "0.05");
  EXPECT_EQ(dimensioned->unit, "mm");
  // The field is named for the page to bring into view, by its own symbol and not as it was typed.
  EXPECT_EQ(page.reveal_input, symbol);
  EXPECT_TRUE(page.edited);
  // Setting an input schedules a computation instead of running one, so no result arrives during
  // the test.
  EXPECT_TRUE(app.compute_due.has_value());
  EXPECT_TRUE(succeeded(apply(act::Set{symbol, "7", std::nullopt})));
  EXPECT_EQ(dimensioned->value, "7");
  EXPECT_EQ(dimensioned->unit, "mm") << "a value without a unit keeps the field's unit";
  // Value and unit given apart are trimmed, each on its own.
  EXPECT_TRUE(succeeded(apply(act::Set{symbol, " 8 ", " m "})));
  EXPECT_EQ(dimensioned->unit, "m");

  // The quantity solved for is no input while it is solved for.
  ASSERT_TRUE(page.form.target.has_value());
  EXPECT_EQ(failure_of(apply(act::Set{*page.form.target, "1", std::nullopt})),
            "the open capability has no input \"" + *page.form.target + "\"");

  // A unitless field refuses a unit and keeps its value.
  dimensioned->si_unit = "1";
  EXPECT_EQ(failure_of(apply(act::Set{symbol, "9", "m"})), symbol + " has no unit");
  // The refusal comes before anything is stored: the 8 set earlier is still there, not the 9.
  EXPECT_EQ(dimensioned->value, "8");
  EXPECT_TRUE(succeeded(apply(act::Set{symbol, "120 ohm", std::nullopt})));
  EXPECT_EQ(dimensioned->value, "120 ohm") << "without a default unit the whole text is the value";
}

TEST_F(Executor, SetOfChoicesAndBooleans) {
  CapabilityPage& page = open_page("reynolds_number");
  InputRow& row = page.form.inputs.front();
  row.symbol = "X";  // never the quantity solved for
  const std::string symbol = row.symbol;
  row.type = "boolean";
  // What is stored is the choice's own spelling, "true", whatever case was typed.
  EXPECT_TRUE(succeeded(apply(act::Set{symbol, "TRUE", std::nullopt})));
  EXPECT_EQ(row.value, "true");
  row.type = "choice";
  row.choices = {"counterflow", "parallel"};
  // A required field has no default to go back to, so "Default" is refused and the list in the
  // message leaves it out.
  row.required = true;
  EXPECT_EQ(failure_of(apply(act::Set{symbol, "Default", std::nullopt})), symbol + " is one of: counterflow, parallel");
  // Still the text from the boolean step, which shows that a refused choice leaves the field
  // untouched.
  EXPECT_EQ(row.value, "true");
  row.required = false;
  EXPECT_TRUE(succeeded(apply(act::Set{symbol, "Default", std::nullopt})));
  // The default is stored as an empty value.
  EXPECT_EQ(row.value, "");
  // A choice ignores the unit, where a unitless number refuses one.
  EXPECT_TRUE(succeeded(apply(act::Set{symbol, "Parallel", "m"})));
  EXPECT_EQ(row.value, "parallel");
}

TEST_F(Executor, FindResetAndTabs) {
  CapabilityPage& page = open_page("reynolds_number");
  // A copy, because find changes the page's target and reset has to be checked against the first
  // one.
  const std::optional<std::string> example_target = page.form.target;
  // Finding the present target again would prove nothing, so another row is taken.
  const InputRow* other = row_where(page, [&](const InputRow& row) { return row.symbol != example_target; });
  ASSERT_NE(other, nullptr);
  const std::string symbol = other->symbol;
  EXPECT_TRUE(succeeded(apply(act::Find{ascii_lower(symbol)})));
  EXPECT_EQ(page.form.target, symbol);
  EXPECT_TRUE(page.edited);
  page.form.inputs.front().value = "changed";
  // Reset undoes both changes made above, the new target and the typed value, and clears the
  // edited mark.
  EXPECT_TRUE(succeeded(apply(act::Reset{})));
  EXPECT_EQ(page.form.target, example_target);
  EXPECT_EQ(page.form.inputs.front().value, page.form.inputs.front().example_value);
  EXPECT_FALSE(page.edited);

  EXPECT_TRUE(succeeded(apply(act::Tab{PageTab::explanation})));
  // A narrow page has three tabs, inputs, figures and explanation, numbered from 0. A wide page
  // has two, figures 0 and explanation 1, so one action sets both numbers.
  EXPECT_EQ(page.narrow_tab, 2);
  EXPECT_EQ(page.wide_tab, 1);
  EXPECT_TRUE(succeeded(apply(act::Tab{PageTab::inputs})));
  EXPECT_EQ(page.narrow_tab, 0);
  EXPECT_EQ(page.wide_tab, 1) << "the inputs tab leaves the explanation side";
  EXPECT_TRUE(succeeded(apply(act::Tab{PageTab::figures})));
  EXPECT_EQ(page.narrow_tab, 1);
  EXPECT_EQ(page.wide_tab, 0);
}

TEST_F(Executor, FiguresStepAroundAndCloseInOrder) {
  CapabilityPage& page = open_page("reynolds_number");
  for (const char* title : {"Moody chart", "Friction factor", "Velocity profile"}) page.figures.push_back(figure_titled(title));
  EXPECT_TRUE(succeeded(apply(act::Figure{std::string("velocity")})));
  EXPECT_EQ(page.figure_index, 2u);
  // Stepping wraps round: from the last index, 2, next goes to 0, which is reported as figure 1.
  // The step back that follows returns to 2.
  EXPECT_EQ(keys_of(apply(act::NextFigure{})), R"({"figure":1,"title":"Moody chart"})");
  EXPECT_EQ(page.figure_index, 0u);
  EXPECT_TRUE(succeeded(apply(act::PreviousFigure{})));
  EXPECT_EQ(page.figure_index, 2u);

  // Drawn side by side, the figures leave nothing to step to on screen: the step says so.
  app.previous_view.regions["figures"] = Rect{{0, 0}, {600, 400}};
  // The index still moves, from 2 round to 0. The note only adds that the step changes nothing to
  // be seen.
  EXPECT_EQ(keys_of(apply(act::NextFigure{})),
            R"({"figure":1,"title":"Moody chart","note":"every figure is shown"})");
  app.previous_view.figures_as_tabs = true;
  EXPECT_EQ(keys_of(apply(act::NextFigure{})), R"({"figure":2,"title":"Friction factor"})");
  EXPECT_TRUE(succeeded(apply(act::Figure{std::uint64_t{3}})));

  EXPECT_TRUE(succeeded(apply(act::Enlarge{std::uint64_t{1}})));
  // The enlarged figure was number 1, so stepping back wraps to number 3.
  EXPECT_EQ(keys_of(apply(act::PreviousFigure{})), R"({"figure":3,"title":"Velocity profile"})");
  EXPECT_EQ(app.enlarged_figure, 2u);
  EXPECT_EQ(page.figure_index, 2u) << "with a figure enlarged only the enlarged one moves";

  EXPECT_TRUE(succeeded(apply(act::About{})));
  // With both open, the enlarged figure closes first and the About box needs a second close.
  EXPECT_TRUE(succeeded(apply(act::Close{})));
  EXPECT_FALSE(app.enlarged_figure.has_value());
  EXPECT_TRUE(app.about_open);
  EXPECT_TRUE(succeeded(apply(act::Close{})));
  EXPECT_FALSE(app.about_open);
}

TEST_F(Executor, CopyAnswerTakesEveryDigit) {
  CapabilityPage& page = open_page("reynolds_number");
  ComputedAnswer answer;
  answer.solved = true;
  // The third text is the rounded value and the fourth the full one, and they differ so that
  // copying the wrong one shows.
  answer.rows = {ResultRow{"V", "speed", "1.5", "1.4999999", "m/s"}};
  // The page keeps its own copy, so the later changes go through page.answer and not through the
  // local variable.
  page.answer = answer;
  const ActionOutcome outcome = apply(act::CopyAnswer{});
  ASSERT_TRUE(succeeded(outcome));
  EXPECT_EQ(tq::json::write(tq::json::Value(*std::get<ActionDone>(outcome).keys)), R"({"copied":"1.4999999 m/s"})");
  EXPECT_EQ(context.copied_text(), "1.4999999 m/s");
  // Without a unit the copied text must not end in a blank.
  page.answer->rows[0].unit.clear();
  apply(act::CopyAnswer{});
  EXPECT_EQ(context.copied_text(), "1.4999999");
  // The rows are still there, but an unsolved answer has nothing to copy.
  page.answer->solved = false;
  EXPECT_EQ(failure_of(apply(act::CopyAnswer{})), "there is no answer to copy");
}

TEST_F(Executor, NavigationAndTheme) {
  // In automatic mode toggling depends on whether the panel is showing, and that depends on the
  // window's width, so a frame has to begin first.
  context.begin_frame(RawInput{}, Rect{{0, 0}, {1000, 700}});
  EXPECT_TRUE(succeeded(apply(act::Nav{Switch::toggle})));
  EXPECT_EQ(app.layout_mode, LayoutMode::narrow) << "automatic on a wide window shows the panel, so toggle hides it";
  app.layout_mode = LayoutMode::automatic;
  // At 800 points the automatic layout hides the panel, so the same toggle now shows it. The mode
  // is put back to automatic beforehand because the first toggle had fixed it.
  context.begin_frame(RawInput{}, Rect{{0, 0}, {800, 700}});
  EXPECT_TRUE(succeeded(apply(act::Nav{Switch::toggle})));
  EXPECT_EQ(app.layout_mode, LayoutMode::wide);
  EXPECT_TRUE(succeeded(apply(act::Nav{Switch::hide})));
  EXPECT_EQ(app.layout_mode, LayoutMode::narrow);

  app.dark_theme = false;
  EXPECT_TRUE(succeeded(apply(act::Theme{ThemeChoice::toggle})));
  EXPECT_TRUE(app.dark_theme);
  EXPECT_TRUE(succeeded(apply(act::Theme{ThemeChoice::light})));
  EXPECT_FALSE(app.dark_theme);
}

TEST_F(Executor, SearchScrollResizeAndRunSteps) {
  const ActionOutcome searched = apply(act::Search{"reynolds"});
  ASSERT_TRUE(succeeded(searched));
  const std::string keys = tq::json::write(tq::json::Value(*std::get<ActionDone>(searched).keys));
  // The expected count comes from the same search with the same limit of 60, so the test does not
  // depend on how many models there are.
  EXPECT_EQ(keys, "{\"results\":" + std::to_string(collect_search_results("reynolds", 60).size()) + "}");
  EXPECT_EQ(app.search_text, "reynolds");

  // An offset recorded in the previous view is what makes an area count as on screen. Without it
  // the scroll fails, as in the failure test.
  app.previous_view.scroll_offsets["answer"] = 0;
  EXPECT_TRUE(succeeded(apply(act::Scroll{"answer", ScrollBy{-300}})));
  ASSERT_TRUE(app.scroll_request.has_value());
  EXPECT_EQ(app.scroll_request->area, "answer");
  EXPECT_EQ(app.scroll_request->mode, ScrollMode::by_points);
  // The sign is passed through unchanged, and negative means up.
  EXPECT_EQ(app.scroll_request->amount, -300);

  EXPECT_TRUE(succeeded(apply(act::Resize{1600, 1000})));
  const auto commands = context.take_viewport_commands();
  // Resizing sends one request to the window. Taking the commands hands them over to the test.
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(std::get<SetInnerSize>(commands[0]).width, 1600);

  // The kinds a run carries out itself change nothing here.
  for (const Action& action : {Action(act::WaitIdle{}), Action(act::Quit{}), Action(act::Caption{"x", 1.0f})}) {
    const ActionOutcome outcome = apply(action);
    ASSERT_TRUE(succeeded(outcome));
    // These kinds report success with no keys at all, which is not the same as an empty set of
    // keys.
    EXPECT_FALSE(std::get<ActionDone>(outcome).keys.has_value());
  }
}

TEST_F(Executor, OpenAndHome) {
  EXPECT_TRUE(succeeded(apply(act::Open{" Thermofluids ", std::nullopt})));
  EXPECT_TRUE(std::holds_alternative<NoPage>(app.page));
  // With a model alone no page opens. The pair with an empty second part asks the navigation to
  // unfold that model.
  EXPECT_EQ(app.open_ids, (std::pair{std::string("thermofluids"), std::string()}));

  // A row already visible in the navigation is not scrolled to again.
  app.previous_view.nav_items.push_back(NavItem{"LMTD", "thermofluids/lmtd", "capability", {}, false, true, {}});
  app.unread_question = NotRead{"m", {}};
  EXPECT_TRUE(succeeded(apply(act::Open{"thermofluids", "LMTD"})));
  ASSERT_NE(capability_page(app), nullptr);
  EXPECT_EQ(capability_page(app)->key, "lmtd");
  EXPECT_FALSE(app.open_ids.has_value());
  // Opening a page by name also clears the banner of a question that could not be read.
  EXPECT_FALSE(app.unread_question.has_value());
  EXPECT_TRUE(succeeded(apply(act::Open{"thermofluids", "reynolds_number"})));
  // This capability has no visible row in the last view, so the navigation is asked to bring it
  // into view.
  EXPECT_EQ(app.open_ids, (std::pair{std::string("thermofluids"), std::string("reynolds_number")}));

  EXPECT_TRUE(succeeded(apply(act::Home{})));
  EXPECT_TRUE(std::holds_alternative<NoPage>(app.page));
}

TEST_F(Executor, ReadingsAndTheirBanners) {
  app.unread_question = NotRead{"not read", {row_for("reynolds_number", "Reynolds number"), row_for("lmtd", "LMTD")}};
  // The title is matched against the names listed in the banner, in any case. Unlike a plain open,
  // this keeps the banner.
  EXPECT_TRUE(succeeded(apply(act::Reading{std::string("lmtd")})));
  ASSERT_NE(capability_page(app), nullptr);
  EXPECT_EQ(capability_page(app)->key, "lmtd");
  EXPECT_TRUE(app.unread_question.has_value()) << "the banner still lists the closest capabilities";
  EXPECT_TRUE(succeeded(apply(act::CloseReading{})));
  EXPECT_FALSE(app.unread_question.has_value());

  app.reading = Reading{row_for("reynolds_number", "Reynolds number"), {}, {row_for("lmtd", "LMTD")}};
  // Must match the page opened above, lmtd, or the reading would not count as shown.
  app.reading_origin = std::pair{std::string("thermofluids"), std::string("lmtd")};
  ASSERT_NE(shown_reading(app), nullptr) << "an alternative of the reading is open";
  // With lmtd open, number 1 leads to reynolds_number.
  EXPECT_TRUE(succeeded(apply(act::Reading{std::uint64_t{1}})));
  EXPECT_EQ(capability_page(app)->key, "reynolds_number");
  // The origin moves along with the page. If it stayed on lmtd, the banner would vanish as soon as
  // another reading was picked.
  EXPECT_EQ(app.reading_origin, (std::pair{std::string("thermofluids"), std::string("reynolds_number")}));
  EXPECT_TRUE(succeeded(apply(act::CloseReading{})));
  EXPECT_EQ(shown_reading(app), nullptr);
}

}  // namespace
}  // namespace velkor
