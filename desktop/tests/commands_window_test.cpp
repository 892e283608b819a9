// Window commands, compute and solve-for, opening and choosing, questions about the screen, figure
// commands, tabs, scrolling, resizing and waiting, all read through the reader's one entry against
// window snapshots. The figure titles of a page changed earlier in the same command come from the
// real engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask_search.h"
#include "intent.h"
#include "intent_figures.h"
#include "json.h"
#include "model_data.h"
#include "model_lookup.h"
#include "panic.h"
#include "subject.h"

namespace velkor {
namespace {

// The helpers here repeat those of commands_reader_test.cpp under the same names. The unnamed
// namespace keeps each set private to its own file, so both files can be linked into one test
// program.
tq::json::Value snapshot(std::string_view text) {
  tq::json::ParseResult parsed = tq::json::parse(text);
  EXPECT_TRUE(parsed.ok()) << parsed.error.message;
  return parsed.ok() ? *parsed.value : tq::json::Value();
}

// The window's search, as the application will supply it, over the engine's capability search.
std::vector<CommandSearchRow> engine_search(std::string_view text, std::size_t limit) {
  // The rows built below carry the model's name and id as fixed text, so the first built-in model
  // has to be the thermofluids one for the opened paths to be right.
  const tq::Pack& pack = built_in_models()[0].subject_model().pack;
  const tq::json::ParseResult parsed = tq::json::parse(tq::search_capabilities(pack, text, limit));
  std::vector<CommandSearchRow> rows;
  // A result that does not parse or is not a list gives no rows, which the reader treats like a
  // search without matches.
  if (!parsed.ok() || !parsed.value->is_array()) return rows;
  // Each hit must carry key, name and topic as strings, since they are dereferenced directly. Only
  // the score has a fallback: one that is not a number counts as 0.
  for (const tq::json::Value& hit : *parsed.value->as_array())
    rows.push_back({*hit.get("key")->as_string(), *hit.get("name")->as_string(), *hit.get("topic")->as_string(),
                    "Thermofluids", "thermofluids", static_cast<float>(hit.get("score")->to_f64().value_or(0))});
  return rows;
}

// Built once and shared by the tests that need capabilities found by name. Only the search is
// filled in; the other services keep their defaults, so figure titles are still computed by the
// engine.
const ReaderServices& searching() {
  static const ReaderServices services = [] {
    ReaderServices s;
    s.search = engine_search;
    return s;
  }();
  return services;
}

// A plan as its canonical action lines joined with " | " (then "say: " and the say text), or a
// reply as "reply: " and its text.
std::string outcome(const TypedCommandResult& result) {
  // A result is either a reply or a plan, so an expectation that starts with "reply: " also states
  // that no action would be carried out. A plan may hold actions and speech together, as when
  // several capabilities match: the search is shown and the sentence explains it.
  if (const auto* reply = std::get_if<CommandReply>(&result)) return "reply: " + reply->text;
  const CommandPlan& plan = std::get<CommandPlan>(result);
  std::string text;
  for (const Action& action : plan.actions) text += (text.empty() ? "" : " | ") + action_to_text(action);
  if (plan.say) text += (text.empty() ? "say: " : " say: ") + *plan.say;
  return text;
}

const tq::json::Value& home_window() {
  // The figure list is present but empty, which lets the cases tell "there is no figure on screen"
  // from "there are 0 figures, not 2". The path is empty too, so the place is reported as the home
  // page.
  static const tq::json::Value page = snapshot(R"json({"view": "home", "window": {"theme": "light"},
    "app": {"version": "1.5.0"}, "path": [], "figures": {"items": []}})json");
  return page;
}

const tq::json::Value& model_window() {
  // The id is that of the built-in model, so going back from here leads nowhere new. The view is
  // still its own: scrolling acts on "model", not on "home".
  static const tq::json::Value page = snapshot(R"json({"view": "model", "model": {"id": "thermofluids"},
    "path": [{"name": "Thermofluids"}]})json");
  return page;
}

// A model page that is not the home page: a model the program does not hold as its own.
const tq::json::Value& other_model_window() {
  static const tq::json::Value page = snapshot(R"json({"view": "model", "model": {"id": "optics"}})json");
  return page;
}

