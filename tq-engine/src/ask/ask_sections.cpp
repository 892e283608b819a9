// Sections of a flow named by their sizes or by where the question writes a value. "Larger",
// "smaller", "wider" and "narrower" name a section only by comparing the two sizes the question
// states: the same words name the inlet of a contraction and the outlet of an expansion. A name so
// read is written into the question's terms as the role of the formula's symbol at that section.
#include "ask_sections.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "ask_clauses.h"
#include "pack.h"

namespace tq {

namespace {

bool enters_section(std::string_view role) { return role == "inlet" || role == "upstream"; }
bool leaves_section(std::string_view role) { return role == "outlet" || role == "downstream"; }

struct SectionPair {
  const RelationSymbol* first = nullptr;   // where the flow enters
  const RelationSymbol* second = nullptr;  // where it leaves
  bool found() const { return first != nullptr && second != nullptr; }
};

// The formula's one symbol at the first section and one at the second among those that `fits`.
template <class Fits>
SectionPair section_pair(const Relation& relation, Fits fits) {
  SectionPair pair;
  for (const RelationSymbol& s : relation.symbols) {
    if (!fits(s)) continue;
    const RelationSymbol** slot = enters_section(s.role) ? &pair.first : leaves_section(s.role) ? &pair.second : nullptr;
    if (slot == nullptr) continue;
    if (*slot != nullptr) return {};
    *slot = &s;
  }
  if (!pair.found() || pair.first->kind != pair.second->kind) return {};
  return pair;
}

// +1 for a word that calls a section the larger of two, -1 the smaller one.
int size_sign(std::string_view w) {
  static const std::unordered_set<std::string_view> larger = {"larger", "bigger", "wider",   "broader", "large", "big",
                                                              "wide",   "broad",  "largest", "biggest", "widest"};
  static const std::unordered_set<std::string_view> smaller = {"smaller", "narrower", "small",
                                                               "narrow",  "smallest", "narrowest"};
  return larger.contains(w) ? 1 : smaller.contains(w) ? -1 : 0;
}

bool names_section(std::string_view w) {
  static const std::unordered_set<std::string_view> nouns = {
      "pipe", "pipes",   "section", "sections", "tube", "duct", "end",     "part",     "portion", "segment",
      "bore", "diameter", "line",   "hose",     "side", "opening", "passage", "conduit", "main"};
  return nouns.contains(w);
}

struct SizeWords {
  int sign = 0;        // +1 the larger section, -1 the smaller, 0 none (or both)
  std::string phrase;  // "the smaller pipe"
};

// "the smaller pipe", "a wide-bore section", "the narrower end": a size word right before a
// section's name, or one word before it.
SizeWords size_words(std::span<const std::string> words) {
  SizeWords found;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const int sign = size_sign(words[i]);
    if (sign == 0) continue;
    std::size_t noun = i + 1;
    if (noun < words.size() && !names_section(words[noun])) ++noun;
    if (noun >= words.size() || !names_section(words[noun])) continue;
    if (found.sign != 0 && found.sign != sign) return {};
    found.sign = sign;
    found.phrase = "the";
    for (std::size_t k = i; k <= noun; ++k) found.phrase += " " + words[k];
  }
  return found;
}

// A value or the end of a sentence closes the words that name a section.
bool ends_section_words(const Token& t) {
  if (t.kind == TokenKind::Number) return true;
  return t.kind == TokenKind::Symbol && (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";");
}

bool opens_clause(std::string_view w) {
  static const std::unordered_set<std::string_view> words = {"if",     "when",     "where", "whereas", "while",
                                                             "and",    "but",      "given", "assuming", "since",
                                                             "because", "so",      "then"};
  return words.contains(w) || is_question_verb(w);
}

// "which expands to 10 cm": a relative clause after a value says where the flow goes next.
bool opens_relative_clause(std::string_view w) { return w == "which" || w == "that" || w == "whose"; }

void add_word_pieces(std::string_view text, std::vector<std::string>& out) {
  for (std::string_view piece : split_on(text, '-'))
    if (!piece.empty()) out.push_back(without_apostrophes(piece));
}

// The words of the clause a stated value stands in: back to the value, mark or clause word before
// it, and on to the next one ("the velocity in the narrow section is 6 m/s", "at 2 m/s in the
// larger pipe").
std::vector<std::string> value_clause_words(std::span<const Token> tokens, const StatedQuantity& q) {
  std::vector<std::string> words;
  for (std::size_t k = q.position; k > 0; --k) {
    const Token& t = tokens[k - 1];
    if (ends_section_words(t) || (t.kind == TokenKind::Word && opens_clause(t.text))) break;
    if (t.kind != TokenKind::Word) continue;
    std::vector<std::string> pieces;
    add_word_pieces(t.text, pieces);
    words.insert(words.begin(), pieces.begin(), pieces.end());
  }
  for (std::size_t k = q.end; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (ends_section_words(t) || (t.kind == TokenKind::Word && (opens_clause(t.text) || opens_relative_clause(t.text)))) break;
    if (t.kind == TokenKind::Word) add_word_pieces(t.text, words);
  }
  return words;
}

// The asked words and those after them up to the next clause ("the mean velocity in the larger pipe").
std::vector<std::string> asked_section_words(const QuestionTerms& terms) {
  std::vector<std::string> words;
  for (const std::string& w : terms.asked) add_word_pieces(w, words);
  if (terms.asked.empty()) return words;
  const std::vector<std::string>& sentence = terms.asked_sentence;
  const auto last = std::find(sentence.rbegin(), sentence.rend(), terms.asked.back());
  if (last == sentence.rend()) return words;
  for (auto k = last.base(); k != sentence.end() && !opens_clause(*k) && !opens_relative_clause(*k); ++k)
    words.push_back(*k);
  return words;
}

struct StatedSizes {
  const StatedQuantity* first = nullptr;  // the size of the section the flow enters
  const StatedQuantity* second = nullptr;
  std::size_t flow_word = 0;  // the word that carries the flow on from the first to the second, or 0
};

// The section a stated size names by its own words (its side, its symbol, its numbered place), or 0.
int named_section(const StatedQuantity& q, const SectionPair& sizes) {
  if (q.naming.named && q.naming.named->role == sizes.first->role) return 1;
  if (q.naming.named && q.naming.named->role == sizes.second->role) return 2;
  if (!q.lead.empty() && symbol_form(q.lead) == symbol_form(sizes.first->name)) return 1;
  if (!q.lead.empty() && symbol_form(q.lead) == symbol_form(sizes.second->name)) return 2;
  return q.place;
}

// The two sizes the question states, each at its section: by their own words, or in the order the
// flow goes on from one to the other ("a 4 cm pipe which expands to 10 cm").
StatedSizes stated_sizes(const Pack& pack, const QuestionTerms& terms, const SectionPair& sizes) {
  const QuantityKind* kind = find_kind(pack, sizes.first->kind);
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < terms.quantities.size(); ++i) {
    const StatedQuantity& q = terms.quantities[i];
    if (q.dims != kind->dim || q.naming.relative || !q.unit_read) continue;
    // A radius or a length is no size of a section's bore.
    if (q.naming.named && q.naming.named->kind != sizes.first->kind) continue;
    found.push_back(i);
  }
  if (found.size() != 2) return {};
  const StatedQuantity& a = terms.quantities[found[0]];
  const StatedQuantity& b = terms.quantities[found[1]];
  const bool flows_on = b.downstream_of == found[0];
  int at_a = named_section(a, sizes);
  int at_b = named_section(b, sizes);
  if (at_a == 0 && at_b == 0 && flows_on) at_a = 1, at_b = 2;
  if (at_a == 0 && at_b != 0) at_a = 3 - at_b;
  if (at_b == 0 && at_a != 0) at_b = 3 - at_a;
  if (at_a == 0 || at_a == at_b) return {};
  StatedSizes stated;
  stated.first = at_a == 1 ? &a : &b;
  stated.second = at_a == 1 ? &b : &a;
  if (flows_on && at_a == 1) stated.flow_word = b.flow_word;
  return stated;
}

