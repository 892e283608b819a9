// The answer record: the one result of running a capability, successful or not, with its
// constructors for refusals and its compact JSON form.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"

namespace tq {

inline constexpr std::string_view kInternalErrorMessage =
    "Internal error: this is a defect in the engine, not a property of your question. Please "
    "report it with the question.";

// An INTERNAL_ERROR answer always carries kInternalErrorMessage, so a failed check reads as a
// defect to report, not as a property of the question.
inline constexpr std::string_view kFailedCheckMessage =
    "I computed a value but it did not pass the checks, so I am not showing it. Internal error: this is a defect "
    "in the engine, not a property of your question. Please report it with the question.";

struct SiValue {
  std::string name;
  double value = 0;
  bool operator==(const SiValue&) const = default;
};

// A procedure output as the procedure produced it, with the SI unit of its kind.
struct ValueRow {
  std::string name;
  json::Value value;
  std::string unit;
  bool operator==(const ValueRow&) const = default;
};

// An input as it was used; only the window and the figures read these, never the JSON.
struct InputRow {
  std::string name;
  std::string unit;  // SI unit of the symbol's kind, may be empty
  double si = 0;     // NaN for a text input
  std::string text;  // the value as read, "default: ...", a choice, or empty
};

// Members in the order of the JSON keys.
struct Answer {
  std::string outcome;
  std::string message;
  std::optional<double> value;
  std::optional<std::string> unit;  // absent in refusals; present but possibly empty in results
  std::optional<std::string> solved_for;
  std::vector<SiValue> si;
  std::vector<ValueRow> values;
  std::optional<std::string> target;
  std::string phrase;
  std::vector<std::string> assumptions;
  std::string name;
  std::string equation;
  std::vector<InputRow> input_table;
};

Answer error_answer(std::string outcome, std::string message);
Answer internal_error_answer();

// A deep copy, for the figure cache, which must not share with the caller's answer.
Answer clone_answer(const Answer& answer);

// The compact JSON object: "value" and "unit" always (null when absent or not finite),
// "solved_for" and "target" when present, the lists and texts when not empty.
json::Value answer_to_json(const Answer& answer);
std::string write_answer_json(const Answer& answer);

}  // namespace tq