// The Colebrook page after computing: one answer row, three figures, the reading banner of the
// question that opened it, and the regions the window drew.
const tq::json::Value& colebrook_page() {
  // Several cases depend on what is absent or null here. The rects have no explanation, so a
  // picture of it is refused. No figure is enlarged or current, so "it" falls back to the first
  // one. With nothing enlarged, "close" falls to the reading banner. The open tab is the inputs,
  // which is what scrolling without a target moves.
  static const tq::json::Value page = snapshot(R"json({
    "app": {"version": "1.5.0"}, "window": {"theme": "dark"}, "view": "capability",
    "model": {"id": "thermofluids"},
    "path": [{"name": "Thermofluids"}, {"name": "Darcy friction factor from the Colebrook equation"}],
    "capability": {"open": "thermofluids/colebrook_friction_factor", "tab": "inputs",
                   "name": "Darcy friction factor from the Colebrook equation"},
    "inputs": {"find": null, "fields": [
      {"symbol": "Re", "meaning": "Reynolds number (turbulent, at least 4000)", "value": "100000", "unit": "",
       "unit_default": "", "type": "number", "choices": []},
      {"symbol": "eD", "meaning": "relative roughness (roughness / diameter)", "value": "0.0002", "unit": "",
       "unit_default": "", "type": "number", "choices": []}]},
    "answer": {"state": "answer", "values": [{"symbol": "f", "meaning": "Darcy friction factor", "value": "0.01851",
                                             "unit": ""}]},
    "explanation": {"text": "The Colebrook equation is solved for f by iteration."},
    "figures": {"shown": "all", "current": null, "items": [
      {"title": "Friction factor chart (Colebrook, turbulent flow)"},
      {"title": "Moody chart with the operating point (Colebrook)"},
      {"title": "Friction factor against relative roughness"}]},
    "enlarged": null,
    "reading": {"other_readings": [{"name": "Haaland friction factor"}, {"name": "Swamee-Jain friction factor"}]},
    "rects": {"answer": {}, "inputs": {}, "figures": {}, "figure:1": {}, "figure:2": {}, "figure:3": {},
              "navigation": {}}})json");
  return page;
}

// Gauge pressure at a depth: a formula whose page offers the choice of what to solve for.
const tq::json::Value& hydrostatic_page() {
  // Figures are shown one at a time and the third is current, so "enlarge it" means 3 here. The
  // find object is what permits "solve for"; on the Colebrook page it is null and the same words
  // are not understood.
  static const tq::json::Value page = snapshot(R"json({
    "view": "capability", "model": {"id": "thermofluids"},
    "capability": {"open": "thermofluids/hydrostatic_gauge_pressure"},
    "inputs": {"find": {"symbol": "P"}, "fields": [
      {"symbol": "rho", "meaning": "density of the liquid", "value": "1000", "unit": "kg/m^3",
       "unit_default": "kg/m^3", "type": "number"},
      {"symbol": "h", "meaning": "depth below the free surface", "value": "12", "unit": "m", "unit_default": "m",
       "type": "number"}]},
    "figures": {"shown": "one at a time", "current": 3, "items": [{"title": "A"}, {"title": "B"}, {"title": "C"}]}})json");
  return page;
}

// A cylinder wall whose answer could not be computed.
const tq::json::Value& refused_page() {
  // The snapshot gives no name for the missing answer, so the "Darcy friction factor" in the
  // expected reply has to come from the capability that open names.
  static const tq::json::Value page = snapshot(R"json({
    "view": "capability", "capability": {"open": "thermofluids/colebrook_friction_factor"},
    "answer": {"state": "refused", "message": "Re must be at least 4000.", "values": []},
    "inputs": {"fields": [{"symbol": "Re", "meaning": "Reynolds number", "value": "300", "type": "number"}]}})json");
  return page;
}

