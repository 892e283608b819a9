// The length a stated dimensionless group is formed on, against the length a formula takes beside
// it: "a Nusselt number of 40 based on its radius" with "a 6 cm cylinder" puts the radius, 3 cm,
// into h = Nu k/L, not the diameter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ask_terms.h"

namespace tq {

struct Pack;
struct Relation;
struct RelationSymbol;

// What a formula reading does with the length it placed beside a group stated on a basis.
struct BasisChange {
  std::size_t column = 0;     // the length's input
  std::optional<std::string> value;  // the stated length converted to the group's basis
  std::optional<std::string> doubt;  // the stated length is another one, which cannot be converted
};

// For a formula whose inputs hold a group with no basis of its own and exactly one length: when
// the group placed in it says what length it is based on, and the length placed is named as
// another (a diameter, a radius, the size of a round body, or another length), the change that
// makes the two agree. `pairs` are (stated quantity, input) placements.
std::optional<BasisChange> basis_change(const Pack& pack, const QuestionTerms& terms,
                                        const std::vector<const RelationSymbol*>& inputs,
                                        const std::vector<std::pair<std::size_t, std::size_t>>& pairs);

}  // namespace tq
