// Limits of a relation's physics that need a quantity the relation does not take: the values a
// question states for them, and the test of a solved answer against those limits.
#include "ask_outer_limits.h"

#include <algorithm>

#include "answer.h"
#include "engine_checks.h"
#include "pack.h"

namespace tq {

namespace {

// Whether a stated value may be the limit's quantity: of its dimension, stated as a value of its
// own (not against another, not for another substance), and named, if at all, as that kind.
bool may_be(const Pack& pack, const StatedQuantity& q, const RelationSymbol& s) {
  const QuantityKind* kind = find_kind(pack, s.kind);
  if (kind == nullptr || q.dims != kind->dim || !q.unit_read || q.naming.relative || q.naming.reference ||
      q.other_substance)
    return false;
  return !q.naming.named || q.naming.named->kind == s.kind;
}

}  // namespace

std::vector<ConditionValue> keep_condition_values(const Pack& pack, const Relation& relation,
                                                  const QuestionTerms& terms, const std::vector<std::size_t>& open_rows,
                                                  std::vector<bool>& kept) {
  std::vector<ConditionValue> values;
  for (const OuterCondition& outer : relation.outer_conditions)
    for (const RelationSymbol& s : outer.symbols) {
      if (std::any_of(values.begin(), values.end(), [&](const ConditionValue& v) { return v.symbol == s.name; }))
        continue;
      std::optional<std::size_t> only;
      bool several = false;
      for (std::size_t i : open_rows) {
        if (kept[i] || !may_be(pack, terms.quantities[i], s)) continue;
        several = several || only.has_value();
        only = i;
      }
      if (!only || several) continue;
      kept[*only] = true;
      values.push_back({s.name, terms.quantities[*only].text, terms.quantities[*only].si});
    }
  return values;
}

std::optional<std::string> failed_outer_limit(const Pack& pack, const ReadingCandidate& reading, const Answer& answer) {
  if (reading.checked_with.empty() || !answer.solved_for || !answer.value) return std::nullopt;
  const Relation* relation = find_capability_record(pack.relations, reading.name);
  if (relation == nullptr) return std::nullopt;
  SymbolValues values;
  for (const SiValue& v : answer.si) values.insert_or_assign(v.name, v.value);
  values.insert_or_assign(*answer.solved_for, *answer.value);
  for (const ConditionValue& v : reading.checked_with) values.insert_or_assign(v.symbol, v.si);
  for (const OuterCondition& outer : relation->outer_conditions) {
    if (!condition_is_decided(outer.condition, values) || condition_holds(outer.condition, values)) continue;
    std::string stated;
    for (const ConditionValue& v : reading.checked_with) {
      const auto added_here = [&](const RelationSymbol& s) { return s.name == v.symbol; };
      if (std::any_of(outer.symbols.begin(), outer.symbols.end(), added_here))
        stated += (stated.empty() ? "" : ", ") + v.symbol + " = " + v.text;
    }
    return relation->name + ": " + condition_failure_text(outer.condition) + " with the stated " + stated +
           ", so the relation does not apply here.";
  }
  return std::nullopt;
}

}  // namespace tq