const tq::json::Value& two_radii_page() {
  // Made for ambiguity: "radius" fits both answers and "Moody chart" fits both titles, so only a
  // symbol or a number settles it. The second figure is enlarged, which gives "it" a meaning
  // without any choice between titles.
  static const tq::json::Value page = snapshot(R"json({"view": "capability",
    "answer": {"state": "answer", "values": [
      {"symbol": "ri", "meaning": "inner radius", "value": "0.01", "unit": "m"},
      {"symbol": "ro", "meaning": "outer radius", "value": "0.02", "unit": "m"}]},
    "figures": {"items": [{"title": "Moody chart (Haaland)"}, {"title": "Moody chart (Colebrook)"}]},
    "enlarged": {"index": 2}})json");
  return page;
}

const tq::json::Value& search_results_page() {
  // Five results, so "the last one" must become 5, while 9 and 0 fall outside the range of 1 to 5.
  static const tq::json::Value page = snapshot(R"json({"view": "home", "search": {"text": "fin", "results": [
    {"name": "a", "open": "thermofluids/a"}, {"name": "b", "open": "thermofluids/b"},
    {"name": "c", "open": "thermofluids/c"}, {"name": "d", "open": "thermofluids/d"},
    {"name": "e", "open": "thermofluids/e"}]}})json");
  return page;
}

const tq::json::Value& not_read_page() {
  // Holds both kinds of list, with different lengths: one closest capability and three other
  // readings. The expected "there are 1 other readings, not 2" shows that the closest matches are
  // the ones counted while a question stands unread.
  static const tq::json::Value page = snapshot(R"json({"view": "home",
    "not_read": {"closest": [{"name": "Fin efficiency"}]},
    "reading": {"other_readings": [{"name": "x"}, {"name": "y"}, {"name": "z"}]}})json");
  return page;
}

const std::string kHelp(kCommandHelpText);

struct Case {
  const tq::json::Value& (*page)();
  std::string command;
  std::string expected;
};

// The default services have no search, so a table that opens capabilities by name must pass
// searching(). The temporary made for the default argument lives until the call ends, which is as
// long as the reference is used.
void check_cases(const std::vector<Case>& cases, const ReaderServices& services = ReaderServices{}) {
  for (const Case& c : cases)
    EXPECT_EQ(outcome(read_typed_command(c.command, c.page(), services)), c.expected) << "command: " << c.command;
}

// The reader quotes the command and follows it with the help, so a case needs to give only the
// command's text.
std::string not_understood(const std::string& text) { return "reply: Not understood: \"" + text + "\". " + kHelp; }

// Words count only in a form that commands something: "go to the start" goes home but "start"
// alone is not understood, and "it is dark here" mentions the dark without asking for it. Two
// clauses may give an action and speech at once, so "help and quit" quits and still carries the
// help text.
TEST(CommandsWindow, WindowCommands) {
  // "Close" depends on what is showing: an enlarged figure comes first, then a question's banner,
  // and with neither there is a reply. "Go back" climbs one level, from a capability to its model.
  check_cases({
      {home_window, "help and quit", "quit say: " + kHelp},
      {home_window, "go to the start", "home"},
      {home_window, "start", not_understood("start")},
      {home_window, "show the navigation", "nav show"},
      {home_window, "hide the menu", "nav hide"},
      {home_window, "toggle the sidebar", "nav toggle"},
      {home_window, "dark mode", "theme dark"},
      {home_window, "leave dark mode", "theme light"},
      {home_window, "make it dark", "theme dark"},
      {home_window, "it is dark here", not_understood("it is dark here")},
      {home_window, "switch the theme", "theme toggle"},
      {home_window, "switch the figure theme", not_understood("switch the figure theme")},
      {home_window, "show the about box", "about"},
      {home_window, "which version is this", "say: This is VELKOR 1.5.0."},
      {home_window, "copy the answer", "reply: there is no answer to copy (open a capability first)"},
      {colebrook_page, "copy the answer", "copy answer"},
      {home_window, "go back", "say: This is the home page already."},
      // The model's page is the home page of a program with one model.
      {model_window, "go back", "say: This is the home page already."},
      {model_window, "back", "say: This is the home page already."},
      {other_model_window, "go back", "home"},
      {colebrook_page, "go back", "open thermofluids"},
      {two_radii_page, "close", "close"},
      {home_window, "close", "reply: nothing to close: no figure is enlarged and the About box is not open"},
      {colebrook_page, "close", "close reading"},
      {home_window, "close the question", "reply: no question's banner is on screen"},
  });
}

