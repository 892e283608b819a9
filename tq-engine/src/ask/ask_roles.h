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

// The sentence that names the two values whose roles contradict their order, or nothing.
std::optional<std::string> contradicted_roles(const Pack& pack, std::span<const Token> tokens,
                                              const std::vector<StatedQuantity>& quantities);

}  // namespace tq
