// The decision map: the category an answer gives (a regime, a verdict, yes or no) over a grid of
// combinations of the two strongest swept quantities, coloured like a phase diagram.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "figures_generic.h"
#include "figures_sweep.h"

namespace tq {

// n of the values spread evenly, the first and the last always among them; all when n is enough.
std::vector<double> pick_evenly(const std::vector<double>& values, std::size_t n);
// The category text of the first result of that name.
std::optional<std::string> output_category_text(const std::vector<OutputEntry>& outputs,
                                                const std::optional<std::string>& name);

// first runs across, second up; first's text output names the mapped result.
std::optional<FigureDraft> decision_map_figure(const FigureSampler& sampler, const GenericFigureData& data,
                                               const SweepCandidate& first, const SweepCandidate& second);

}  // namespace tq
