// Word stems, numerals, phrases, symbol-like words and snapshot texts of the command reader.
#include "intent_text.h"

#include <algorithm>

#include "intent_numbers.h"
#include "text.h"

namespace velkor {

namespace {

// Cuts, compares and joins words for the matchers of typed commands. Comparisons use a word's
// lower-case form, while the search for symbols needs the text as typed, because capitals count
// there. Stems are built in one place and both sides of a stem comparison pass through it, so
// callers need not prepare either side. Phrases are split at single blanks and matched word for
// word against a clause. No state is kept between calls.
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A digit or two capitals must set the word apart from plain English: "R1" passes by its digit and
// "VCC" by its capitals, while "Set" has one capital and fails.
bool is_symbol_like(const CommandWords& words, std::size_t i) {
  const std::string& typed = words[i].typed;
  if (typed.empty() || typed.size() > 6 || !is_ascii_letter(typed[0])) return false;
  if (!std::all_of(typed.begin(), typed.end(),
                   [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; }))
    return false;
  const bool digit = std::any_of(typed.begin(), typed.end(), is_ascii_digit);
  const auto capitals = std::count_if(typed.begin(), typed.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  if (!digit && !(typed.size() > 1 && capitals >= 2)) return false;
  // A word that is a unit by itself is no symbol. When the unit reader needs further words to
  // complete a unit, used is above 1 and the word still counts.
  const std::optional<UnitWords> unit = read_unit_words(words, i);
  return !(unit && unit->used == 1);
}

}  // namespace

std::string truncate_chars(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  // Each step moves i past a whole code point, so the cut never splits a UTF-8 sequence; a text
  // shorter than n comes back whole.
  for (std::size_t count = 0; count < n && i < text.size(); ++count) tq::text::next_code_point(text, i);
  return std::string(text.substr(0, i));
}

std::string word_stem(std::string_view text) {
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    // begin stays at the first letter or digit and end moves just past the latest one, so marks
    // inside the word survive and only the ends are trimmed.
    if (tq::text::is_alphanumeric(tq::text::next_code_point(text, i))) {
      begin = std::min(begin, at);
      end = i;
    }
  }
  // Without any letter or digit, begin is still the text's size and end is 0, which would make the
  // length below wrap around.
  if (begin >= end) return std::string();
  std::string lower = tq::text::to_lower(text.substr(begin, end - begin));
  // The plural goes before the cut. Cut first, "analysis" would become "analys" and then lose an s
  // that is no plural.
  if (lower.size() > 3 && lower.back() == 's' && lower[lower.size() - 2] != 's') lower.pop_back();
  return truncate_chars(lower, 6);
}

bool is_number_word(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.empty()) return false;
  if (!(is_ascii_digit(text[0]) || text[0] == '.') || text.back() == '.') return false;
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < text.size() && is_ascii_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_ascii_digit(text[i])) ++i, ++digits;
  }
  // ".e5" gets past the first tests but has no digit before its exponent.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < text.size() && is_ascii_digit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  // Anything left over, as in "12abc" or "1.2.3", makes the word no numeral.
  return i == text.size();
}

bool phrase_at(const CommandWords& words, std::size_t at, std::string_view phrase) {
  for (std::size_t start = 0;; ++at) {
    const std::size_t blank = phrase.find(' ', start);
    // The bounds test must come before the word is read. On the last phrase word blank is npos,
    // and substr clamps the oversized count to the rest of the phrase.
    if (at >= words.size() || words[at].lower != phrase.substr(start, blank - start)) return false;
    if (blank == std::string_view::npos) return true;
    start = blank + 1;
  }
}

std::optional<std::size_t> find_phrase(const CommandWords& words, std::string_view phrase) {
  for (std::size_t at = 0; at < words.size(); ++at)
    if (phrase_at(words, at, phrase)) return at;
  return std::nullopt;
}

bool any_same_stem(const std::vector<std::string>& items, std::string_view word) {
  const std::string stem = word_stem(word);
  // Equal stems are a loose match: "calculate" and "calculus" both give "calcul".
  return std::any_of(items.begin(), items.end(), [&](const std::string& item) { return word_stem(item) == stem; });
}

std::vector<std::string> symbol_words(const CommandWords& words) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (is_symbol_like(words, i)) found.push_back(words[i].typed);
  return found;
}

std::string snapshot_value_text(const tq::json::Value* value) {
  if (!value || value->is_null()) return std::string();
  // Strings are taken out first because the JSON writer would put quotes round them.
  if (const std::string* text = value->as_string()) return *text;
  return tq::json::write(*value);
}

std::vector<std::string> lower_forms(const CommandWords& words) {
  std::vector<std::string> forms;
  forms.reserve(words.size());
  for (const CommandWord& word : words) forms.push_back(word.lower);
  return forms;
}

std::string clause_text(const CommandWords& words) {
  std::string text;
  for (const CommandWord& word : words) {
    if (!text.empty()) text += ' ';
    text += word.lower;
  }
  return text;
}

bool has_word(const CommandWords& words, std::initializer_list<std::string_view> list) {
  return std::any_of(words.begin(), words.end(), [&](const CommandWord& word) { return is_one_of(word.lower, list); });
}

std::optional<std::size_t> lead_phrase_length(const CommandWords& words, std::span<const std::string_view> phrases) {
  std::optional<std::size_t> longest;
  for (std::string_view phrase : phrases) {
    const std::size_t count = static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
    // This also keeps words[k] below within range.
    if (count > words.size()) continue;
    bool all = true;
    std::size_t start = 0;
    for (std::size_t k = 0; k < count && all; ++k) {
      const std::size_t blank = phrase.find(' ', start);
      all = words[k].lower == phrase.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
      // After the last phrase word blank is npos and start wraps to 0, which does no harm because
      // k then reaches count and the loop ends.
      start = blank + 1;
    }
    // Every phrase is tried, so the order of the list does not matter: with "go" and "go to" both
    // fitting, the answer is 2.
    if (all && (!longest || count > *longest)) longest = count;
  }
  return longest;
}

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

bool is_one_of(std::string_view text, std::span<const std::string_view> list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace velkor
