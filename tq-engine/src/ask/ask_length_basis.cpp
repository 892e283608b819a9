// The length a stated dimensionless group is formed on, against the length a formula takes beside
// it. A formula that takes a group and one length defines the group on that length, so the length
// it is given must be the one the group was formed on.
#include "ask_length_basis.h"

#include <algorithm>
#include <unordered_set>

#include "ask_quantity.h"
#include "ask_value_naming.h"
#include "num.h"
#include "pack.h"

namespace tq {

namespace {

// Whether a symbol's description names the length its group is formed on ("based on the pipe
// diameter", "at distance x").
bool names_a_basis(const RelationSymbol& s) {
  const std::vector<std::string> words = phrase_words(s.desc);
  return std::any_of(words.begin(), words.end(), [](const std::string& w) { return !length_basis_word(w).empty(); });
}

// "a 6 cm cylinder", "a 2 mm wire": the size of a round body, stated without a name, is its diameter.
bool sizes_a_round_body(std::span<const Token> tokens, std::size_t end) {
  static const std::unordered_set<std::string_view> round = {
      "cylinder", "cylinders", "sphere", "spheres", "ball", "pipe", "tube", "wire",  "rod",
      "shaft",    "cable",     "fiber",  "fibre",   "bead", "droplet", "drop", "pellet"};
  return end < tokens.size() && tokens[end].kind == TokenKind::Word && round.contains(tokens[end].text);
}

// The length a stated value is, by its own words: "diameter", "radius", another length, or empty.
std::string stated_basis(const QuestionTerms& terms, const StatedQuantity& q) {
  if (q.naming.named) {
    if (q.naming.named->kind == "diameter" || q.naming.named->kind == "radius") return q.naming.named->kind;
    for (const std::string& w : q.naming.words)
      if (std::string basis = length_basis_word(w); !basis.empty()) return basis;
  }
  if (q.lead_assigned && (q.lead == "d" || q.lead == "r")) return q.lead == "d" ? "diameter" : "radius";
  if (!q.naming.named && sizes_a_round_body(terms.tokens, q.end)) return "diameter";
  return {};
}

bool diameter_or_radius(const std::string& basis) { return basis == "diameter" || basis == "radius"; }

}  // namespace

std::optional<BasisChange> basis_change(const Pack& pack, const QuestionTerms& terms,
                                        const std::vector<const RelationSymbol*>& inputs,
                                        const std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
  const QuantityKind* length = find_kind(pack, "length");
  if (length == nullptr) return std::nullopt;
  std::optional<std::size_t> length_column;
  for (std::size_t j = 0; j < inputs.size(); ++j) {
    const QuantityKind* kind = find_kind(pack, inputs[j]->kind);
    if (kind == nullptr || kind->dim != length->dim) continue;
    if (length_column) return std::nullopt;  // which length the group is formed on is not clear
    length_column = j;
  }
  if (!length_column) return std::nullopt;
  std::string group_basis, group_name;
  std::optional<std::size_t> length_row;
  for (const auto& [i, j] : pairs) {
    const StatedQuantity& q = terms.quantities[i];
    if (j == *length_column) length_row = i;
    const QuantityKind* kind = find_kind(pack, inputs[j]->kind);
    if (q.based_on.empty() || kind == nullptr || !is_dimensionless(kind->dim) || names_a_basis(*inputs[j])) continue;
    group_basis = q.based_on;
    group_name = inputs[j]->desc;
  }
  if (group_basis.empty() || !length_row) return std::nullopt;
  const StatedQuantity& stated = terms.quantities[*length_row];
  const std::string basis = stated_basis(terms, stated);
  if (basis.empty() || basis == group_basis) return std::nullopt;
  BasisChange change;
  change.column = *length_column;
  if (!diameter_or_radius(basis) || !diameter_or_radius(group_basis)) {
    change.doubt = "the " + group_name + " is based on the " + group_basis + ", but the length given is the " + basis;
    return change;
  }
  const std::size_t blank = stated.text.find(' ');
  if (blank == std::string::npos || stated.position >= terms.tokens.size()) return std::nullopt;
  const double factor = group_basis == "radius" ? 0.5 : 2.0;
  change.value = format_py_float(terms.tokens[stated.position].number * factor) + stated.text.substr(blank);
  return change;
}

}  // namespace tq
