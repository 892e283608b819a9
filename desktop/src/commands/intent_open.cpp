// Search, choose and open matchers of the typed command reader.
#include "intent_open.h"

#include <algorithm>
#include <array>

#include "action_numbers.h"
#include "intent_figures.h"
#include "intent_text.h"
#include "model_data.h"
#include "model_lookup.h"
#include "text.h"

namespace velkor {

namespace {

constexpr std::array<std::string_view, 18> kSearchLeads = {
    "search for",   "search",    "look for",  "look up",   "lookup",   "find me",
    "search the app for", "is there", "are there", "where is", "where are", "show me capabilities for",
    "show me capabilities about", "find capabilities for", "find capabilities about", "capabilities for",
    "capabilities about", "find"};

constexpr std::array<std::string_view, 17> kOpenLeads = {
    "open up", "open",        "go to",     "take me to", "show me", "show",    "bring up", "load",   "launch",
    "navigate to", "switch to", "i want", "jump to",    "start",   "use",     "pull up",  "display"};

// Skipped only in the run directly after the lead phrase; the same words further on stay in the
// query. "search for the flow on a plate" searches "flow on a plate".
bool is_search_filler(std::string_view word) {
  return is_one_of(word, {"a", "an", "on", "to", "the", "for", "any", "some", "with", "about", "stuff", "things",
                          "related", "anything", "something", "capability", "capabilities"});
}

// Unlike the search fillers, these are dropped wherever they stand after the lead: "open the pipe
// flow calculator page" leaves "pipe flow". A command made up of nothing else leaves no query, and
// read_open declines it.
bool is_open_noise(std::string_view word) {
  return is_one_of(word, {"capability", "calculator", "page", "one", "model", "tool", "app", "screen", "please",
                          "section", "topic"});
}

// A number after an optional run of "#", itself with an optional "+": digits that fit 64 bits.
std::optional<std::uint64_t> ordinal_number(std::string_view text) {
  while (text.starts_with('#')) text.remove_prefix(1);
  return read_whole_number(text);
}

// Exact match on the lower-case word, up to ten; "11th" gives none. "last" and "bottom" are absent
// because their value depends on the list length, which read_ordinal knows.
std::optional<std::uint64_t> ordinal_word(std::string_view word) {
  static constexpr std::pair<std::string_view, std::uint64_t> kWords[] = {
      {"first", 1},  {"1st", 1},    {"top", 1},    {"second", 2},  {"2nd", 2},   {"third", 3},  {"3rd", 3},
      {"fourth", 4}, {"4th", 4},    {"fifth", 5},  {"5th", 5},     {"sixth", 6}, {"6th", 6},    {"seventh", 7},
      {"7th", 7},    {"eighth", 8}, {"8th", 8},    {"ninth", 9},   {"9th", 9},   {"tenth", 10}, {"10th", 10}};
  for (const auto& [text, value] : kWords)
    if (text == word) return value;
  return std::nullopt;
}

// These verbs mark a choice on their own, without a noun such as "result", and only after them
// does chosen_position accept a bare number.
bool is_strong_choosing_verb(std::string_view word) { return is_one_of(word, {"pick", "choose", "select"}); }

// The position a choosing command names: an ordinal, or a bare number right after the verb
// ("choose 1", as the reply to several matching capabilities tells people to say).
std::optional<std::uint64_t> chosen_position(const CommandWords& words, std::uint64_t count) {
  // An ordinal anywhere in the clause wins over a number after the verb, so "choose 3 or the
  // first" gives 1.
  if (const std::optional<std::uint64_t> n = read_ordinal(words, count)) return n;
  // Only the word right after the first such verb is tried: "choose 2" gives 2, while "choose the
  // 2" ends here with none. The result is not range-checked.
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (is_strong_choosing_verb(words[i].lower)) return read_whole_number(words[i + 1].lower);
  return std::nullopt;
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
  return tq::text::join(items, separator);
}

// Suggestions in `closest` take precedence over `other_readings`, and the position counts within
// the chosen list alone. It answers with a plan or a reply, never NoMatch, so no later reader sees
// a clause that arrives here.
CommandMatch choose_reading(const CommandWords& words, const CommandReaderState& context) {
  const std::vector<std::string>& list = context.closest.empty() ? context.other_readings : context.closest;
  const std::uint64_t count = list.size();
  if (count == 0) return CommandReply{"no other reading is on screen (ask a question first)"};
  std::optional<std::uint64_t> n = chosen_position(words, count);
  if (!n) {
    // "use the other reading" names no position, so it means the first in the list. Without such a
    // word the choice is open and the reply lists the readings.
    if (!has_word(words, {"next", "other", "another", "alternative"}))
      return CommandReply{"which reading: " + joined(list, "; ")};
    n = 1;
  }
  // Positions count from 1 and are passed on that way. A typed 0 gets past the readers and is
  // turned down here, as is 4 out of 3.
  if (*n >= 1 && *n <= count) return plan_of(act::Reading{*n});
  return CommandReply{"there are " + std::to_string(count) + " other readings, not " + std::to_string(*n)};
}

// The stems of the runs of letters and digits of a text (Unicode classes).
std::vector<std::string> run_stems(std::string_view text) {
  std::vector<std::string> stems;
  std::string run;
  const auto flush = [&] {
    std::string stem = word_stem(run);
    if (!stem.empty()) stems.push_back(std::move(stem));
    run.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    // next_code_point advances `i`, which is why the loop has no increment; `at` keeps the start
    // so that all bytes of a multi-byte letter are copied.
    const std::size_t at = i;
    const char32_t c = tq::text::next_code_point(text, i);
    if (tq::text::is_alphanumeric(c)) run.append(text.substr(at, i - at));
    else flush();
  }
  // Text that ends in a letter or digit has no separator after it, so its last run is stored here.
  flush();
  return stems;
}

// The query as the topic index's names are compared with it: lower case, "-" and "_" as blanks.
std::string model_name_form(std::string_view text) {
  // Both sides of a comparison must go through this function. Each sign becomes one blank, so
  // "Heat-Transfer" equals "heat_transfer".
  std::string form = tq::text::to_lower(text);
  std::replace(form.begin(), form.end(), '-', ' ');
  std::replace(form.begin(), form.end(), '_', ' ');
  return form;
}

}  // namespace

// Scans left to right and returns the first word that yields a position. "last" in a list of 7
// gives 7; with a count of 0 it ends the scan with none, even if a number follows.
std::optional<std::uint64_t> read_ordinal(const CommandWords& words, std::uint64_t count) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i].lower;
    if (const std::optional<std::uint64_t> value = ordinal_word(word)) return value;
    if (word == "last" || word == "bottom") {
      if (count == 0) return std::nullopt;
      return count;
    }
    // A marker word counts only with a number right behind it ("result 3", "figure #2"); otherwise
    // the scan goes on, so "option" in plain prose does no harm.
    if (i + 1 < words.size() &&
        is_one_of(word, {"#", "no", "hit", "match", "number", "result", "option", "figure", "reading", "suggestion"}))
      if (const std::optional<std::uint64_t> value = ordinal_number(words[i + 1].lower)) return value;
    // Handles a sign attached to its number, as in "#4". A lone "#" is too short for this and
    // relies on the next word above.
    if (word.size() >= 2 && word[0] == '#')
      if (const std::optional<std::uint64_t> value = ordinal_number(std::string_view(word).substr(1))) return value;
  }
  return std::nullopt;
}

