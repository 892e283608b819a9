// Input matching and the values of set actions.
#include "intent_inputs.h"

#include <algorithm>
#include <cctype>

#include "intent_text.h"
#include "text.h"

namespace velkor {

namespace {

// Compares the words of a command with the names on screen and prepares the value that a set
// action carries. Words typed by the user and the meanings of inputs and answer rows are both cut
// down to stems, so that they can be compared one by one. match_input lets a symbol decide first
// and falls back on the words of the meaning. input_value_from_number then fits a number and its
// unit to the input found. Inputs and rows are returned as pointers into the caller's lists, which
// must stay unchanged while the results are in use.
bool is_filler_word(std::string_view word) {
  return is_one_of(word, {"the",   "a",     "an",     "of",      "for",   "to",       "my",   "this",  "that", "its",
                          "it's",  "please", "value", "me",      "on",    "in",       "at",   "is",    "be",   "and",
                          "now",   "input", "field",  "box",     "number", "parameter", "setting", "so", "with", "by",
                          "some",  "just",  "again",  "there",   "here",  "your",     "one"});
}

// ASCII goes through isalnum, which must not be given larger values. Above it, letters count from
// U+00AA and numerals from U+00B2, so "²" belongs to a word and "°" does not.
bool is_word_character(char32_t c) {
  if (c < 0x80) return std::isalnum(static_cast<int>(c)) != 0;
  return (c >= 0xAA && tq::text::is_alphabetic(c)) || (c >= 0xB2 && tq::text::is_numeric(c));
}

bool holds_word_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (is_word_character(tq::text::next_code_point(text, i))) return true;
  return false;
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::size_t code_point_count(std::string_view text) { return tq::text::count_code_points(text); }

// A symbol of one character must match in case, since "T" and "t" can be two inputs. Longer ones
// ignore case, so "t1" names "T1". Characters are counted, not bytes, so "ρ" is one.
bool names_symbol(const CommandWord& word, const std::string& symbol) {
  if (code_point_count(symbol) == 1) return word.typed == symbol;
  return tq::text::to_lower(symbol) == word.lower;
}

std::string refusal_candidates(const std::vector<const CommandInputField*>& candidates) {
  std::vector<std::string> parts;
  for (const CommandInputField* input : candidates) parts.push_back(input->symbol + " (" + input->meaning + ")");
  return tq::text::join(parts, ", ");
}

}  // namespace

// Order and repeated words are kept; signs such as "=" drop out because they hold no letter or
// digit.
std::vector<std::string> content_words(const CommandWords& words) {
  std::vector<std::string> found;
  for (const CommandWord& word : words)
    if (!is_filler_word(word.lower) && holds_word_character(word.lower)) found.push_back(word.lower);
  return found;
}

// The loop runs one step past the last character so that a run reaching the end of the text is
// closed too. "T-s" gives two runs, "T" and "s".
std::vector<std::string> text_words(std::string_view text) {
  std::vector<std::string> found;
  std::size_t run_start = 0;
  bool in_run = false;
  for (std::size_t i = 0; i <= text.size();) {
    // next_code_point moves i forward, so the start of this character is kept as the end of a run
    // that stops here.
    const std::size_t at = i;
    const bool word_char = i < text.size() && is_word_character(tq::text::next_code_point(text, i));
    if (word_char && !in_run) run_start = at, in_run = true;
    if (!word_char && in_run) {
      std::string stem = word_stem(text.substr(run_start, at - run_start));
      if (!stem.empty()) found.push_back(std::move(stem));
      in_run = false;
    }
    // At the end i no longer moves, so the loop has to be left by hand.
    if (at == text.size()) break;
  }
  return found;
}

// Splits at "-" only, unlike text_words, so other signs inside a word stay in its stem.
std::vector<std::string> input_name_stems(const CommandWords& words) {
  std::vector<std::string> stems;
  for (const std::string& word : content_words(words)) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t dash = word.find('-', start);
      std::string stem = word_stem(std::string_view(word).substr(start, dash == std::string::npos ? dash : dash - start));
      if (!stem.empty()) stems.push_back(std::move(stem));
      if (dash == std::string::npos) break;
      start = dash + 1;
    }
  }
  return stems;
}

std::string join_token_texts(const CommandWords& words) {
  std::vector<std::string> texts;
  for (const CommandWord& word : words) texts.push_back(word.typed);
  return tq::text::join(texts, " ");
}

