// Generic figures drawn from the shape of an answer that the answer figures build themselves: the
// heat map of a matrix result, the letter shift of a text result, and the answer over prefixes of
// the words the user typed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "figures_generic.h"

namespace tq {

// The first result that is a table of more than one number; results named like edges are left to
// the graph figure.
std::optional<FigureDraft> matrix_heat_map_figure(const std::vector<OutputEntry>& outputs,
                                                  std::string_view marker_note);

// A text result with as many letters as a text input, drawn as the shift of each letter.
std::optional<FigureDraft> letter_shift_figure(const GenericFigureData& data);

// A text input of 3 to 400 characters, letters and spaces only.
struct LetterText {
  std::string name;
  std::string text;
  std::size_t chars = 0;
};
struct LetterTextWalk {
  const GenericFigureData* data = nullptr;
  std::size_t position = 0;
  std::size_t left = 2;  // texts it may still yield
};
std::optional<LetterText> next_letter_text(LetterTextWalk& walk);

// The prefix chart of one letter text, or the prefix grid of two.
std::optional<FigureDraft> prefix_figure(const GenericFigureData& data, const FigureSampler& sampler);

}  // namespace tq
