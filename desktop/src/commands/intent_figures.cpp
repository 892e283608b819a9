// Figure commands, figure references by position or title, and the figure titles of an edited
// page.
#include "intent_figures.h"

#include <algorithm>

#include "action_numbers.h"
#include "engine.h"
#include "figures_pipeline.h"
#include "intent_inputs.h"
#include "intent_open.h"
#include "intent_text.h"
#include "intent_view.h"
#include "json.h"
#include "model_data.h"
#include "model_lookup.h"
#include "panic.h"
#include "subject.h"
#include "text.h"

namespace velkor {

namespace {

// Turns a typed clause about figures into a planned action, a reply for the user, or no match so
// that another reader may try. read_figure_command settles next and previous first, then enlarging
// and showing, and asks read_figure_reference which figure is meant: a position first, then words
// of a title. Figures count from 1 and follow the order of the titles in the context. An earlier
// part of a command may have changed the inputs, so ensure_figure_titles has to run before the
// titles or their count are used. It clears the context's edited flag and gets new titles through
// figure_titles_at.
constexpr std::string_view kModelId = "thermofluids";

bool is_reference_noun(std::string_view word) {
  return is_one_of(word, {"plot", "graph", "chart", "image", "figure", "figures", "diagram", "picture", "drawing"});
}

// Narrower than is_reference_noun: only after these nouns does read_figure_reference take the next
// word as a figure number.
bool is_number_noun(std::string_view word) { return is_one_of(word, {"plot", "graph", "chart", "figure"}); }

// Words that say what to do with a figure, never what it shows.
bool is_command_word(std::string_view word) {
  return is_one_of(word, {"figure", "figures", "graph",    "plot",   "chart",    "diagram", "picture", "image",
                          "drawing", "show",   "me",       "bigger", "larger",   "enlarge", "zoom",    "into",
                          "full",   "screen",  "fullscreen", "make", "view",     "open",    "see",     "blow",
                          "up",     "expand",  "maximize", "magnify", "take",    "screenshot", "big",  "large",
                          "please", "let",     "look",     "closer", "close",    "at",      "the",     "a",
                          "of",     "on",      "in",       "enlarged", "display", "versus", "vs"});
}

// Turns a position into a reference or a refusal. With no figures at all every number is refused,
// so callers refresh the titles before they count them.
FigureReference figure_in_range(std::uint64_t n, std::size_t count) {
  if (n >= 1 && n <= count) return n;
  return CommandReply{"there are " + std::to_string(count) + " figures, not " + std::to_string(n)};
}

// The stems of the runs of letters and digits of a title.
std::vector<std::string> title_stems(std::string_view title) { return text_words(title); }

// The entries are compared with stems from text_words, so they are cut forms such as "pictur". A
// new noun has to be listed as word_stem returns it.
bool is_figure_noun_stem(std::string_view stem) {
  return is_one_of(stem, {"plot", "graph", "chart", "image", "figure", "pictur", "diagra", "drawin"});
}

// Single words and phrases are tested apart because "blow", "close" or "full" alone do not ask for
// a larger figure.
bool asks_to_enlarge(const CommandWords& words) {
  return has_word(words, {"big", "zoom", "large", "bigger", "larger", "expand", "closer", "enlarge", "magnify",
                          "maximize", "fullscreen"}) ||
         find_phrase(words, "full screen") || find_phrase(words, "blow up") || find_phrase(words, "close up");
}

// A title fits when it holds every wanted stem, and the fitting title with the fewest stems wins.
// If "moody" fits titles of two and five stems, the first is taken; if both have two, the user
// gets a reply.
FigureReference figure_by_title(const CommandWords& words, const CommandReaderState& context) {
  std::vector<std::string> wanted;
  for (const CommandWord& word : words) {
    // content_words is called with one word to borrow its two tests: not a filler, and at least
    // one letter or digit.
    if (is_command_word(word.lower) || content_words({word}).empty()) continue;
    std::string stem = word_stem(word.lower);
    if (!stem.empty()) wanted.push_back(std::move(stem));
  }
  // Needed before the search: all_of over an empty list is true, so every title would fit.
  if (wanted.empty()) return std::monostate{};
  struct Candidate {
    std::uint64_t figure;
    std::size_t stems;
  };
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < context.figure_titles.size(); ++i) {
    const std::vector<std::string> stems = title_stems(context.figure_titles[i]);
    const bool all = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& stem) {
      return std::find(stems.begin(), stems.end(), stem) != stems.end();
    });
    if (all) candidates.push_back({i + 1, stems.size()});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.stems < b.stems; });
  if (candidates.empty()) return std::monostate{};
  // After the sort it is enough to compare the first two: a strictly shorter first title is the
  // only shortest one.
  if (candidates.size() == 1 || candidates[0].stems < candidates[1].stems) return candidates[0].figure;
  return CommandReply{"more than one figure fits: " + tq::text::join(context.figure_titles, "; ")};
}

