// What the generic figures of an answer read, as plain data: the answer's results, the request's
// inputs with their declarations, the sample solves they may ask for, the swept quantities, and the
// small readers of answer values that every builder shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coerced_input.h"
#include "figures_results.h"
#include "json.h"

namespace tq {

// [1] Inputs, results and sample solves -------------------------------------------------------

// One request input as the figures see it, joined with the first declared input of its name.
struct FigureInput {
  std::string name;
  std::optional<std::string> text;  // the value's display text, when it has one
  std::optional<std::string> kind;  // the declared type word; absent when nothing declares the name
  std::string unit;                 // the declared input's unit text
  bool declared = false;            // the declaration can coerce values (a procedure's input)
  std::optional<CoercedInput> coerced;  // the value coerced under that declaration, when accepted
};

struct GenericFigureData {
  std::string primary_name;
  std::vector<OutputEntry> outputs;  // the base answer's results
  std::vector<FollowedKey> followed;
  std::string marker_note;
  std::vector<FigureInput> inputs;  // in request order
};

// Sets every request input of that name to the text, as if the user had typed it.
struct InputOverride {
  std::string name;
  std::string text;
};

// The sample solves a figure may make, all against one request's budget. solve applies the
// overrides in order to the request's inputs and gives the results of a solved answer, nothing
// when the sample was refused or did not solve.
struct FigureSampler {
  std::function<std::uint64_t()> evaluations_left;
  std::function<bool()> refuses;  // the budget would turn the next solve down
  std::function<std::optional<std::vector<OutputEntry>>(const std::vector<InputOverride>&)> solve;
};

// [2] Readers of answer values ----------------------------------------------------------------

// A JSON number whose text reads as a finite double.
std::optional<double> finite_number(const json::Value& value);
// Every element such a number, or nothing; an empty list gives an empty list.
std::optional<std::vector<double>> finite_numbers_of(const json::Array& values);
// "yes"/"no" for a boolean, a text of 1 to 48 characters as it is; nothing otherwise.
std::optional<std::string> input_value_text(const json::Value& value);

struct ComplexParts {
  double re = 0;
  double im = 0;
};
// A finite number, or an object with finite numbers "re" and "im".
std::optional<ComplexParts> complex_input_parts(const json::Value& value);
// "a", "a + bi" or "a - bi", each part to 4 significant digits.
std::string complex_text(ComplexParts z);

// The finite number a followed key names in the results.
std::optional<double> output_number_at(const std::vector<OutputEntry>& outputs, const FollowedKey& key);
const OutputEntry* find_output_entry(const std::vector<OutputEntry>& outputs, std::string_view name);

// A number as typed, with the unit text that follows it ("2.5 kg", "−3 m", "1e3 Pa").
std::optional<std::pair<double, std::string>> read_number_and_unit(std::string_view text);

// [3] Plot ranges with one length per unit across and up --------------------------------------

struct PlotRange {
  double lo = 0;
  double hi = 1;
};
// Centred on the values (NaN left out), 1.16 times the larger span high and 408/234 times that
// wide, so a circle keeps its shape in the 408 x 234 plot area.
std::pair<PlotRange, PlotRange> square_plot_ranges(const std::vector<double>& xs, const std::vector<double>& ys);
// A range that is empty or not finite widened by 10 % of its low end (1 when that is 0).
PlotRange widen_degenerate(PlotRange r);

}  // namespace tq
