// The complex roots figure: the complex-valued results of an answer as points in the complex plane
// and, when a quantity of the request can be swept, the line each root traces as it runs across
// its range.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures_generic.h"
#include "figures_sweep.h"

namespace tq {

struct RootTrack {
  std::string name;
  std::vector<ComplexParts> points;  // by increasing sweep position
};

struct BaseRoot {
  std::string name;
  ComplexParts value;
};

std::string complex_roots_figure(const std::vector<RootTrack>& tracks, const std::vector<BaseRoot>& roots,
                                 bool unit_circle, std::string_view note);

// Nothing when no result is a complex number; the sweep only with a candidate.
std::optional<FigureDraft> complex_figure(const GenericFigureData& data, const FigureSampler& sampler,
                                          const SweepCandidate* candidate);

}  // namespace tq