// A picture needs a verb such as take or capture; "a picture of the answer" by itself is asked as
// a question. The file is named by the words after "as" or "called", or else after the region, so
// the answer gives screenshot-answer.png and the whole window plain screenshot.png.
TEST(CommandsWindow, Screenshots) {
  // A figure that is already enlarged is taken as enlarged_figure and not as figure:2, because the
  // enlarged view is what shows it. The reader follows its own earlier clauses: after "enlarge the
  // second figure", "it" is the enlarged one although the snapshot still says none is, and after
  // "close it" that region is gone again.
  check_cases({
      {colebrook_page, "take a screenshot of the whole window as shot.png", "screenshot shot.png"},
      {colebrook_page, "take a picture", "screenshot screenshot.png"},
      {colebrook_page, "screenshot /tmp/out/figs.png", "screenshot /tmp/out/figs.png"},
      {colebrook_page, "take a screenshot of the answers", "screenshot screenshot-answer.png answer"},
      {colebrook_page, "take a screenshot of the second figure called f2.png", "screenshot f2.png figure:2"},
      {colebrook_page, "capture the Moody chart", "screenshot screenshot-figure-2.png figure:2"},
      {two_radii_page, "take a picture of the second figure", "screenshot screenshot-enlarged-figure.png enlarged_figure"},
      {colebrook_page, "take a screenshot of the explanation", "reply: the explanation is not on screen now"},
      {colebrook_page, "take a screenshot of the fifth figure", "reply: there are 3 figures, not 5"},
      {colebrook_page, "take a picture of the nothing",
       "reply: no part of the window is called \"the nothing\"; a picture can show the window, the answer, the "
       "inputs, the figures, one figure or the explanation"},
      {colebrook_page, "a picture of the answer", "ask a picture of the answer"},
      // "it" is the figure an earlier part of the command enlarged, or the one enlarged on screen.
      {colebrook_page, "enlarge the second figure and take a picture of it",
       "enlarge 2 | screenshot screenshot-enlarged-figure.png enlarged_figure"},
      {colebrook_page, "enlarge the Moody chart, then take a screenshot of that one as moody.png",
       "enlarge 2 | screenshot moody.png enlarged_figure"},
      {two_radii_page, "take a picture of it", "screenshot screenshot-enlarged-figure.png enlarged_figure"},
      {colebrook_page, "take a picture of it",
       "reply: no part of the window is called \"it\"; a picture can show the window, the answer, the inputs, the "
       "figures, one figure or the explanation"},
      // Once it is closed, the enlarged figure is no longer on screen.
      {colebrook_page, "enlarge the second figure, close it, then take a picture of the enlarged figure",
       "reply: the enlarged is not on screen now"},
  });
}

// Compute stands for the command only when nothing else follows; "compute the answer now" is
// passed to the engine as a question.
TEST(CommandsWindow, ComputeResetAndSolveFor) {
  // An input can be named by its symbol or by words of its meaning, so "the depth" gives h.
  check_cases({
      {hydrostatic_page, "compute", "compute"},
      {home_window, "recalculate", "reply: no capability is open (open one first)"},
      {hydrostatic_page, "reset to the worked example", "reset"},
      {hydrostatic_page, "compute the answer now", "ask compute the answer now"},
      {hydrostatic_page, "solve for the depth", "find h"},
      {hydrostatic_page, "work out rho", "find rho"},
      {colebrook_page, "solve for Re", not_understood("solve for Re")},
  });
}

