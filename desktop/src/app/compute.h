// Computing the open capability: the form's inputs written as the engine's JSON solve request,
// the engine's JSON answer read back into what the window shows (rows, heading, assumptions and
// the filled explanation). The request text is kept: the figures of a solved answer are asked for
// with it, on the same thread, so that the engine's per-thread cache holds the answer.
// A capability's inputs and target are one record under two names: `CapabilityForm` here and
// `CapabilitySetup` in the model lookups; one input is an `InputRow` (`InputField` there); the
// static registration of the subject model is a `ModelRegistration` (`ModelEntry` there).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json.h"
#include "model_data.h"
#include "model_lookup.h"

namespace velkor {

using CapabilityForm = CapabilitySetup;
using InputRow = InputField;
using ModelRegistration = ModelEntry;

// The registration of "thermofluids", the one subject model.
const ModelRegistration& thermofluids_registration();

struct ResultRow {
  std::string symbol;
  std::string label;
  std::string value_text;
  std::string exact_text;
  std::string unit;
  bool operator==(const ResultRow&) const = default;
};

struct ComputedAnswer {
  std::string outcome;
  std::string message;
  std::vector<ResultRow> rows;
  std::string heading;
  std::vector<std::string> assumptions;
  std::optional<std::string> explanation;
  double elapsed_ms = 0;
  bool solved = false;
};

// The compact request {"key", "inputs", "target"} and the inputs as the explanation reads them
// ({symbol: {"value", "unit"}}).
struct SolveRequest {
  std::string text;
  tq::json::Value explain_inputs;
};
SolveRequest build_solve_request(const CapabilityForm& form);

// A typed value for explanations: a boolean, an integer, a number or the text itself.
tq::json::Value typed_input_value(std::string_view type, std::string_view trimmed_value);

// The inputs an explanation names: those sent, and those the engine took by default, from the
// answer's "si" (every input it used, in SI units).
tq::json::Value explanation_inputs(const tq::json::Value& sent, const tq::json::Value& answer,
                                   const CapabilityForm& form);

// Reads the engine's answer text; rows, heading, assumptions and explanation only when solved.
ComputedAnswer read_computed_answer(std::string_view answer_text, const CapabilityForm& form,
                                    std::string_view model_id, const tq::json::Value& explain_inputs);

// Never fails: every problem the engine reports is an outcome and message. Returns the answer and
// the request text.
std::pair<ComputedAnswer, std::string> compute_capability(const ModelRegistration& model, const CapabilityForm& form);

}  // namespace velkor
