// The subject figure kit's working record and its model sampling: reading a finite quantity from
// the answer being explained, solving the same model again at changed inputs under the request's
// evaluation limit, and finishing a subject figure with the answer's value and the user's inputs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "answer.h"
#include "engine.h"
#include "figkit.h"
#include "input_value.h"
#include "subject.h"

namespace tq {

// Handed by the answer figure pipeline to the subject's figure hook. Only the count changes:
// every figure of one hook call shares it, so the limit bounds the work of all of them.
struct FigureContext {
  const SubjectModel* model = nullptr;
  std::string key;                       // as requested, with its underscores
  const SolveInputs* inputs = nullptr;   // borrowed from the request
  const Answer* answer = nullptr;        // the base answer, borrowed
  std::optional<std::string> target;
  std::uint64_t evaluation_count = 0;
  std::uint64_t evaluation_limit = 400;
};

// [1] Values of the answer ----------------------------------------------------------------------

// The named quantity from the answer's SI list, else from its values (never a non-finite number).
std::optional<double> figure_value(const Answer& answer, std::string_view name);
std::optional<double> figure_input_value(const Answer& answer, std::string_view name);

// [2] Sampling the model ------------------------------------------------------------------------

SolveInputs copy_inputs(const SolveInputs& inputs);
InputValue clone_input_value(const InputValue& value);

// The context's capability at its inputs with the replacements (a name not among the inputs is
// appended); none once the limit is reached or when the solve is not "SOLVED".
std::optional<Answer> sample_capability(FigureContext& context, const SolveInputs& replacements);
// Another capability at exactly these inputs, without a target; shares the context's count.
std::optional<Answer> sample_capability_with(FigureContext& context, std::string_view key,
                                             const SolveInputs& inputs);

// [3] Finishing a figure ------------------------------------------------------------------------

// Slug "{key}-{kind}", id "tqm-{key}-{kind}"; the caption gains the answer's SI value (unless it
// already shows it) and the inputs summary.
Figure make_figure(const FigureContext& context, std::string_view kind, std::string_view title,
                   std::string_view caption, std::string_view body, double height);

// " Your inputs: a = 1, b = (list)." over the first eight inputs; empty for none.
std::string inputs_summary(const SolveInputs& inputs);
// Texts, integers, floats, JSON booleans and strings have a display text; the rest none.
std::optional<std::string> json_value_text(const InputValue& value);

// The declared choice the "arrangement" input of the context's procedure coerces to.
std::optional<std::string> arrangement_choices(const FigureContext& context);

}  // namespace tq