CommandMatch read_search(const CommandWords& words) {
  const std::optional<std::size_t> lead = lead_phrase_length(words, kSearchLeads);
  if (!lead) return NoMatch{};
  // A bare "find" is left to solve-for and the engine.
  if (words[0].lower == "find" && *lead == 1) return NoMatch{};
  // "is there anything on heat transfer" has a two-word lead, then skips "anything" and "on",
  // leaving "heat transfer". If only fillers follow, the result is still a search, with an empty
  // text.
  std::size_t first = *lead;
  while (first < words.size() && is_search_filler(words[first].lower)) ++first;
  std::vector<std::string> texts;
  for (std::size_t i = first; i < words.size(); ++i) texts.push_back(words[i].typed);
  return plan_of(act::Search{joined(texts, " ")});
}

CommandMatch read_choose(const CommandWords& words, const CommandReaderState& context) {
  // These words are tested before anything about search results, so "choose the second suggestion"
  // goes to the readings even while results are on screen, and no verb is required.
  const bool reading =
      has_word(words, {"reading", "closest", "readings", "suggestion", "alternative", "interpretation"});
  const bool result = has_word(words, {"hit", "one", "match", "entry", "result", "option", "results", "capability"});
  const bool verb = has_word(words, {"go", "use", "try", "pick", "open", "take", "show", "click", "choose", "select"});
  if (reading) return choose_reading(words, context);
  const bool strong_verb =
      std::any_of(words.begin(), words.end(), [](const CommandWord& w) { return is_strong_choosing_verb(w.lower); });
  // An everyday verb needs a result noun beside it: "open the second one" passes, "open the second
  // chart" does not. "choose", "pick" or "select" suffices alone.
  if (!(verb && result) && !strong_verb) return NoMatch{};

  const std::uint64_t results = context.search_results.size();
  if (results == 0) {
    // With no results on screen, "choose 2" refers to the suggestions instead, if there are some.
    if (!context.closest.empty()) return choose_reading(words, context);
    // Only an explicit mention of results earns a reply; other wording, such as "open the fin
    // one", is declined so that another reader can take it.
    if (has_word(words, {"results", "result"})) return CommandReply{"there are no search results (search first)"};
    return NoMatch{};
  }
  const std::optional<std::uint64_t> n = chosen_position(words, results);
  if (!n) return NoMatch{};
  if (*n >= 1 && *n <= results) return plan_of(act::Choose{*n});
  return CommandReply{"there are " + std::to_string(results) + " search results, not " + std::to_string(*n)};
}