// What a solve request carries for one field: the value with its unit, as typed on the page.
tq::json::Value request_input(const std::string& value, const std::string& unit) {
  // "5" with unit "mm" becomes "5 mm"; without a unit the trimmed value goes alone, with no
  // trailing blank.
  const std::string trimmed(tq::text::trim(value));
  return tq::json::Value(unit.empty() ? trimmed : trimmed + " " + unit);
}

}  // namespace

// Accepts the plurals on top of the reference nouns, and an enlarging word even when no noun is
// there.
bool speaks_of_figure(const CommandWords& words) {
  const bool noun = std::any_of(words.begin(), words.end(), [](const CommandWord& w) {
    return is_reference_noun(w.lower) || is_one_of(w.lower, {"plots", "graphs", "charts", "diagrams"});
  });
  return noun || asks_to_enlarge(words);
}

// Nouns are tested twice because a joined word such as "moody-chart" passes the whole-word test
// and still yields the stem "chart" when split.
std::vector<std::string> figure_title_stems(const CommandWords& words) {
  std::vector<std::string> stems;
  for (const CommandWord& word : words) {
    if (is_command_word(word.lower) || content_words({word}).empty()) continue;
    // Split as titles are: "T-s" is the two stems "t" and "s".
    for (std::string& stem : text_words(word.lower))
      if (!is_figure_noun_stem(stem)) stems.push_back(std::move(stem));
  }
  return stems;
}

// With no stems any title counts as holding them, so the result then only says whether there is a
// title. With no titles it is false.
bool some_title_holds(const std::vector<std::string>& titles, const std::vector<std::string>& stems) {
  return std::any_of(titles.begin(), titles.end(), [&](const std::string& title) {
    const std::vector<std::string> held = title_stems(title);
    return std::all_of(stems.begin(), stems.end(), [&](const std::string& stem) {
      return std::find(held.begin(), held.end(), stem) != held.end();
    });
  });
}

std::optional<std::vector<std::string>> figure_titles_at(std::string_view model_id, std::string_view capability_key,
                                                         const std::vector<CommandInputField>& inputs,
                                                         const ReaderServices& services) {
  try {
    // A service that is set replaces the engine entirely; its panics are caught below just the
    // same.
    if (services.figure_titles) return services.figure_titles(model_id, capability_key, inputs);
    return engine_figure_titles(model_id, capability_key, inputs);
  } catch (const tq::Panic& failure) {
    if (services.log)
      services.log("typed command: the figures of " + std::string(capability_key) +
                   " could not be computed: " + failure.what());
    // No value means the titles are unknown. An empty list is a different result: the computation
    // ran and gave no figures.
    return std::nullopt;
  }
}

bool has_pointer_word(const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(), [](const std::string& w) { return is_one_of(w, {"this", "that", "it"}); });
}

