// The graph figure: a network from an edges input (or from the answer's edge lists) with its
// weights, the nodes the answer names filled, the nodes the other inputs name ringed, and one
// computed number under each node when the answer gives one per node.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures_generic.h"

namespace tq {

// The pieces between ",", ";" and blanks, trimmed, empty ones dropped.
std::vector<std::string> split_node_names(std::string_view text);

std::optional<FigureDraft> graph_figure(const GenericFigureData& data);

}  // namespace tq
