// What the generic figure builders share: an answer's results as entries, the result followed
// across sample solves, a builder's draft, the label and caption helpers, and the side-by-side
// figure of an answer's numbers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charts.h"
#include "json.h"

namespace tq {

// [1] Answer results, labels and captions -----------------------------------------------------

// One result of an answer as the generic figures see it.
struct OutputEntry {
  std::string name;
  std::string unit;
  std::string label;
  json::Value value;
};

// A result followed across sample solves: the whole result, or one entry of a list result.
struct FollowedKey {
  std::string name;
  std::optional<std::size_t> index;
};

// What a generic figure builder returns before the pipeline turns it into a figure.
struct FigureDraft {
  std::string title;
  std::string body;
  std::string caption;
};

std::string caption_words(std::string_view text);
std::string label_with_unit(std::string_view text);
std::string label_words(std::string_view text);
std::string computed_phrase(std::string_view label);
std::string input_label(const std::vector<OutputEntry>& outputs, const FollowedKey& key);
std::string output_label_or_name(const std::vector<OutputEntry>& outputs, std::string_view name);
// The axis title of a swept quantity: its phrase capitalised, then " ({unit})" unless the unit is
// empty or "1".
std::string candidate_axis_title(std::string_view phrase, std::string_view unit);
std::vector<std::string> choice_value_texts(
    const std::vector<std::pair<std::string, std::optional<double>>>& choices);

// [2] Side-by-side figure ---------------------------------------------------------------------

// Bars of the answer's numbers that share the most common unit; none when fewer than min_count.
std::optional<FigureDraft> side_by_side_figure(const std::vector<OutputEntry>& outputs,
                                               std::string_view marker_note, std::size_t min_count);

}  // namespace tq
