// The value bars figure: the first result that is a table of named numbers, one bar per member.
#pragma once

#include <cstddef>
#include <optional>

#include "figures_generic.h"

namespace tq {

std::optional<FigureDraft> value_bars_figure(const GenericFigureData& data, std::size_t min_members);

}  // namespace tq
