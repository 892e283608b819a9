// What every generic figure of one answer reads, prepared once per figure request: the base
// answer's results and which of them samples follow, the capability's declared inputs, the note
// shown at the stated point, and the run the generic figures are drawn in (budget, ids, caption).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "figures_results.h"
#include "figures_budget.h"
#include "figures_generic.h"
#include "pack.h"
#include "subject.h"

namespace tq {

// One declared input of the capability: a procedure's input or a relation's symbol.
struct InputSpec {
  std::optional<double> lower;
  std::optional<double> upper;
  std::optional<ProcedureInput> declaration;  // a procedure's inputs only
  std::string name;
  std::string label;
  std::string kind;  // the type word: "number", "choice", "boolean", ...
  std::string unit;
  std::vector<std::string> choices;
};

// The spec of that input name, or null.
inline const InputSpec* spec_named(const std::vector<InputSpec>& specs, std::string_view name) {
  for (const InputSpec& s : specs)
    if (s.name == name) return &s;
  return nullptr;
}

struct GenericFigureContext {
  std::string primary_name;
  std::vector<OutputEntry> outputs;
  std::vector<FollowedKey> followed;  // at most 4
  std::string marker_note;            // at most 64 characters
  std::vector<InputSpec> input_specs;
  std::optional<std::string> category_output;
  const SolveInputs* request_inputs = nullptr;  // borrowed from the request

  // The run the generic figures are drawn in, filled by the pipeline before they start.
  FigureBudget* budget = nullptr;
  std::string key_for_ids;             // the key with hyphens for underscores
  std::string caption_suffix;          // the inputs summary, appended to every caption
  std::size_t subject_figure_count = 0;  // figures the subject hook gave and the pipeline kept
};

// Reads the base answer once (the request inputs are borrowed, not copied); the run fields stay
// empty.
GenericFigureContext build_generic_figure_context(const SubjectModel& model, std::string_view key,
                                                  const Answer& base_answer, std::vector<OutputEntry> outputs,
                                                  const SolveInputs& request_inputs);

// "name = value unit" and the like for one result; nothing for a value with no short text.
std::optional<std::string> output_phrase(const OutputEntry& entry);

// The context in the plain form the builders take: the request inputs joined with their
// declarations (values coerced where a procedure declares them).
GenericFigureData generic_figure_data(const GenericFigureContext& context);

// Sample solves through the context's budget: overrides applied in order to a copy of the
// request inputs, the results of a solved answer, nothing when refused or not solved.
FigureSampler figure_sampler(GenericFigureContext& context);

}  // namespace tq