// 1 when the first section is the larger, 2 the second, 0 when the sizes are not both stated or equal.
int larger_section(const StatedSizes& sizes) {
  if (sizes.first == nullptr || !(sizes.first->si != sizes.second->si)) return 0;
  return sizes.first->si > sizes.second->si ? 1 : 2;
}

int section_by_size(int sign, int larger) {
  if (sign == 0 || larger == 0) return 0;
  return sign > 0 ? larger : 3 - larger;
}

// "water flows at 3 m/s in a pipe of 4 cm diameter which expands to 10 cm": a value written in the
// sentence of the first size, before the word that carries the flow on, is that section's.
bool written_before_flow_goes_on(std::span<const Token> tokens, const StatedQuantity& q, const StatedSizes& sizes) {
  if (sizes.flow_word == 0 || q.place != 0 || q.position >= sizes.flow_word) return false;
  for (std::size_t k = std::min(q.position, sizes.first->position); k < sizes.flow_word; ++k)
    if (tokens[k].kind == TokenKind::Symbol && (tokens[k].raw == "." || tokens[k].raw == "?" || tokens[k].raw == "!" ||
                                                tokens[k].raw == ";"))
      return false;
  return true;
}

bool names_a_symbol_of(const Relation& relation, const StatedQuantity& q) {
  if (q.lead.empty()) return false;
  return std::any_of(relation.symbols.begin(), relation.symbols.end(),
                     [&](const RelationSymbol& s) { return symbol_form(s.name) == symbol_form(q.lead); });
}

