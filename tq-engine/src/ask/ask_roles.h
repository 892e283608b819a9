// Temperatures whose stated roles contradict their values: a "hot" side colder than the "cold"
// one, a stream "heated" to a lower temperature. Such a question is refused, never swapped.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask_terms.h"
#include "ask_tokens.h"

namespace tq {

struct Pack;

// How the question's temperatures contradict the roles it gives them, or nothing.
std::optional<RoleContradiction> contradicted_roles(const Pack& pack, std::span<const Token> tokens,
                                                    const std::vector<StatedQuantity>& quantities);

// A reading that placed the value called hot on the cold input and the value called cold on the
// hot one (reservoirs go by their values) gets them back in the roles the question gives them, so
// that the refused reading, computed again as it stands, is refused again.
void keep_stated_roles(const Pack& pack, const RoleContradiction& contradiction, ReadingCandidate& reading);

}  // namespace tq
