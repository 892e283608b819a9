// Short hands of the flow and heat figure tests on top of the shared figure fixture: numeric
// inputs, and searching a figure's text.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

#include "figure_fixture.h"

namespace tq::figtest {

using figure_fixture::solved;

// An answer holding exactly these SI values, for cases the model itself refuses.
inline auto by_hand(const std::string& key, std::vector<std::pair<std::string, double>> si) {
  return figure_fixture::answered(key, std::move(si));
}

inline SolveInputs numbers(std::initializer_list<std::pair<const char*, double>> values) {
  SolveInputs inputs;
  for (const auto& [name, value] : values) inputs.emplace_back(name, InputValue{value});
  return inputs;
}

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace tq::figtest