// Filler such as "the capability about" is stripped from the search text, while the case of the
// remaining words is kept, as in "Nusselt".
TEST(CommandsWindow, SearchAndChoose) {
  // The same "choose 1" gives choose or reading depending on which list the window holds. A number
  // is checked against that list's length, counted from 1, so #0 is refused like 9. "Another
  // reading" takes the first, but "a different reading" asks which one when there are two.
  check_cases({
      {home_window, "search", "search"},
      {home_window, "search for the capability about fins", "search fins"},
      {home_window, "look up Nusselt", "search Nusselt"},
      {home_window, "find me fins", "search fins"},
      {search_results_page, "pick the 2nd", "choose 2"},
      {search_results_page, "pick the last one", "choose 5"},
      {search_results_page, "pick the 9th", "reply: there are 5 search results, not 9"},
      {search_results_page, "choose #0", "reply: there are 5 search results, not 0"},
      // A bare number after the verb, as the reply to several matching capabilities says it.
      {search_results_page, "choose 1", "choose 1"},
      {search_results_page, "please select 4", "choose 4"},
      {search_results_page, "pick 9", "reply: there are 5 search results, not 9"},
      {not_read_page, "choose 1", "reading 1"},
      {home_window, "pick the first result", "reply: there are no search results (search first)"},
      {colebrook_page, "use another reading", "reading 1"},
      {colebrook_page, "use the third reading", "reply: there are 2 other readings, not 3"},
      {colebrook_page, "use a different reading", "reply: which reading: Haaland friction factor; Swamee-Jain friction factor"},
      {not_read_page, "choose the first one", "reading 1"},
      {not_read_page, "use the second reading", "reply: there are 1 other readings, not 2"},
  });
}

// The window snapshot is the home page in nearly every case, so the units and figure numbers in
// the expected text come from the page just opened and not from the screen. "Set U to 2" gets
// W/(m^2*K) that way, and the Moody chart is figure 1 on the Haaland page although it is figure 2
// on the Colebrook page.
TEST(CommandsWindow, OpenThroughTheSearch) {
  // The rest of the command decides between equal matches: "heat exchanger" opens three different
  // capabilities according to whether NTU, U or the effectiveness is changed next. The 0.77 is the
  // opened page's starting value of 0.7 raised by 10%. With nothing after it to decide, as in
  // "open friction factor", the reader shows the search instead of picking one.
  check_cases(
      {
          {home_window, "open the thermofluids model", "open thermofluids"},
          {home_window, "open the", not_understood("open the")},
          {home_window, "open the Colebrook friction factor calculator",
           "open thermofluids/colebrook_friction_factor"},
          {home_window, "open friction factor",
           "search friction factor say: Several capabilities match \"friction factor\": Friction factor for laminar "
           "pipe flow; Darcy friction factor from the Colebrook equation; Haaland friction factor for turbulent pipe "
           "flow; Blasius friction factor for turbulent flow in a smooth pipe. The search shows them; say \"choose "
           "1\" (or another number)."},
          // The symbol the rest of the command sets picks the capability that has that input.
          {home_window, "open the heat exchanger effectiveness and set NTU to 2",
           "open thermofluids/effectiveness_phase_change | set NTU 2"},
          {home_window, "open the plane wall and set T1 to 300 K", "open thermofluids/plane_wall_conduction | set T1 300 K"},
          {home_window, "open the flux capacitor", "reply: no capability matches \"flux capacitor\" (try search)"},
          // The opened page's inputs are what the next clause sets.
          {home_window, "open colebrook friction factor and set Re to 5000",
           "open thermofluids/colebrook_friction_factor | set Re 5000"},
          // What the rest of the command sets or changes picks a page that shows that input: the
          // number of transfer units is no input where it is the formula's unknown.
          {home_window, "open the heat exchanger calculator and set NTU to 2",
           "open thermofluids/effectiveness_phase_change | set NTU 2"},
          {home_window, "open the heat exchanger and set U to 2",
           "open thermofluids/ntu_definition | set U 2 W/(m^2*K)"},
          {home_window, "open the heat exchanger and set the area to 5 m2",
           "open thermofluids/ntu_definition | set A 5 m^2"},
          {home_window, "open the heat exchanger, then increase the effectiveness by 10%",
           "open thermofluids/heat_rate_effectiveness | set eps 0.77"},
          // A figure named picks the capability that draws it, whatever its name says; on a page
          // without that figure, showing it means opening such a capability.
          {home_window, "open the Moody chart", "open thermofluids/colebrook_friction_factor"},
          {hydrostatic_page, "show me the Moody chart", "open thermofluids/colebrook_friction_factor"},
          {home_window, "open the pipe flow calculator and enlarge the Moody chart",
           "open thermofluids/haaland_friction_factor | enlarge 1"},
          {home_window, "open pipe flow and take a picture of the Moody chart",
           "open thermofluids/haaland_friction_factor | screenshot screenshot-figure-1.png figure:1"},
      },
      searching());
  // The same wording opens the page in the table above. Without a search service nothing can
  // match, so the reader replies and does not fail.
  EXPECT_EQ(outcome(read_typed_command("open the Colebrook friction factor", home_window())),
            "reply: no capability matches \"Colebrook friction factor\" (try search)");
}