std::string undecided_doubt(const SizeWords& said) {
  return "'" + said.phrase + "' names a section by its size, but the question does not give two sizes to compare";
}

}  // namespace

std::optional<NamedSections> with_named_sections(const Pack& pack, const Relation& relation,
                                                 const QuestionTerms& terms) {
  const QuantityKind* length = find_kind(pack, "length");
  if (length == nullptr) return std::nullopt;
  const SectionPair sizes = section_pair(relation, [&](const RelationSymbol& s) {
    const QuantityKind* kind = find_kind(pack, s.kind);
    return kind != nullptr && kind->dim == length->dim;
  });
  if (!sizes.found()) return std::nullopt;
  const StatedSizes stated = stated_sizes(pack, terms, sizes);
  const int larger = larger_section(stated);
  NamedSections named{terms, {}, std::nullopt, nullptr};
  bool changed = false, compared = false;
  const std::span<const Token> tokens = terms.tokens;
  for (StatedQuantity& q : named.terms.quantities) {
    if (q.position >= tokens.size() || q.dims == length->dim || q.naming.relative || names_a_symbol_of(relation, q))
      continue;
    if (q.naming.named && q.naming.named->role != "plain") continue;
    const SectionPair pair = section_pair(relation, [&](const RelationSymbol& s) {
      const QuantityKind* kind = find_kind(pack, s.kind);
      return kind != nullptr && kind->dim == q.dims && (!q.naming.named || q.naming.named->kind == s.kind);
    });
    if (!pair.found()) continue;
    int section = 0;
    if (const SizeWords said = size_words(value_clause_words(tokens, q)); said.sign != 0) {
      section = section_by_size(said.sign, larger);
      if (section == 0) {
        named.terms.doubts.push_back(undecided_doubt(said));
        changed = true;
        continue;
      }
      compared = true;
    } else if (written_before_flow_goes_on(tokens, q, stated)) {
      section = 1;
    }
    if (section == 0) continue;
    q.naming.named = LabelRun{pair.first->kind, (section == 1 ? pair.first : pair.second)->role};
    q.naming.named_before = true;
    q.naming.words.clear();
    changed = true;
  }
  if (named.terms.label) {
    AskedLabel& label = *named.terms.label;
    const SectionPair pair = section_pair(relation, [&](const RelationSymbol& s) { return s.kind == label.kind; });
    const SizeWords said = pair.found() ? size_words(asked_section_words(terms)) : SizeWords{};
    const int section = section_by_size(said.sign, larger);
    const bool sided = enters_section(label.role) || leaves_section(label.role);
    if (said.sign == 0 || (!sided && label.role != "plain")) {
      // Not asked by size, or asked as a quantity of another role than a section's.
    } else if (section == 0) {
      // Words that also say inlet or outlet still name the section the ordinary way.
      if (!sided) {
        named.asked_undecided = undecided_doubt(said);
        named.asked_first = pair.first;
        named.asked_second = pair.second;
        changed = true;
      }
    } else if (!sided) {
      label.role = (section == 1 ? pair.first : pair.second)->role;
      changed = compared = true;
    } else if (enters_section(label.role) != (section == 1)) {
      named.terms.doubts.push_back("the asked " + label.role + " is not " + said.phrase + " by the sizes the question gives");
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  if (compared)
    named.sizes = {{sizes.first->name, stated.first->text}, {sizes.second->name, stated.second->text}};
  return named;
}

}  // namespace tq
