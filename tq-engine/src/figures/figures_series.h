// The series figure of an answer's lists of numbers: an x-y plot when one list can serve as
// positions across and up to three others hold measured-looking values, otherwise up to three
// alike lists shown entry by entry.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "figures_generic.h"

namespace tq {

// A result holding 2 to 400 finite numbers.
struct NumberList {
  const OutputEntry* entry = nullptr;
  std::vector<double> values;
};

std::vector<NumberList> number_lists(const std::vector<OutputEntry>& outputs);

// Yields at most three lists alike to the reference (itself first), in answer order.
struct CompatibleListWalk {
  const std::vector<NumberList>* lists = nullptr;
  const NumberList* reference = nullptr;
  std::size_t position = 0;
  std::size_t left = 3;
};
std::optional<NumberList> next_compatible_list(CompatibleListWalk& walk);

std::optional<FigureDraft> series_figure(const GenericFigureData& data);

}  // namespace tq