// Tries the surest evidence first: an exact topic name, then a named figure, then search rows
// filtered by shared stems and by the later clauses. It opens a row only when one stands out, and
// otherwise shows the search with a reply.
CommandMatch read_open(const CommandWords& words, const LaterClauses& later, const ReaderServices& services) {
  const std::optional<std::size_t> lead = lead_phrase_length(words, kOpenLeads);
  if (!lead) return NoMatch{};
  std::size_t first = *lead;
  while (first < words.size() && is_one_of(words[first].lower, {"a", "an", "up", "my", "the"})) ++first;
  CommandWords rest;
  for (std::size_t i = first; i < words.size(); ++i)
    if (!is_open_noise(words[i].lower)) rest.push_back(words[i]);
  if (rest.empty()) return NoMatch{};

  std::vector<std::string> typed;
  for (const CommandWord& word : rest) typed.push_back(word.typed);
  const std::string query = joined(typed, " ");

  const std::string query_form = model_name_form(query);
  // Compares the whole query, not parts of it, and opens the topic with no capability key. It runs
  // before the zoom words are checked, so a topic whose name contains "larger" can still be
  // opened.
  for (const IndexModel& model : topic_index())
    if (model_name_form(model.display) == query_form || model_name_form(model.id) == query_form)
      return plan_of(act::Open{model.id, std::nullopt});

  // Looks at the full command rather than `rest`; "show the chart bigger" concerns the size of
  // something and is not a request to open a page.
  if (has_word(words, {"zoom", "bigger", "larger", "smaller", "enlarged", "fullscreen"})) return NoMatch{};

  std::vector<std::string> query_stems;
  // Splits words at hyphens because run_stems splits row texts there too. Left whole,
  // "heat-transfer" would be one stem that matches neither "heat" nor "transfer".
  for (const CommandWord& word : rest) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t dash = word.lower.find('-', start);
      std::string stem = word_stem(std::string_view(word.lower).substr(start, dash == std::string::npos ? dash : dash - start));
      if (!stem.empty()) query_stems.push_back(std::move(stem));
      if (dash == std::string::npos) break;
      start = dash + 1;
    }
  }

  // `all`, `kept` and `rows` hold pointers into this vector, so it must stay unchanged until the
  // function returns.
  const std::vector<CommandSearchRow> found = search_rows(services, query, 12);
  std::vector<std::vector<std::string>> figures = figures_named(later.clauses);

  // "open the Moody chart": the capability that draws the figure, whatever its name says.
  if (speaks_of_figure(rest)) {
    // Comes before the stem test below, which would drop a capability whose name shares nothing
    // with the figure's title. `wanted` is a copy, so if no row draws the figure, the later choice
    // uses only the figures from the later clauses.
    if (std::vector<std::string> stems = figure_title_stems(rest); !stems.empty()) {
      std::vector<const CommandSearchRow*> all;
      for (const CommandSearchRow& row : found) all.push_back(&row);
      std::vector<std::vector<std::string>> wanted = figures;
      wanted.push_back(std::move(stems));
      if (const CommandSearchRow* row = first_row_drawing(rows_for_later_clauses(all, later), wanted, services))
        return plan_of(act::Open{row->model_id, row->key});
    }
  }

  // A row stays when it holds at least two thirds of the query's stems.
  std::vector<const CommandSearchRow*> kept;
  for (const CommandSearchRow& row : found) {
    const std::vector<std::string> row_stems = run_stems(row.name + " " + row.key + " " + row.topic + " " + row.model_name);
    const std::size_t hits = static_cast<std::size_t>(
        std::count_if(query_stems.begin(), query_stems.end(), [&](const std::string& stem) {
          // Stems must be equal; a shared beginning does not count.
          return std::find(row_stems.begin(), row_stems.end(), stem) != row_stems.end();
        }));
    // Whole-number form of hits / stems >= 2/3. Three stems need two hits (6 >= 6), two need both
    // (one gives 3 < 4), and four need three. With no stems at all, 0 >= 0 keeps every row.
    if (3 * hits >= 2 * query_stems.size()) kept.push_back(&row);
  }
  if (kept.empty()) return CommandReply{"no capability matches \"" + query + "\" (try search)"};

  // Rows whose page lacks what the rest of the command uses are dropped, unless every row lacks it.
  const std::vector<const CommandSearchRow*> rows = rows_for_later_clauses(kept, later);
  if (rows.size() > 1)
    if (const CommandSearchRow* row = first_row_drawing(rows, figures, services))
      return plan_of(act::Open{row->model_id, row->key});

  // Only the first two rows are compared, so their order matters. Scores 1.0 and 0.7 open the
  // first (0.8 > 0.7); 1.0 and 0.85 do not. The size test comes first because a single row has no
  // rows[1].
  const bool clear_lead = rows.size() == 1 || rows[0]->score * 0.8f > rows[1]->score;
  // When the later clauses ruled out at least one row, the first one left is opened even if its
  // score is close to the next.
  const bool narrowed = rows.size() < kept.size();
  if (clear_lead || narrowed) return plan_of(act::Open{rows[0]->model_id, rows[0]->key});

  std::vector<std::string> names;
  // Names at most four rows in the reply; the search in the same plan runs the full query.
  for (std::size_t i = 0; i < rows.size() && i < 4; ++i) names.push_back(rows[i]->name);
  return CommandPlan{{act::Search{query}},
                     "Several capabilities match \"" + query + "\": " + joined(names, "; ") +
                         ". The search shows them; say \"choose 1\" (or another number)."};
}

}  // namespace velkor
