// The truth-table figure: a capability's result for every assignment of true and false to the
// variables of a typed assignment list or logic formula, drawn as a truth table for up to four
// variables and as a Karnaugh map for five or six.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures_generic.h"

namespace tq {

// One value column; row r holds the value for the assignment whose bits, first variable most
// significant, spell r.
struct TruthColumn {
  std::string label;
  std::vector<std::optional<double>> values;
};

std::string draw_truth_table(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                             bool ring, std::size_t ring_row, std::string_view note);
// Rows take the first half of the variables, columns the rest, both in Gray-code order.
std::string draw_karnaugh_map(const std::vector<std::string>& variables,
                              const std::vector<std::optional<double>>& values, bool ring,
                              std::size_t ring_index, std::string_view note);
// The width lowest bits of value, most significant first.
std::string gray_label(std::size_t value, std::size_t width);

std::optional<FigureDraft> truth_table_figure(const GenericFigureData& data, const FigureSampler& sampler);

}  // namespace tq
