// A quantity of the request that the generic figures can sweep, its range and sample positions,
// the coarse-to-fine order in which the positions are solved, its display name, and the text that
// writes a swept value back into the request as the user would have typed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures_results.h"

namespace tq {

// A whole number found inside a text input: the text and the byte span of its digits.
struct TextNumber {
  std::string text;
  std::size_t start = 0;
  std::size_t end = 0;
};

struct SweepCandidate {
  std::uint64_t entry = 0;        // 0: a whole input; 1: one entry of a list or matrix input
  std::uint64_t entry_index = 0;  // row by row for a matrix
  std::optional<double> lower;
  std::optional<double> upper;
  std::optional<double> step;
  std::optional<std::size_t> matrix_columns;
  std::string name;
  std::string typed_unit;
  std::string phrase;
  std::string unit;
  std::vector<double> list_values;
  std::vector<FollowedKey> followed;
  std::optional<TextNumber> text_number;
  std::optional<std::string> text_output;
  std::optional<std::vector<double>> values;  // explicit positions
  double stated = 0;
  bool integer = false;
  bool wide = false;
  std::uint8_t log = 0;  // 1: a logarithmic sweep
  bool walk = false;
};

struct SweepRange {
  double lo = 0;
  double hi = 1;
};

SweepRange sweep_range(const SweepCandidate& candidate);
// About n positions across the range (explicit values win), with the stated value among them.
std::vector<double> sweep_points(const SweepCandidate& candidate, std::size_t n);
// 0, n - 1, then midpoints breadth first, so an early stop still spans the range.
std::vector<std::size_t> sample_visit_order(std::size_t n);
std::string candidate_display_name(const SweepCandidate& candidate);
// The value x written as the candidate's input would take it: the number inside its text, the
// whole list or matrix with one entry changed, a whole number, or a number with the typed unit.
std::string swept_value_text(const SweepCandidate& candidate, double x);

}  // namespace tq