// Solves the capability at the inputs on screen, then asks for the figures of the same request. It
// starts from the capability's stored setup, so an input that is not on screen keeps the value it
// has there.
std::optional<std::vector<std::string>> engine_figure_titles(std::string_view model_id, std::string_view capability_key,
                                                             const std::vector<CommandInputField>& inputs) {
  if (model_id != kModelId) return std::nullopt;
  std::optional<CapabilitySetup> setup = find_capability_data(capability_key);
  if (!setup) return std::nullopt;
  // The page's values replace the worked example's, symbol by symbol.
  for (InputField& field : setup->inputs) {
    const auto shown = std::find_if(inputs.begin(), inputs.end(),
                                    [&](const CommandInputField& input) { return input.symbol == field.symbol; });
    if (shown == inputs.end()) continue;
    field.value = shown->value;
    // The unit is replaced only along with a shown unit, so that value and unit stay a pair.
    if (shown->has_unit) field.unit = shown->unit;
  }
  tq::json::Object given;
  for (const InputField& field : setup->inputs) {
    // The target is the quantity to solve for. It travels under "target" below and must not also
    // be given as an input.
    if (setup->target && field.symbol == *setup->target) continue;
    if (tq::text::trim(field.value).empty()) continue;
    // Only a number with a real SI unit carries its unit; for a dimensionless one ("1") or another
    // type the bare text is sent.
    const bool with_unit = field.type == "number" && !field.si_unit.empty() && field.si_unit != "1";
    given.insert(field.symbol, request_input(field.value, with_unit ? field.unit : std::string()));
  }
  tq::json::Object request;
  request.insert("key", tq::json::Value(std::string(capability_key)));
  request.insert("inputs", tq::json::Value(std::move(given)));
  if (setup->target) request.insert("target", tq::json::Value(*setup->target));
  // Both engine calls below get this same text, so the titles belong to the solution that was
  // checked.
  const std::string request_text = tq::json::write(tq::json::Value(std::move(request)));

  // The first built-in model is used without looking at its id, so it has to stay the one that
  // kModelId names.
  const tq::SubjectModel& model = built_in_models()[0].subject_model();
  const tq::json::ParseResult answer = tq::json::parse(tq::solve_json(model, request_text));
  const tq::json::Value* outcome = answer.ok() ? answer.value->get("outcome") : nullptr;
  // Every outcome but SOLVED ends without titles, and ensure_figure_titles then leaves the old
  // ones in place.
  if (!outcome || snapshot_value_text(outcome) != "SOLVED") return std::nullopt;

  std::vector<std::string> titles;
  const tq::json::ParseResult figures = tq::json::parse(tq::figures_for_request(model, request_text));
  // Titles are added in the order of the array, one for each element, so that position k in the
  // list stays figure k + 1. An answer that is not an array leaves the list empty.
  if (figures.ok() && figures.value->is_array())
    for (const tq::json::Value& figure : *figures.value->as_array()) titles.push_back(snapshot_value_text(figure.get("title")));
  return titles;
}

void ensure_figure_titles(CommandReaderState& context, const ReaderServices& services) {
  if (!context.edited) return;
  // Cleared first: a failed computation is not tried again within the same command.
  context.edited = false;
  if (!context.capability_path) return;
  const std::string& path = *context.capability_path;
  // The path is the model id, a slash and the capability key; only the first slash splits it, so a
  // later one would stay in the key.
  const std::size_t slash = path.find('/');
  if (slash == std::string::npos) return;
  const std::string model = path.substr(0, slash);
  const std::string key = path.substr(slash + 1);
  if (model != kModelId) return;
  if (std::optional<std::vector<std::string>> titles = figure_titles_at(model, key, context.inputs, services))
    context.figure_titles = std::move(*titles);
}

// Tries an ordinal, then a number right after a figure noun, then the title. A number out of range
// ends in a reply and does not fall through to the titles.
FigureReference read_figure_reference(const CommandWords& words, CommandReaderState& context,
                                      const ReaderServices& services) {
  const bool noun = std::any_of(words.begin(), words.end(), [](const CommandWord& w) { return is_reference_noun(w.lower); });
  if (noun) {
    // Must come before the count is taken, since the range check below would otherwise use the
    // figures from before the edit.
    ensure_figure_titles(context, services);
    const std::size_t count = context.figure_titles.size();
    if (const std::optional<std::uint64_t> n = read_ordinal(words, count)) return figure_in_range(*n, count);
    const auto number_noun =
        std::find_if(words.begin(), words.end(), [](const CommandWord& w) { return is_number_noun(w.lower); });
    // The noun may be the last word, so the word after it is read only once it is known to exist.
    if (number_noun != words.end() && number_noun + 1 != words.end())
      if (const std::optional<std::uint64_t> n = read_whole_number((number_noun + 1)->lower))
        return figure_in_range(*n, count);
  }
  // This serves clauses without a figure noun; after the branch above the edited flag is already
  // clear and the call returns at once.
  if (!context.figure_titles.empty() || context.edited) ensure_figure_titles(context, services);
  return figure_by_title(words, context);
}

