// Small word helpers shared by the typed command reader's matchers: the loose comparison of words
// by a six-character stem, the test for a plain numeral, phrases among a command's words, the
// words that look like input symbols, and the texts of snapshot values.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "intent_types.h"
#include "json.h"

namespace velkor {

// Ends trimmed of characters that are neither letters nor digits, lower-cased, one plural "s"
// dropped (not from "ss", not from three bytes or fewer), cut to 6 characters.
std::string word_stem(std::string_view text);

// The first n characters (whole UTF-8 sequences) of a text.
std::string truncate_chars(std::string_view text, std::size_t n);

// A plain decimal numeral with an optional sign: "12", "-3.5", "+.5", "1e-3"; not "1.", "inf", "e5".
bool is_number_word(std::string_view text);

// The position of the phrase's first word among the words' lower-case forms, or none.
std::optional<std::size_t> find_phrase(const CommandWords& words, std::string_view phrase);
// Whether the phrase's words stand at position `at`.
bool phrase_at(const CommandWords& words, std::size_t at, std::string_view phrase);

// Whether some item has the same stem as the word.
bool any_same_stem(const std::vector<std::string>& items, std::string_view word);

// The words, as typed, that look like input symbols ("R1", "T_1", "VCC"), in order.
std::vector<std::string> symbol_words(const CommandWords& words);

// A snapshot value as text: null (or missing) gives "", a string its content, anything else its
// compact JSON text.
std::string snapshot_value_text(const tq::json::Value* value);

// The words' lower-case forms.
std::vector<std::string> lower_forms(const CommandWords& words);

// The clause's lower-case words joined with single blanks, compared with whole phrases.
std::string clause_text(const CommandWords& words);

// Whether some word's lower-case form is one of the listed words.
bool has_word(const CommandWords& words, std::initializer_list<std::string_view> list);

// The word count of the longest phrase of the list that stands at the start of the clause; none
// when no phrase does.
std::optional<std::size_t> lead_phrase_length(const CommandWords& words, std::span<const std::string_view> phrases);

// Whether the text is one of the listed words.
bool is_one_of(std::string_view text, std::initializer_list<std::string_view> list);
bool is_one_of(std::string_view text, std::span<const std::string_view> list);

}  // namespace velkor