// Returns an input, a refusal, or neither when nothing fits, so callers need to look at both
// fields.
InputLookup match_input(const std::vector<CommandInputField>& inputs, const CommandWords& name) {
  if (inputs.empty() || name.empty()) return {};
  const std::vector<std::string> stems = input_name_stems(name);
  // A symbol decides at once: either the rest of the name agrees with that input, or nothing fits.
  for (const CommandWord& word : name) {
    for (const CommandInputField& input : inputs) {
      if (!names_symbol(word, input.symbol)) continue;
      const std::string symbol_stem = word_stem(input.symbol);
      const std::vector<std::string> meaning = text_words(input.meaning);
      // With h meaning "heat transfer coefficient", "coefficient h" agrees. "diameter h" finds
      // nothing, even if another input is a diameter, because the symbol and the words contradict
      // each other.
      const bool agrees = std::all_of(stems.begin(), stems.end(), [&](const std::string& stem) {
        return stem == symbol_stem || contains(meaning, stem) || stem == "input" || stem == "value";
      });
      return agrees ? InputLookup{&input, std::nullopt} : InputLookup{};
    }
  }
  // A name made only of fillers, such as "the value", would otherwise fit every input.
  if (stems.empty()) return {};
  std::vector<const CommandInputField*> candidates;
  std::vector<const CommandInputField*> exact;
  for (const CommandInputField& input : inputs) {
    const std::vector<std::string> meaning = text_words(input.meaning);
    if (meaning.empty()) continue;
    if (!std::all_of(stems.begin(), stems.end(), [&](const std::string& stem) { return contains(meaning, stem); }))
      continue;
    candidates.push_back(&input);
    // An exact meaning breaks a tie: "diameter" fits both "diameter" and "outer diameter", and the
    // first is taken.
    if (meaning == stems) exact.push_back(&input);
  }
  if (candidates.empty()) return {};
  if (candidates.size() == 1) return {candidates[0], std::nullopt};
  if (exact.size() == 1) return {exact[0], std::nullopt};
  return {nullptr, "\"" + join_token_texts(name) + "\" fits more than one input: " + refusal_candidates(candidates) +
                       "; name it by its symbol"};
}

std::variant<SetValue, std::string> input_value_from_number(const CommandInputField& input,
                                                            const NumberReading& reading) {
  if (!reading.unit) {
    std::optional<std::string> unit;
    // A bare number keeps the unit on screen, so "5" for an input shown in mm is set as 5 mm.
    if (input.has_unit && !input.unit.empty()) unit = input.unit;
    return SetValue{reading.number_text, unit};
  }
  std::string unit = *reading.unit;
  if (unit == "%")
    return input.symbol + " takes a value, not a percentage (say \"increase " + input.symbol + " by 10%\")";
  // A lone "k" or "M" is a prefix. It goes in front of the base unit, not the shown one: for an
  // input in mV, "12 k" becomes 12 kV. The result must itself be in the table, so "kF" is refused.
  if (unit == "k" || unit == "M") {
    const std::optional<UnitBase> base = unit_base_and_factor(input.unit);
    if (!base) return input.symbol + " has no unit to put \"k\" in front of";
    const std::string prefixed = unit + base->base;
    if (!unit_base_and_factor(prefixed)) return prefixed + " is not a unit";
    unit = prefixed;
  }
  if (!input.has_unit && (input.type == "number" || input.type == "integer" || input.type.empty()))
    return input.symbol + " is a pure number: it takes no unit (" + unit + ")";
  // Refuses only when the units are known to differ. A unit that cannot be read passes this test.
  if (relate_units(unit, input.unit).kind == UnitRelation::different)
    return input.symbol + " (" + input.meaning + ") is in " + input.unit + "; " + reading.number_text + " " + unit +
           " is another quantity";
  // Nothing is converted: "5 cm" for an input in mm carries 5 and cm.
  return SetValue{reading.number_text, unit};
}

std::vector<const CommandAnswerValue*> items_with_words(const std::vector<CommandAnswerValue>& rows,
                                                        const std::vector<std::string>& words) {
  std::vector<const CommandAnswerValue*> found;
  // An empty list would match every row, since all_of is then true.
  if (words.empty()) return found;
  for (const CommandAnswerValue& row : rows) {
    const std::vector<std::string> meaning = text_words(row.meaning);
    if (std::all_of(words.begin(), words.end(), [&](const std::string& word) { return contains(meaning, word); }))
      found.push_back(&row);
  }
  return found;
}

// Order and number of words count here, and the given words must already be stems, because the
// row's meaning is stemmed before the comparison.
std::vector<const CommandAnswerValue*> items_with_exact_words(const std::vector<CommandAnswerValue>& rows,
                                                              const std::vector<std::string>& words) {
  std::vector<const CommandAnswerValue*> found;
  for (const CommandAnswerValue& row : rows)
    if (text_words(row.meaning) == words) found.push_back(&row);
  return found;
}

}  // namespace velkor
