// Readers of the logic texts that users type into text inputs: lists of truth assignments
// ("A=1, B=0") and logic formulas ("A and not (B or C)"). They recognise and locate, never
// evaluate: the capability computes every truth value itself.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

inline constexpr std::size_t kLogicTextMaxBytes = 400;
inline constexpr std::size_t kLogicMaxVariables = 6;

// One "name = value" item; the value is located, not stored, so it can be rewritten in place.
struct TruthAssignment {
  std::string name;
  std::size_t value_start = 0;  // byte offsets into the text, end exclusive
  std::size_t value_end = 0;
};

struct LogicOccurrence {
  std::size_t start = 0;  // byte offsets, end exclusive
  std::size_t end = 0;
  std::string name;
};

struct LogicScan {
  std::vector<std::string> variables;  // distinct, in byte order
  std::vector<LogicOccurrence> occurrences;  // in text order
};

// 1 to 6 assignments with distinct names, or nothing when the text is not such a list.
std::optional<std::vector<TruthAssignment>> read_truth_assignments(std::string_view text);
// At least one operator and 1 to 6 variables, or nothing when the text is not a formula.
std::optional<LogicScan> scan_logic_formula(std::string_view text);
// The text with each variable occurrence replaced by the literal of its bit.
std::string substitute_logic_variables(std::string_view text, const std::vector<LogicOccurrence>& occurrences,
                                       const std::function<bool(std::string_view)>& bit_of,
                                       std::string_view true_literal, std::string_view false_literal);

}  // namespace tq