// The reply to several matching capabilities tells people what to say next; said against the
// search it shows, that advice chooses.
TEST(CommandsWindow, AdviceOfTheSeveralMatchesReplyChooses) {
  // The advice is cut out of the reader's own sentence and not written here, so a change of
  // wording that no longer works as a command makes the test fail.
  const TypedCommandResult result = read_typed_command("open the heat exchanger", home_window(), searching());
  const auto* plan = std::get_if<CommandPlan>(&result);
  // Needs both a plan and its speech, since the lines below dereference them; a plain reply ends
  // the test here and is printed.
  ASSERT_TRUE(plan && plan->say) << outcome(result);
  const std::size_t quote = plan->say->find("say \"");
  ASSERT_NE(quote, std::string::npos) << *plan->say;
  // The 5 is the length of the searched text: the three letters of say, a space and the opening
  // quote. The end is looked for from there on, so the opening quote is not taken for the closing
  // one.
  const std::size_t start = quote + 5;
  const std::string advice = plan->say->substr(start, plan->say->find('"', start) - start);
  EXPECT_EQ(advice, "choose 1");
  tq::json::Array results;
  // Rebuilds the result list such a window would hold, from the words that remain of the command
  // without "open the". The limit of 60 only has to leave at least one row, since the advice picks
  // the first.
  for (const CommandSearchRow& row : engine_search("heat exchanger", 60)) {
    tq::json::Object item;
    item.insert("name", row.name);
    // A result is identified by model id and key joined with a slash, the same form an open action
    // uses, such as thermofluids/ntu_definition.
    item.insert("open", row.model_id + "/" + row.key);
    results.push_back(tq::json::Value(std::move(item)));
  }
  // The window is put together from the inside out, because each finished part is moved into the
  // one around it and must not be used afterwards.
  tq::json::Object search;
  search.insert("text", "heat exchanger");
  search.insert("results", tq::json::Value(std::move(results)));
  tq::json::Object window;
  // The view is the model's page and not the home page, so choosing must depend on the search
  // being there and not on the view.
  window.insert("view", "model");
  window.insert("search", tq::json::Value(std::move(search)));
  EXPECT_EQ(outcome(read_typed_command(advice, tq::json::Value(std::move(window)))), "choose 1");
}

TEST(CommandsWindow, QuestionsAboutTheScreen) {
  // A word that fits two answers gets a question back, but the exact symbol decides, so "ro" is
  // answered at once. When the computation was refused, its message is given in place of a number.
  check_cases({
      {home_window, "where am i?", "say: On screen: the home page."},
      {colebrook_page, "what is on screen",
       "say: On screen: Thermofluids / Darcy friction factor from the Colebrook equation."},
      {model_window, "tell me where am i", "say: On screen: Thermofluids."},
      {home_window, "what is the theme", "say: The light theme."},
      {colebrook_page, "what mode", "say: The dark theme."},
      {colebrook_page, "what is the answer", "say: Darcy friction factor f is 0.01851."},
      {colebrook_page, "what is the friction factor", "say: Darcy friction factor f is 0.01851."},
      {colebrook_page, "what is Re", "say: Re (Reynolds number (turbulent, at least 4000)) is set to 100000."},
      {hydrostatic_page, "how big is h", "say: h (depth below the free surface) is set to 12 m."},
      {two_radii_page, "what is the radius", "say: Which one: inner radius (ri), outer radius (ro)?"},
      {two_radii_page, "what is ro", "say: Outer radius ro is 0.02 m."},
      {refused_page, "what is the answer", "say: There is no number: Re must be at least 4000."},
      {refused_page, "what is the friction factor",
       "say: There is no Darcy friction factor for these inputs: Re must be at least 4000."},
      {home_window, "what is Re", not_understood("what is Re")},
  });
}

