// Which substance a question is about, and which substance a stated property belongs to: the
// names of substances come from the pack's "fluids" terms; a run of them ("SAE 30 oil", "sea
// water") names the substance its last word names.
#include "ask_substances.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "ask_clauses.h"
#include "ask_quantity.h"
#include "ask_value_naming.h"
#include "pack.h"
#include "text.h"

namespace tq {

namespace {

constexpr std::size_t kOwnWordsReach = 12;  // tokens before a value that may name its substance

// The kinds that are properties of a substance rather than of a body or a process.
constexpr std::array<std::string_view, 6> kPropertyKinds = {"density",          "dynamic_viscosity",
                                                             "kinematic_viscosity", "thermal_conductivity",
                                                             "specific_heat_capacity", "prandtl_number"};

// One spelling for the names that are written several ways.
std::string canonical(std::string name) {
  if (name == "glycerine" || name == "glycerol") return "glycerin";
  if (name == "petrol") return "gasoline";
  return name;
}

// The pack's names of fluids, less the words that name no particular one ("fluid", "liquid", "gas").
const std::unordered_set<std::string>& substance_words(const Pack& pack) {
  thread_local const Pack* read_for = nullptr;
  thread_local std::unordered_set<std::string> words;
  if (read_for == &pack) return words;
  words.clear();
  static const std::unordered_set<std::string_view> generic = {"fluid", "liquid", "gas"};
  if (const json::Value* v = pack.terms.get("fluids"); v != nullptr && v->as_array() != nullptr)
    for (const json::Value& row : *v->as_array())
      if (const std::string* w = row.as_string(); w != nullptr && !generic.contains(*w))
        words.insert(normalize_word(text::to_lower(*w)));
  read_for = &pack;
  return words;
}

// The substance a word token names: its last piece that is a substance's name.
std::string substance_of_word(const std::unordered_set<std::string>& words, const Token& t) {
  if (t.kind != TokenKind::Word) return {};
  std::string found;
  for (std::string_view piece : split_on(t.text, '-')) {
    std::string w = normalize_word(without_apostrophes(piece));
    if (words.contains(w)) found = std::move(w);
  }
  return canonical(found);
}

// The substance of the run of naming tokens that holds `k`: the last one's ("sea water": water).
std::string head_of_run(const QuestionSubstances& s, std::size_t k) {
  while (k + 1 < s.names.size() && !s.names[k + 1].empty()) ++k;
  return s.names[k];
}

bool is_word_among(std::string_view w, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), w) != words.end();
}

// The one substance named in tokens [from, to), or empty when none or several are.
std::string only_substance(const QuestionSubstances& s, std::size_t from, std::size_t to) {
  std::string only;
  for (std::size_t k = from; k < to && k < s.names.size(); ++k) {
    if (s.names[k].empty()) continue;
    const std::string head = head_of_run(s, k);
    if (!only.empty() && head != only) return {};
    only = head;
  }
  return only;
}

// "Oil flows", "water is flowing", "the flow of air": the substances said to flow.
std::string flowing_substance(std::span<const Token> tokens, const QuestionSubstances& s) {
  std::string only;
  bool several = false;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (s.names[k].empty() || (k > 0 && !s.names[k - 1].empty())) continue;
    std::size_t end = k;
    while (end + 1 < tokens.size() && !s.names[end + 1].empty()) ++end;
    std::size_t next = end + 1;
    while (next < tokens.size() && is_word_among(tokens[next].text, {"is", "are", "being", "then"})) ++next;
    const bool flows_after = next < tokens.size() &&
                             is_word_among(tokens[next].text, {"flows", "flow", "flowing", "moves", "moving", "streams",
                                                               "circulates", "passes", "runs", "enters"});
    const bool flow_before =
        k >= 2 && tokens[k - 1].text == "of" && is_word_among(tokens[k - 2].text, {"flow", "stream"});
    if (!flows_after && !flow_before) continue;
    const std::string head = s.names[end];
    if (!only.empty() && head != only) several = true;
    only = head;
  }
  return several ? std::string() : only;
}

bool is_property(const Pack& pack, const Dimensions& dims, const ValueNaming& naming) {
  if (naming.named) return is_property_kind(naming.named->kind);
  if (is_dimensionless(dims)) return false;
  return std::any_of(kPropertyKinds.begin(), kPropertyKinds.end(), [&](std::string_view name) {
    const QuantityKind* kind = find_kind(pack, std::string(name));
    return kind != nullptr && kind->dim == dims;
  });
}

}  // namespace

bool is_property_kind(std::string_view kind) {
  return std::find(kPropertyKinds.begin(), kPropertyKinds.end(), kind) != kPropertyKinds.end();
}

QuestionSubstances read_question_substances(const Pack& pack, std::span<const Token> tokens) {
  QuestionSubstances s;
  const std::unordered_set<std::string>& words = substance_words(pack);
  for (const Token& t : tokens) s.names.push_back(substance_of_word(words, t));
  if (std::all_of(s.names.begin(), s.names.end(), [](const std::string& n) { return n.empty(); })) return s;
  const auto [verb, end] = find_question_verb(tokens);
  s.subject = only_substance(s, verb, end);
  if (s.subject.empty()) s.subject = flowing_substance(tokens, s);
  return s;
}

std::optional<std::string> other_substance_of(const Pack& pack, std::span<const Token> tokens,
                                              const QuestionSubstances& substances, std::size_t position,
                                              std::size_t end, const Dimensions& dims, const ValueNaming& naming) {
  if (substances.subject.empty() || position >= tokens.size() || !is_property(pack, dims, naming)) return std::nullopt;
  // The value's own clause: back to the mark before it, on to the mark after its unit.
  std::size_t first = position;
  // Another number before it has words of its own.
  while (first > 0 && position - first < kOwnWordsReach && !ends_clause(tokens[first - 1]) &&
         tokens[first - 1].kind != TokenKind::Number)
    --first;
  std::size_t last = std::min(end, tokens.size());
  while (last < tokens.size() && !ends_clause(tokens[last])) ++last;
  // The substance named nearest before the value, else one named right after its unit ("... for water").
  std::string own;
  for (std::size_t k = position; k > first && own.empty(); --k)
    if (!substances.names[k - 1].empty()) own = head_of_run(substances, k - 1);
  if (own.empty() && end < tokens.size() && (tokens[end].text == "for" || tokens[end].text == "of"))
    own = only_substance(substances, end + 1, std::min(last, end + 4));
  if (own.empty() || own == substances.subject) return std::nullopt;
  // A substance the question names elsewhere takes part in it (the other stream of an exchanger).
  for (std::size_t k = 0; k < tokens.size(); ++k)
    if ((k < first || k >= last) && !substances.names[k].empty() && head_of_run(substances, k) == own)
      return std::nullopt;
  return own;
}

std::string other_substance_doubt(std::string_view value, std::string_view substance, std::string_view subject) {
  return "'" + std::string(value) + "' is stated for " + std::string(substance) + ", not for the " +
         std::string(subject) + " the question is about";
}

}  // namespace tq
