// The figures that solve the answer again along one input: the curve (or sensitivity, for one
// entry of a list or matrix) of a swept quantity, and the bars of a yes/no or choice input.
#pragma once

#include <cstddef>
#include <optional>

#include "figures_context.h"
#include "figures_generic.h"
#include "figures_sweep.h"

namespace tq {

// The followed results (or the category a result names) against the candidate, at about n
// positions across its range, every other input as entered. Nothing when too few positions
// answer or nothing changes.
std::optional<FigureDraft> curve_figure(GenericFigureContext& context, const SweepCandidate& candidate,
                                        std::size_t n);

// One bar per choice of the first yes/no or choice input whose choices change the first followed
// result, the user's own choice highlighted.
std::optional<FigureDraft> choice_bars_figure(GenericFigureContext& context, const GenericFigureData& data);

}  // namespace tq
