// The pack's terms applied to a question: wordings this reader does not read, the situations the
// question describes (context tags), the quantities it states, the quantity it asks for (the asked
// label), and from these the readings of the shortlisted formulas.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask_binding.h"
#include "ask_clauses.h"
#include "ask_index.h"
#include "ask_value_naming.h"
#include "units.h"

namespace tq {

struct Pack;
struct Relation;

struct StatedQuantity {
  std::string text;  // "12 m", or the number alone
  std::vector<ContextWord> context;
  Dimensions dims{};  // all zero without a unit
  ValueNaming naming;
  bool after_at = false;
  bool unit_read = false;
  bool word_after = false;  // a word right after a value without a unit may be a unit not read
  std::string lead;  // the word written right before the value ("k" in "k = 0.6"), reading form
  bool lead_assigned = false;  // "=" or ":" stands between that word and the value
  double si = 0;     // the value in SI units, offset applied (NaN without a number)
  bool after_from = false;     // "from 20 °C ..."
  // Written between "from" and "to" (1), or after that "to" (2): "from 100 kPa and 300 K to
  // 600 kPa and 560 K" states the first state, then the second; 0 elsewhere.
  int from_to_side = 0;
  // "35 K colder than ...", "20 °C warmer than ...": the signed step in kelvin from the other
  // temperature; zero for every other value.
  double temperature_step = 0;
  // "warms by 18 °C": the step is the change of one stream's or body's own temperature, from its
  // start to its end, rather than a step from another thing's temperature.
  bool temperature_change = false;
  // "18 kPa lower than at point 1": the signed step in pascal from the other pressure; zero for
  // every other value.
  double pressure_step = 0;
  std::string joined_by;       // "and" or "to" when that one word joins it to the value before  // "water at 15 °C": the state the other values were taken at
  // The index of the value of the same dimension before it when a word of the flow going on
  // ("to", "into", "reduces", "narrows") stands between them: "from a 40 mm line ... to a 100 mm line".
  std::optional<std::size_t> downstream_of;
  std::size_t flow_word = 0;  // with downstream_of: the token of the word that carries the flow on
  std::size_t position = 0;  // the value's number token
  std::string based_on;  // "Re based on the radius": the length a group is based on, or empty
  std::size_t end = 0;  // the token after the value and its unit
  // "at a constant pressure of 1 atm": the value holds at the start and at the end of the process.
  bool held_constant = false;
  // "oil flows ...; the viscosity of water is ...": the other substance the property is stated for.
  std::optional<std::string> other_substance;
  // "a 2-m-wide, 3-m-high gate ... area 6 m²": two lengths whose product is a stated area are
  // that area's sides, which it already states.
  bool side_of_stated_area = false;
  // "at section 1 the pressure is 200 kPa and the velocity 2 m/s": the numbered place whose clause
  // the value stands in, 1 or 2 (0 outside any).
  int place = 0;
};

struct AskedLabel {
  std::string kind;
  std::string role;
  std::vector<std::string> words;
};

// What the first stage reads from the question as a whole.
struct QuestionTerms {
  std::vector<std::string> doubts;
  WordSet context;  // situation tags
  std::vector<StatedQuantity> quantities;
  std::vector<std::string> asked;  // the words of the asking part
  WordSet asked_set;               // their reading forms, common words left out
  WordSet asked_qualifier;         // the reading forms after the asked words ("of the cold source")
  std::optional<AskedLabel> label;
  std::vector<std::string> leftover;  // asked forms the label does not cover, sorted
  std::vector<std::string> question_words;  // the word pieces of the whole question
  // Without an asked label: the (kind, role) of every label written anywhere in the question, and
  // the question's words as symbol names are compared ("T_max" as "tmax").
  std::vector<std::pair<std::string, std::string>> written_labels;
  WordSet written_names;
  std::string asked_per;  // what the asking sentence asks a quantity per ("length" in "per unit length")
  std::vector<std::string> asked_sentence;  // the word pieces of the sentence that asks, in order
  bool asks_destination = false;  // "To what pressure must air be compressed ...": the state it ends in
  // "How many watts ...": the dimension of the unit the question counts its answer in.
  std::optional<Dimensions> asked_unit;
  std::span<const Token> tokens;  // the question's tokens, which outlive the terms
  std::string subject_substance;  // the substance the question is about, or empty
};

// Temperatures whose values contradict the roles the question gives them (built in ask_roles).
struct RoleContradiction {
  std::string message;  // the sentence that names the two values
  // The texts of the values the question calls hot and cold; empty when the contradiction lies in
  // one stream's change ("heated from 60 °C to 20 °C").
  std::string hot_value, cold_value;
};

struct TermsReading {
  std::vector<ReadingCandidate> candidates;  // formula readings in hit order
  std::vector<std::string> doubts;           // question-level doubts
  // Words of the asked quantity that no capability, label or situation of the model holds
  // ("the Fourier transform", "the gear ratio"): the question is about another subject.
  std::vector<std::string> foreign_asked;
  // "a hot sink at 5 °C" beside "a cold source at 25 °C": how the question's temperatures
  // contradict the roles it gives them; no reading is answered then.
  std::optional<RoleContradiction> contradiction;
};

// The reading words of the label phrases of each (kind, role), gathered once per question as the
// formula readings ask for them.
class LabelVocabularies {
 public:
  // With the pack's index, the vocabularies it read ahead serve every question.
  explicit LabelVocabularies(const Pack& pack, const ReaderIndex* index = nullptr) : pack_(pack), index_(index) {}
  const WordSet& words(const std::string& kind, const std::string& role);
  // The one-word labels of the kind's "gauge" role ("gauge", "gage"): the words by which a value
  // says that it is measured from the atmosphere.
  const WordSet& gauge_words(const std::string& kind);

 private:
  const Pack& pack_;
  const ReaderIndex* index_;
  std::map<std::pair<std::string, std::string>, WordSet, std::less<>> by_kind_role_;
  std::map<std::string, WordSet, std::less<>> gauge_by_kind_;
};

// The doubt of a value whose unit cannot be read whole; every reading, formula or procedure,
// carries it, so the reply asks for the value rather than answering without it.
std::string unread_unit_doubt(std::string_view number);

// Both stages: the question-level reading, then one reading per shortlisted formula (first 40 hits).
TermsReading apply_terms(const Pack& pack, const ReaderIndex& index, std::span<const Token> tokens,
                         std::span<const IndexHit> hits);

// The first stage alone, without the final "asked quantity is not named" doubt.
QuestionTerms read_question_terms(const Pack& pack, const ReaderIndex& index, std::span<const Token> tokens);

// The second stage for one relation; nothing when the formula cannot read the question.
std::optional<ReadingCandidate> read_formula(const Pack& pack, const ReaderIndex& index, const Relation& relation,
                                             const QuestionTerms& terms, float score, LabelVocabularies& labels);

// The reading forms of the words the reader passes over when it checks what a question asks
// (the terms' "passed_over": names of fluids and materials, words of the situation).
WordSet passed_over_words(const Pack& pack);

// The names symbols use for a Greek letter people type ("ε" for eps and epsilon, "α" for alpha);
// empty for any other word.
std::span<const std::string_view> spelled_greek(std::string_view letter);

// Whether a pack phrase's words stand as a run in the question's word pieces.
// A symbol name as the reader compares it with a written word: lower case, no underscores.
std::string symbol_form(std::string_view name);

bool phrase_matches(std::string_view phrase, std::span<const std::string> words);

}  // namespace tq