// "It" is looked up in a fixed order: the enlarged figure, then the current one, then the first,
// which gives 2, 3 and 1 on the three pages. A title need only be named in part, and two titles
// that fit are listed rather than guessed between.
TEST(CommandsWindow, FigureCommands) {
  // A bare "next" works like "next figure". A verb alone is not enough, though: "make the text
  // bigger" names no figure, so it must not enlarge one by accident.
  check_cases({
      {colebrook_page, "next figure", "next figure"},
      {colebrook_page, "next", "next figure"},
      {colebrook_page, "previous plot", "previous figure"},
      {home_window, "previous", "reply: there is no figure on screen"},
      {colebrook_page, "enlarge figure 7", "reply: there are 3 figures, not 7"},
      {colebrook_page, "enlarge plot 2", "enlarge 2"},
      {colebrook_page, "enlarge the last graph", "enlarge 3"},
      {colebrook_page, "enlarge the Moody chart", "enlarge 2"},
      {colebrook_page, "open the Moody chart", "enlarge 2"},
      {colebrook_page, "make the relative roughness figure bigger", "enlarge 3"},
      {two_radii_page, "enlarge the Moody chart",
       "reply: more than one figure fits: Moody chart (Haaland); Moody chart (Colebrook)"},
      {two_radii_page, "enlarge it", "enlarge 2"},
      {hydrostatic_page, "enlarge it", "enlarge 3"},
      {colebrook_page, "enlarge it", "enlarge 1"},
      {hydrostatic_page, "show figure 2", "figure 2"},
      {colebrook_page, "show me the plots", "tab figures"},
      {colebrook_page, "make the text bigger", not_understood("make the text bigger")},
      {home_window, "enlarge the figure", "reply: there is no figure on screen (open a capability first)"},
      {home_window, "enlarge the second figure", "reply: there are 0 figures, not 2"},
  });
}

// A scroll without a target moves what the view shows: the model page, the home page or the open
// tab of a capability. One step is 300, negative for up.
TEST(CommandsWindow, TabsScrollingResizingAndWaiting) {
  // Both window limits are allowed values, so the sizes just outside them (639, 479 and 7681) are
  // tried one side at a time. Waits are written in milliseconds and a bare number means seconds,
  // so 1.5 gives 1500. Ten minutes, 600000, is still accepted, while 700 s would be 700000 and is
  // refused. Waiting without an amount becomes "wait idle".
  check_cases({
      {home_window, "show me the inputs", "reply: no capability is open (open one first)"},
      {colebrook_page, "show me the inputs", "tab inputs"},
      {colebrook_page, "why", "tab explanation say: The Colebrook equation is solved for f by iteration."},
      {model_window, "scroll up", "scroll model -300"},
      {colebrook_page, "scroll to the top of the answer", "scroll answer top"},
      {home_window, "scroll to the bottom", "scroll home bottom"},
      {colebrook_page, "page down", "scroll inputs 300"},
      {home_window, "resize the window to 1280 x 800", "resize 1280x800"},
      {home_window, "resize to 640x480", "resize 640x480"},
      {home_window, "resize the window to 7680 by 4320", "resize 7680x4320"},
      {home_window, "resize to 639 x 480", "reply: 639x480: the window is between 640x480 and 7680x4320"},
      {home_window, "resize to 640 x 479", "reply: 640x479: the window is between 640x480 and 7680x4320"},
      {home_window, "resize to 7681x4320", "reply: 7681x4320: the window is between 640x480 and 7680x4320"},
      {home_window, "resize to 1280 800", not_understood("resize to 1280 800")},
      {home_window, "resize the window to 1280 x 800 x 2", not_understood("resize the window to 1280 x 800 x 2")},
      {home_window, "wait 2 seconds", "wait 2000"},
      {home_window, "wait 1.5", "wait 1500"},
      {home_window, "wait 250 ms", "wait 250"},
      {home_window, "wait 2 minutes", "wait 120000"},
      {home_window, "wait 1 min", "wait 60000"},
      {home_window, "pause for ten minutes", "wait 600000"},
      {home_window, "wait 700 s", "reply: a wait is at most 10 minutes"},
      {home_window, "wait 11 minutes", "reply: a wait is at most 10 minutes"},
      {home_window, "wait 5 kg", not_understood("wait 5 kg")},
      {home_window, "hold", "wait idle"},
      {home_window, "wait until it is done", "wait idle"},
  });
}

