// The quantities of a request that the generic figures sweep: a number read out of what the user
// typed, the request rewritten with a swept value in the same form, and the candidates collected,
// probed with a few sample solves and ranked by how strongly the answer responds.
#pragma once

#include <string>
#include <vector>

#include "engine.h"
#include "figures_context.h"
#include "figures_generic.h"
#include "figures_sweep.h"

namespace tq {

// The request's inputs with every input of the candidate's name set to x, written as the user
// would have typed it (swept_value_text).
SolveInputs inputs_with_swept_value(const SolveInputs& inputs, const SweepCandidate& candidate, double x);

// False for a number input (or vector entry) whose whole value names a node of the request's
// networks: that number is an identifier, not a quantity.
bool not_a_node_name(const std::vector<std::string>& node_names, const std::vector<InputSpec>& specs,
                     const SweepCandidate& candidate);

// Number and integer inputs, list and matrix entries and whole numbers in texts, in request order
// and cut to ten, without the numbers that name nodes of the request's networks.
std::vector<SweepCandidate> collect_sweep_candidates(const GenericFigureContext& context, const GenericFigureData& data);

// Collected in request order, cut to what the budget can probe, probed and ranked strongest first.
std::vector<SweepCandidate> rank_sweep_candidates(GenericFigureContext& context, const GenericFigureData& data);

}  // namespace tq
