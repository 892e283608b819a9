// The two sections of a flow that a formula writes as its inlet and its outlet, each with its size
// (the two diameters of a change of pipe size): which one a question names by comparing sizes
// ("the larger pipe", "the narrow section"), and which one a value written before the flow goes
// on belongs to ("at 3 m/s in a 4 cm pipe which expands to 10 cm").
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ask_terms.h"

namespace tq {

struct Pack;
struct Relation;

struct NamedSections {
  // The question with each section so named written as the role of the formula's symbol there,
  // as "the outlet velocity" or "an inlet speed of 3 m/s" would write it.
  QuestionTerms terms;
  // The size symbols and the stated values a comparison of sizes took as theirs: a reading that
  // places the sizes otherwise named another section.
  std::vector<std::pair<std::string, std::string>> sizes;
  // The asked words name a section by its size ("the smaller pipe") but the question does not
  // give both sizes to compare: the doubt to ask with, the symbol to read the question for, and
  // its twin at the other section, which no stated value can be known to belong to.
  std::optional<std::string> asked_undecided;
  const RelationSymbol* asked_first = nullptr;
  const RelationSymbol* asked_second = nullptr;
};

// Nothing when the formula has no two sized sections or the question names none of them so.
std::optional<NamedSections> with_named_sections(const Pack& pack, const Relation& relation,
                                                 const QuestionTerms& terms);

}  // namespace tq