// The page changed earlier in the same command: the titles of its figures are computed with the
// engine before a figure is named by its title.
TEST(CommandsWindow, FigureTitlesOfAPageJustOpened) {
  // The home snapshot lists no figures, so the number 2 can come only from titles computed for the
  // opened page.
  EXPECT_EQ(outcome(read_typed_command("open colebrook friction factor and enlarge the Moody chart", home_window(),
                                       searching())),
            "open thermofluids/colebrook_friction_factor | enlarge 2");
  // A laminar Reynolds number has no Colebrook answer: the titles on screen stay. A turbulent one
  // is computed, and its fourth figure is the one against relative roughness.
  EXPECT_EQ(outcome(read_typed_command("set Re to 2000 and enlarge the relative roughness figure", colebrook_page())),
            "set Re 2000 | enlarge 3");
  // The snapshot lists the roughness figure third, so an expected 4 proves that the titles were
  // computed again for Re 5000. Had the old titles been used, the command would enlarge 3, as it
  // does for Re 2000.
  EXPECT_EQ(outcome(read_typed_command("set Re to 5000 and enlarge the relative roughness figure", colebrook_page())),
            "set Re 5000 | enlarge 4");
}

TEST(CommandsWindow, EngineFigureTitles) {
  CommandReaderState context;
  // Called for what it does to the context: it fills in the capability's inputs, which are then
  // handed to the title computation.
  find_capability_entry(context, "thermofluids", "hydrostatic_gauge_pressure");
  const std::optional<std::vector<std::string>> titles =
      engine_figure_titles("thermofluids", "hydrostatic_gauge_pressure", context.inputs);
  // Stops the test when there are no titles, because the next line dereferences the optional.
  ASSERT_TRUE(titles.has_value());
  EXPECT_FALSE(titles->empty());
  // A value that is not a number cannot be computed with. The result is then no list at all
  // instead of an empty one, so a caller can tell "could not compute" from "computed, and there
  // are no figures".
  context.inputs.back().value = "deep";
  EXPECT_FALSE(engine_figure_titles("thermofluids", "hydrostatic_gauge_pressure", context.inputs).has_value());
  EXPECT_FALSE(engine_figure_titles("other", "hydrostatic_gauge_pressure", context.inputs).has_value());
}

// A panic while the titles are computed keeps the old titles, and the log says so.
TEST(CommandsWindow, PanicWhileComputingTitlesKeepsTheOldOnes) {
  std::vector<std::string> lines;
  ReaderServices services;
  // The return type is written out because the body has no return statement; without it the lambda
  // would be deduced to return nothing and would not fit the service.
  services.figure_titles = [](std::string_view, std::string_view,
                              const std::vector<CommandInputField>&) -> std::optional<std::vector<std::string>> {
    tq::panic("figure hook failed");
  };
  // The line arrives as a view, so it is copied into a string before it is kept. The vector is
  // captured by reference and is declared before the services so that it outlives them.
  services.log = [&](std::string_view line) { lines.emplace_back(line); };
  // An empty hook keeps the expected panic from being reported during the test. Despite its name,
  // the variable holds what set_panic_hook returned, which is put back below, and not the empty
  // hook.
  const tq::PanicHook quiet = tq::set_panic_hook([](const tq::PanicInfo&) {});
  // The chart is second in the snapshot's titles, so the 2 shows that the old list was used and
  // that the command went on after the panic.
  EXPECT_EQ(outcome(read_typed_command("set Re to 5000 and enlarge the Moody chart", colebrook_page(), services)),
            "set Re 5000 | enlarge 2");
  // Put back before the assertions that follow, because a failed ASSERT leaves the test at once
  // and later tests would then run with the empty hook.
  tq::set_panic_hook(quiet);
  // Exactly one line is expected, so a single panic must not be logged twice. The check also
  // guards the access to the first line below.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("figure hook failed"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace velkor
