// The generic figures of an answer, chosen by the shape of the request and of the answer and
// drawn through the context's budget; the answer figure pipeline calls this once per request.
#pragma once

#include <vector>

#include "figkit.h"
#include "figures_context.h"

namespace tq {

// The generic list, in order, at most 4 figures, each finished by finish_generic_figure.
std::vector<Figure> generic_figures(GenericFigureContext& context);

}  // namespace tq
