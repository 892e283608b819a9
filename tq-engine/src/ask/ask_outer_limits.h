// Limits of a relation's physics that need a quantity the relation does not take: a value the
// question states for such a quantity is kept by the formula reading, and the answer is tested
// against the limit, so that "Poiseuille's law" for a flow far from laminar is refused rather than
// answered.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ask_binding.h"
#include "ask_terms.h"

namespace tq {

struct Answer;
struct Pack;
struct Relation;

// For each quantity the relation's outer limits add, the one open stated value of its kind (rows
// of `terms.quantities` in `open_rows`, marked in `kept`), when exactly one fits.
std::vector<ConditionValue> keep_condition_values(const Pack& pack, const Relation& relation,
                                                  const QuestionTerms& terms, const std::vector<std::size_t>& open_rows,
                                                  std::vector<bool>& kept);

// The refusal of a solved answer that breaks an outer limit whose every quantity the reading kept;
// nothing when each such limit holds.
std::optional<std::string> failed_outer_limit(const Pack& pack, const ReadingCandidate& reading, const Answer& answer);

}  // namespace tq
