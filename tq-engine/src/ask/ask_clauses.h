// The small English of the question interpretation: fixed word classes instead of a grammar, the
// asked part of a question, the words around a stated value and how well they fit an input, the
// greedy placing of values on inputs, and the word lists and sets the readers share.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask_index.h"
#include "ask_tokens.h"
#include "input_value.h"

namespace tq {

struct ProcedureInput;

// ---------------------------------------------------------------------------------------------
// [1] Word classes

bool is_list_word(std::string_view w);       // names a collection or its members, not a quantity
bool is_boundary_word(std::string_view w);   // ends a quantity phrase
bool is_lead_filler(std::string_view w);     // skipped before a quantity phrase's first word
bool is_qualifier_skip(std::string_view w);  // skipped inside a qualifier
bool is_question_verb(std::string_view w);   // introduces what is asked
bool is_opening_word(std::string_view w);    // first word of a question that names no quantity
// A word of going in (+1: "in", "inlet", "enters") or out (-1: "out", "outlet", "leaves") of a
// stream or a machine, else 0.
int port_direction(std::string_view w);
// Marks that end a clause (". ? ! ; ,") and a sentence (the same without the comma).
bool ends_clause(const Token& t);
bool ends_sentence(const Token& t);
// Whether `w` is a shortening of a word of `words` as people type them ("crit", "temp", "stoich",
// "eff"): three letters or more that begin a longer word.
bool shortens_a_word_of(std::string_view w, const WordSet& words);

// ---------------------------------------------------------------------------------------------
// [2] The asked part of a question

struct QuantityPhrase {
  std::vector<std::string> head;
  std::vector<std::string> qualifier;
};

// (position of the last question verb or 0, end of its sentence).
std::pair<std::size_t, std::size_t> find_question_verb(std::span<const Token> tokens);
// "U = 350 W/m2K, A = 4.5 m2, dT = 12 K -> q", "... => phi?": the tokens of the name the last arrow
// points to, up to the end of its sentence; nothing when no arrow points to a word.
std::optional<std::pair<std::size_t, std::size_t>> arrow_names(std::span<const Token> tokens);
// "Stagnation pressure (air, k = 1.4)?": where a bracketed aside holding a value closes the clause
// that ends at `q` (its "?"), the aside's opening bracket, else `q`: the aside states givens and
// the words before it ask.
std::size_t end_before_closing_aside(std::span<const Token> tokens, std::size_t q);
// "..., at sea level (1 atm)?": the clause from `from` to the "?" at `mark` opens with a
// preposition (not "for") and holds a value, so it says where the values hold and asks nothing.
bool states_a_condition(std::span<const Token> tokens, std::size_t from, std::size_t mark);
// The head words of the asked quantity.
std::vector<std::string> asked_words(std::span<const Token> tokens);
// The asked quantity's head and the qualifier after it ("temperature" of "the cold source").
QuantityPhrase asked_phrase(std::span<const Token> tokens);
// The words naming a quantity from `start`, then its qualifier, never past min(size, limit).
QuantityPhrase filler_words(std::span<const Token> tokens, std::size_t start, std::size_t limit);

// ---------------------------------------------------------------------------------------------
// [3] Values and the words around them

struct ContextWord {
  std::string word;
  float weight = 0;
};

// The weighted words of the clause around the value token at `position`; `skip` tokens after it
// belong to the value (its unit).
std::vector<ContextWord> context_words(std::span<const Token> tokens, std::size_t position,
                                       std::size_t skip);
float context_score(std::span<const ContextWord> context, const WordSet& words,
                    const WordWeights& weights);

struct Assignment {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (row, column) in the order placed
  std::vector<std::size_t> open_rows;
  std::vector<std::size_t> open_columns;
};

// Places values (rows) on inputs (columns), best score first; a value or input whose runner-up
// comes within `margin` of its best is left open rather than guessed. With `only_open_runners_up`
// a runner-up already placed elsewhere no longer competes: a value that fits two inputs equally
// goes to the one left open once another value has taken the other.
Assignment assign_quantities(const std::vector<std::vector<float>>& scores, float margin,
                             bool only_open_runners_up = false);

// ---------------------------------------------------------------------------------------------
// [4] Word lists and sets

// The word pieces of the tokens: split at "-", apostrophes removed, empty pieces dropped.
std::vector<std::string> plain_words(std::span<const Token> tokens);
// The words of a pack phrase: lower-cased, "-" and "_" read as blanks.
std::vector<std::string> text_words(std::string_view text);
// False when the phrase's words cannot stand as a run in a text whose words are `words` (its first
// word is missing); a cheap test before text_words. True when it cannot tell.
bool may_occur_in(std::string_view phrase, const WordSet& words);
// A pack phrase read ahead of the questions (its first word and text_words).
PreparedPhrase prepare_phrase(std::string_view phrase);
// may_occur_in of a prepared phrase.
bool may_occur_in(const PreparedPhrase& phrase, const WordSet& words);
// The normalised pieces between "-", empty ones included.
std::vector<std::string> hyphen_parts(std::string_view word);

struct ContentWord {
  std::string word;
  std::optional<std::string> whole;  // the hyphenated word it was cut from
};
std::vector<ContentWord> content_words(std::string_view text);
bool is_content_word(std::string_view w);
void add_content_word(WordSet& set, std::string_view w);
std::optional<std::string> first_new_content_word(std::vector<std::string> words, const WordSet& known);

// The meaning's reading words and the normalised pieces of the symbol between "_".
WordSet input_words(const ProcedureInput& input);
// The normalised non-empty pieces of a lower-cased symbol between "_" ("T_in" gives "t", "in").
std::vector<std::string> symbol_pieces(std::string_view symbol);
// The first phrase whose normalised words stand as a run in `words`.
std::optional<std::string> find_phrase_in_words(std::span<const std::string> phrases,
                                                std::span<const std::string> words);
// Whether `needle` occurs as a run of consecutive equal words in `words`; never for an empty one.
bool contains_run(std::span<const std::string> words, std::span<const std::string> needle);
bool entry_has_word(std::span<const IndexEntry> entries, std::size_t index, std::string_view word);
std::size_t shared_word_count(const WordSet& a, const WordSet& b);

// ---------------------------------------------------------------------------------------------
// [5] Inputs still open

// Values bound to a procedure's inputs, by symbol; a later insert replaces the value.
using BoundValues = std::map<std::string, InputValue, std::less<>>;

bool is_list_type(std::string_view type);    // "vector", "matrix", "edges"
bool is_number_type(std::string_view type);  // "", "number", "integer"

const ProcedureInput* first_unbound_list_input(std::span<const ProcedureInput> inputs, const BoundValues& bound);
const ProcedureInput* first_unbound_number_input(std::span<const ProcedureInput> inputs, const BoundValues& bound);
const ProcedureInput* first_unbound_choice_input(std::span<const ProcedureInput> inputs, const BoundValues& bound);

// Small helpers shared by the readers.
std::string without_apostrophes(std::string_view w);
std::vector<std::string_view> split_on(std::string_view text, char separator);
WordSet to_word_set(std::span<const std::string> words);

}  // namespace tq
