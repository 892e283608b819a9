// Window commands of the typed command reader: each looks at one clause, whole phrases or single
// words, and plans at most one action.
#include "intent_window.h"

#include <algorithm>
#include <array>

#include "intent_figures.h"
#include "intent_inputs.h"
#include "intent_text.h"
#include "model_data.h"

namespace velkor {

namespace {

// Reads clauses that steer the window and answers with an action, a text to say without any
// action, a refusal, or NoMatch when the clause belongs to another reader. Help, quitting, the
// About box and closing compare the whole clause with listed phrases, whereas the panel, theme,
// screenshot and copy readers react to single words anywhere in it. A screenshot takes the longest
// path: the words naming a region are cut out, resolved to a figure or a part of the window, and
// compared with what is on screen. CommandReaderState supplies the view, the enlarged figure and
// the open boxes on which closing and going back depend.
CommandMatch say_only(std::string text) { return CommandPlan{{}, std::move(text)}; }

bool clause_is(const CommandWords& words, std::initializer_list<std::string_view> phrases) {
  return is_one_of(clause_text(words), phrases);
}

std::optional<std::size_t> first_word(const CommandWords& words, std::initializer_list<std::string_view> list,
                                      std::size_t from = 0) {
  for (std::size_t i = from; i < words.size(); ++i)
    if (is_one_of(words[i].lower, list)) return i;
  return std::nullopt;
}

// Here from is a set of single characters, not a substring: with "_:" and a blank, "figure:3"
// becomes "figure 3".
std::string replaced(std::string text, std::string_view from, char to) {
  for (char& c : text)
    if (from.find(c) != std::string_view::npos) c = to;
  return text;
}

// Where a screenshot's region phrase starts and ends; none for the whole window.
std::optional<std::pair<std::size_t, std::size_t>> region_phrase_span(const CommandWords& words) {
  std::optional<std::size_t> start;
  if (const auto trigger = first_word(words, {"screenshot", "screengrab", "snapshot", "capture"})) {
    const std::size_t next = *trigger + 1;
    // In "screenshot figures" the region follows the trigger directly. When one of these joining
    // words follows instead, the start is left to the search for "of".
    if (next >= words.size() || !is_one_of(words[next].lower, {"called", "named", "of", "as", "to"})) start = next;
  }
  // An "of" overrides the start found above. In "take a screenshot of the answer as a.png" it
  // stands at 3, so the region starts at 4 and ends before "as" at 6, giving "the answer".
  if (const auto of = first_word(words, {"of"})) start = *of + 1;
  if (!start) return std::nullopt;
  // The search begins at the region's start, so a joining word further left cannot end it too
  // early.
  const std::size_t end = first_word(words, {"called", "named", "as", "to"}, *start).value_or(words.size());
  // "screenshot of" has nothing after its "of" and so names no region.
  if (end <= *start) return std::nullopt;
  return std::pair{*start, end};
}

struct RegionKeywords {
  std::initializer_list<std::string_view> keywords;
  std::string_view region;
};

// The part of the window a phrase names by its keywords; empty when none.
std::string keyword_region(const CommandWords& phrase, const CommandReaderState& context) {
  static const std::array<RegionKeywords, 9> kRows = {{
      {{"enlarged", "zoomed", "big"}, "enlarged"},
      {{"figures", "graphs", "plots", "charts", "diagrams"}, "figures"},
      {{"answer", "result", "results", "output", "outputs"}, "answer"},
      {{"inputs", "form", "values"}, "inputs"},
      {{"explanation", "meaning", "formula"}, "explanation"},
      {{"navigation", "sidebar", "menu"}, "navigation"},
      {{"search"}, "search_box"},
      {{"question", "banner"}, "reading"},
      {{"figure"}, ""},
  }};
  const std::vector<std::string> words = lower_forms(phrase);
  // Rows are tried from the top and the first hit decides, so "the answer and the inputs" gives
  // the answer. Comparing stems lets "graph" meet the keyword "graphs".
  for (const RegionKeywords& row : kRows) {
    const bool hit = std::any_of(row.keywords.begin(), row.keywords.end(),
                                 [&](std::string_view keyword) { return any_same_stem(words, keyword); });
    if (!hit) continue;
    if (!row.region.empty()) return std::string(row.region);
    return context.enlarged_figure ? "enlarged_figure" : "figures";
  }
  return std::string();
}

// The window opens on the page of its one model, and "home" goes back there: a program with a
// single model has no page above that model's.
bool is_home_model_page(const CommandReaderState& context) {
  const std::vector<IndexModel>& models = topic_index();
  // models[0] is read only after the size is known to be 1. A context without a model counts as
  // being on that one page.
  return context.view == "model" && models.size() == 1 && (!context.model || *context.model == models[0].id);
}

// "a picture of it", "of that one": the figure in view, when one is enlarged.
bool names_only_by_pointer(const CommandWords& phrase) {
  // An empty phrase would pass this test too; read_screenshot treats an empty phrase as the whole
  // window before it gets here.
  return std::all_of(phrase.begin(), phrase.end(),
                     [](const CommandWord& word) { return is_one_of(word.lower, {"it", "this", "that", "one"}); });
}

}  // namespace

CommandMatch read_help(const CommandWords& words) {
  if (!clause_is(words, {"help", "commands", "what can i do", "show commands", "list commands", "what can i say",
                         "what can you do", "how do i use this", "how does this work", "what do you understand"}))
    return NoMatch{};
  return say_only(std::string(kCommandHelpText));
}

CommandMatch read_quit(const CommandWords& words) {
  // Only whole phrases quit. A looser test on "close" would end the program on "close the figure",
  // which read_close handles.
  if (!clause_is(words, {"quit", "exit", "quit velkor", "quit the app", "exit the app", "close velkor", "close the app",
                         "close the window", "quit the program", "exit the program", "close the program"}))
    return NoMatch{};
  return plan_of(act::Quit{});
}

CommandMatch read_home(const CommandWords& words) {
  if (!has_word(words, {"home", "main", "start", "beginning"})) return NoMatch{};
  // A place word is not enough: every word must belong to the talk of going there. "take me to the
  // main page" passes, while "open the home heating model" fails at "heating".
  const bool all_home = std::all_of(words.begin(), words.end(), [](const CommandWord& word) {
    return is_one_of(word.lower, {"go", "me", "to", "us", "the", "all", "way", "get", "back", "take", "home", "page",
                                  "main", "show", "open", "head", "jump", "start", "bring", "screen", "return",
                                  "navigate", "beginning"});
  });
  // A lone "start" is too vague to mean the home page, but "go to the start" still goes there.
  if (!all_home || clause_text(words) == "start") return NoMatch{};
  return plan_of(act::Home{});
}

CommandMatch read_nav(const CommandWords& words) {
  if (!has_word(words, {"nav", "menu", "pane", "side", "panel", "drawer", "sidebar", "navigation"})) return NoMatch{};
  // These clauses have "panel" or "switch" in common with others, so one that speaks of a theme or
  // a figure is not taken as a command for the navigation.
  if (has_word(words, {"theme", "figure"})) return NoMatch{};
  const bool show = has_word(words, {"show", "open", "bring", "reveal", "expand", "unhide", "display"});
  const bool hide = has_word(words, {"hide", "close", "remove", "dismiss", "collapse", "minimize"});
  // A clause with both kinds of word settles neither way and can only match through a toggle word
  // below. With just one kind, that kind wins over the toggle word, so "switch to hide the menu"
  // hides it.
  if (hide && !show) return plan_of(act::Nav{Switch::hide});
  if (show && !hide) return plan_of(act::Nav{Switch::show});
  if (has_word(words, {"flip", "toggle", "switch"})) return plan_of(act::Nav{Switch::toggle});
  return NoMatch{};
}

CommandMatch read_theme(const CommandWords& words) {
  const bool dark = has_word(words, {"dark", "night", "black", "darker"});
  const bool light = has_word(words, {"day", "light", "white", "bright", "lighter", "brighter"});
  const bool theme_word = has_word(words, {"mode", "theme", "modes", "color", "themes", "colors", "colour", "scheme",
                                           "colours", "background", "appearance"});
  const bool verb = has_word(words, {"go", "use", "set", "put", "turn", "make", "flip", "switch", "change", "toggle",
                                     "enable", "activate"});
  const bool leave = has_word(words, {"off", "exit", "leave", "disable", "deactivate"});
  if (dark && light) return NoMatch{};
  if (dark || light) {
    // In a clause of three or more words a colour alone proves nothing: "the dark matter density"
    // is left to other readers, while "dark please" is short enough to pass.
    if (!theme_word && !verb && words.size() > 2) return NoMatch{};
    // Exactly one of dark and light holds here, so a leaving word turns the choice round: "turn
    // off dark mode" gives light, "leave light mode" gives dark, and "dark mode" stays dark.
    const bool want_dark = dark != leave;
    return plan_of(act::Theme{want_dark ? ThemeChoice::dark : ThemeChoice::light});
  }
  const bool other = has_word(words, {"opposite", "other"});
  // Without a named colour the theme flips, as in "change the theme". Graph and figure words are
  // kept out so that "change the graph colors" does not flip it.
  if (theme_word && (verb || other) && !has_word(words, {"graph", "figure"}))
    return plan_of(act::Theme{ThemeChoice::toggle});
  return NoMatch{};
}

CommandMatch read_about(const CommandWords& words) {
  if (!clause_is(words, {"about", "about box", "show about", "open about", "about the app", "about this app",
                         "show the about box", "open the about box", "show about this app"}))
    return NoMatch{};
  return plan_of(act::About{});
}

CommandMatch read_version(const CommandWords& words, const std::string& app_version) {
  // "version" inside a longer clause needs an asking word beside it; alone it is accepted by the
  // test below.
  const bool asks = has_word(words, {"version"}) && has_word(words, {"which", "what", "show", "tell"});
  if (!asks && clause_text(words) != "version") return NoMatch{};
  return say_only("This is VELKOR " + app_version + ".");
}

CommandMatch read_screenshot(const CommandWords& words, CommandReaderState& context, const ReaderServices& services) {
  // The first group means a screenshot by itself. Words such as "image" or "picture" are common in
  // other requests and need a taking verb in the same clause.
  const bool trigger = has_word(words, {"capture", "snapshot", "screenshot", "screengrab", "screenshots"}) ||
                       (has_word(words, {"png", "shot", "photo", "image", "picture"}) &&
                        has_word(words, {"get", "take", "save", "grab", "make"}));
  if (!trigger) return NoMatch{};

  std::optional<std::size_t> file_at;
  for (std::size_t i = 0; i < words.size() && !file_at; ++i)
    if (words[i].lower.size() > 3 && words[i].lower.ends_with(".png")) file_at = i;

  // The file name is no part of the region phrase: "screenshot figs.png" shows the whole window.
  CommandWords phrase;
  // An unset file_at differs from every index, so without a file name the whole span is kept.
  if (const auto span = region_phrase_span(words))
    for (std::size_t i = span->first; i < span->second; ++i)
      if (i != file_at) phrase.push_back(words[i]);
  // For the whole window region stays unset, and the steps that resolve and check it are skipped.
  const bool whole = phrase.empty() || has_word(phrase, {"app", "all", "whole", "window", "screen", "everything"});

  std::optional<std::string> region;
  if (!whole) {
    // Figures are tried before keywords, so a phrase that names one figure is not widened to all
    // of them. A reply from this reader is final and ends the command.
    FigureReference named = read_figure_reference(phrase, context, services);
    if (auto* reply = std::get_if<CommandReply>(&named)) return std::move(*reply);
    if (const auto* figure = std::get_if<std::uint64_t>(&named)) {
      // The same figure has two region names: enlarged it is "enlarged_figure", otherwise its
      // number is used, as in "figure:3".
      region = context.enlarged_figure == *figure ? std::string("enlarged_figure") : "figure:" + std::to_string(*figure);
    } else if (context.enlarged_figure && names_only_by_pointer(phrase)) {
      region = "enlarged_figure";
    } else {
      std::string keyword = keyword_region(phrase, context);
      if (keyword.empty())
        return CommandReply{"no part of the window is called \"" + join_token_texts(phrase) +
                            "\"; a picture can show the window, the answer, the inputs, the figures, one figure or "
                            "the explanation"};
      region = std::move(keyword);
    }
    // The list of regions is consulted only when it has entries and the page is not marked as
    // changed. In the other cases the region passes into the action unchecked.
    const bool trusted = !context.page_changed && !context.regions.empty();
    if (trusted && std::find(context.regions.begin(), context.regions.end(), *region) == context.regions.end())
      return CommandReply{"the " + replaced(*region, "_:", ' ') + " is not on screen now"};
  }
  // The typed form keeps the capitals of a given file name. Without one the name is made from the
  // region, so "figure:3" gives "screenshot-figure-3.png". This must happen before region is moved
  // into the action.
  std::string file = file_at ? words[*file_at].typed
                             : region ? "screenshot-" + replaced(*region, ":_", '-') + ".png" : "screenshot.png";
  return plan_of(act::Screenshot{std::move(file), std::move(region)});
}

CommandMatch read_copy(const CommandWords& words, const std::string& view) {
  if (!has_word(words, {"copy"})) return NoMatch{};
  // The view alone decides; other words beside "copy" are not looked at.
  if (view == "capability") return plan_of(act::CopyAnswer{});
  return CommandReply{"there is no answer to copy (open a capability first)"};
}

CommandMatch read_close(const CommandWords& words, const CommandReaderState& context) {
  const std::string text = clause_text(words);
  // Phrases that name the banner come first and are settled here, so they never close an enlarged
  // figure or the About box instead.
  if (is_one_of(text, {"hide the banner", "close the banner", "hide the reading", "close the reading",
                       "close the message", "close the question", "dismiss the banner", "dismiss the message"})) {
    if (context.reading_shown) return plan_of(act::CloseReading{});
    return CommandReply{"no question's banner is on screen"};
  }
  if (!is_one_of(text, {"esc", "done", "back", "close", "escape", "dismiss", "go back", "close it", "close this",
                        "close that", "dismiss it", "never mind", "normal size", "close about", "back to normal",
                        "shrink it back", "make it normal", "close the plot", "exit fullscreen", "close the popup",
                        "close the image", "close the graph", "close the figure", "exit full screen",
                        "close the picture", "leave full screen", "close the about box", "close the enlarged figure"}))
    return NoMatch{};
  // Whatever lies over the page goes first: "back" with a figure enlarged closes the figure and
  // leaves the page as it is.
  if (context.enlarged_figure || context.about_open) return plan_of(act::Close{});
  if (text == "back" || text == "go back") {
    // Going back climbs one level, from a capability to its model and from a model to the home
    // page. On a single-model program the model's page is already the top, so it gets the reply
    // below instead of a useless trip home.
    if (context.view == "model" && !is_home_model_page(context)) return plan_of(act::Home{});
    if (context.view == "capability" && context.model) return plan_of(act::Open{*context.model, std::nullopt});
    return say_only("This is the home page already.");
  }
  // Reached only by the closing words, since "back" and "go back" have returned above; going back
  // therefore leaves the banner open.
  if (context.reading_shown) return plan_of(act::CloseReading{});
  return CommandReply{"nothing to close: no figure is enlarged and the About box is not open"};
}

}  // namespace velkor