CommandMatch read_figure_command(const CommandWords& words, CommandReaderState& context, const ReaderServices& services) {
  const bool next = has_word(words, {"next", "forward", "following"});
  const bool previous = has_word(words, {"prev", "back", "before", "earlier", "previous", "preceding"});
  const bool noun = has_word(words, {"one", "plot", "graph", "chart", "image", "figure", "picture", "diagram"});
  const bool not_figure = has_word(words, {"home", "page", "reading", "result"});
  // Exactly one direction must be named. Without a noun only one or two words count, such as
  // "next" or "go back", and "next page" or "previous result" is left to other readers.
  if (next != previous && (noun || words.size() < 3) && !not_figure) {
    ensure_figure_titles(context, services);
    if (context.figure_titles.empty()) return CommandReply{"there is no figure on screen"};
    if (next) return plan_of(act::NextFigure{});
    return plan_of(act::PreviousFigure{});
  }

  const bool enlarge = asks_to_enlarge(words);
  const bool plural = mentions_figures(words);
  const bool show = has_word(words, {"go", "see", "show", "open", "view", "look", "display"});
  // A show word needs a figure noun, a plural or an enlarging word beside it. Without a show word,
  // a noun needs an ordinal, as in "second plot"; the 99 there only helps to detect one, and the
  // true range is checked in read_figure_reference.
  if (show) {
    if (!enlarge && !noun && !plural) return NoMatch{};
  } else if (!enlarge && !(noun && read_ordinal(words, 99))) {
    return NoMatch{};
  }
  // "bigger font" or "maximize the window" holds an enlarging word but speaks of something other
  // than a figure.
  if (has_word(words, {"font", "text", "window"})) return NoMatch{};

  FigureReference named = read_figure_reference(words, context, services);
  if (auto* reply = std::get_if<CommandReply>(&named)) return std::move(*reply);
  const std::uint64_t* figure = std::get_if<std::uint64_t>(&named);
  // "open the Moody chart" where no figure on screen is the Moody chart: a capability that draws
  // it is meant, which opening finds.
  if (show && !enlarge && !figure && !figure_title_stems(words).empty()) return NoMatch{};
  // Outside a capability, a clause that clearly means a figure gets an explanation; a vaguer one
  // goes on to the other readers.
  if (context.view != "capability") {
    if (figure || noun) return CommandReply{"there is no figure on screen (open a capability first)"};
    return NoMatch{};
  }
  if (context.figure_titles.empty()) {
    if (enlarge || noun) return CommandReply{"there is no figure on screen now (the answer has none)"};
    return NoMatch{};
  }
  std::uint64_t which = 1;
  if (figure) {
    which = *figure;
  } else if (noun || (enlarge && (words.size() < 4 || has_pointer_word(lower_forms(words))))) {
    // No figure was named, so the one already enlarged is meant, else the current one, else the
    // first. With none enlarged and figure 2 current, "enlarge it" gives 2.
    which = context.enlarged_figure.value_or(context.current_figure.value_or(1));
  } else {
    if (plural) return plan_of(act::Tab{PageTab::figures});
    // Longer clauses with an enlarging word but no figure end here: "make the diameter a lot
    // bigger" has six words and no pointer word, so it stays free to be read as a change of an
    // input.
    return NoMatch{};
  }
  if (!enlarge && context.one_at_a_time) return plan_of(act::Figure{which});
  // Kept in the context so that a later "it" read with the same context finds this figure.
  context.enlarged_figure = which;
  return plan_of(act::Enlarge{which});
}

}  // namespace velkor
