// The pieces of the heat-exchanger figures that stand on their own: a stream temperature profile
// computed by the model, and its drawing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures_kit.h"

namespace tf {

// One station along the exchanger: x is the share of its area counted from the hot-inlet end.
struct ProfilePoint {
  double x = 0;
  double hot = 0;   // K
  double cold = 0;  // K
};

// The arrangement drawn when the inputs name none.
std::string default_arrangement();

// Seventeen stations, each the model's solution for the part of the exchanger up to it; nothing
// when any evaluation fails or the last station misses the whole exchanger's outlets. Exactly
// "parallel" is parallel flow, every other arrangement counterflow.
std::optional<std::vector<ProfilePoint>> sample_exchanger_profile(FigureContext& context, double c_hot,
                                                                  double c_cold, double ua, double th_in,
                                                                  double tc_in, std::string_view arrangement);

// The body (empty when nothing can be drawn) and its height.
std::pair<std::string, double> draw_temperature_profiles(const std::vector<ProfilePoint>& profile,
                                                         std::string_view arrangement, bool celsius,
                                                         std::string_view headline);

}  // namespace tf
