// The label and text helpers of the generic figures, with the one that changes an input of a
// copy of the request for a sample solve.
// figures_results.h declares the text helpers themselves.
#pragma once

#include <string>
#include <string_view>

#include "engine.h"
#include "figures_results.h"

namespace tq {

// Every input of that name takes the text, as if typed; the others are copied; nothing is added
// when the name is absent.
SolveInputs override_input(const SolveInputs& inputs, std::string_view name, std::string_view text);

}  // namespace tq
