// The points and vectors figure: a two-column matrix input drawn as dots in the plane (coloured by
// a label per row, with further matrices as squares, two-entry vectors as stars and a separating
// line w.x + b = 0), or else the two-entry vectors of the answer and the inputs drawn from the
// origin.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures_generic.h"

namespace tq {

// Each number to 4 significant digits.
std::vector<std::string> number_texts(const std::vector<double>& values);

std::optional<FigureDraft> plane_points_figure(const GenericFigureData& data);

}  // namespace tq
