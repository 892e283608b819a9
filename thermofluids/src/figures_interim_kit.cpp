// Stand-in for the engine's subject figure kit (see figures_interim_kit.h); compiled only while
// the engine does not have its own.
#if !__has_include("figkit_context.h")

#include "figures_interim_kit.h"

#include <cmath>

#include "coerce.h"
#include "float_text.h"
#include "num.h"

namespace tq {

// The first row bearing the name decides: if its value is not a finite number the answer is
// nothing, and later rows of the same name are not tried.
std::optional<double> figure_input_value(const Answer& answer, std::string_view name) {
  if (!answer.values.empty()) {
    for (const ValueRow& row : answer.values) {
      if (row.name != name) continue;
      const std::optional<double> v = row.value.is_number() ? row.value.to_f64() : std::nullopt;
      if (v && std::isfinite(*v)) return v;
      return std::nullopt;
    }
    // Once the answer has rows, a name absent from them gives nothing; answer.value is consulted
    // only when there are no rows at all.
    return std::nullopt;
  }
  // The single value carries no name of its own, so it counts only when the name asked for is the
  // one solved for or the target.
  const bool named = (answer.solved_for && *answer.solved_for == name) || (answer.target && *answer.target == name);
  if (named && answer.value && std::isfinite(*answer.value)) return answer.value;
  return std::nullopt;
}

// Prefers the SI entry. A non-finite first match ends that search, but the name is then still
// looked up through figure_input_value.
std::optional<double> figure_value(const Answer& answer, std::string_view name) {
  for (const SiValue& si : answer.si) {
    if (si.name != name) continue;
    if (std::isfinite(si.value)) return si.value;
    break;
  }
  return figure_input_value(answer, name);
}

SolveInputs copy_inputs(const SolveInputs& inputs) { return inputs; }
InputValue clone_input_value(const InputValue& value) { return value; }

namespace {

// Both samplers pass through here and so draw on one budget per context. The count rises before
// the solve, so a failed solve is charged too: with a limit of 400, the 401st call returns nothing
// without reaching the model.
std::optional<Answer> solve_counted(FigureContext& context, std::string_view key, const SolveInputs& inputs,
                                    std::optional<std::string_view> target) {
  if (context.evaluation_count >= context.evaluation_limit) return std::nullopt;
  ++context.evaluation_count;
  Answer answer = solve_capability(*context.model, key, inputs, target);
  if (answer.outcome != "SOLVED") return std::nullopt;
  return answer;
}

}  // namespace

// Works on a copy, so the figure's own inputs stay as they were. Inputs a=1, b=2 with replacements
// b=3, c=4 are solved as a=3's neighbour order a=1, b=3, c=4.
std::optional<Answer> sample_capability(FigureContext& context, const SolveInputs& replacements) {
  SolveInputs inputs = context.inputs ? copy_inputs(*context.inputs) : SolveInputs{};
  for (const auto& [name, value] : replacements) {
    bool replaced = false;
    for (auto& entry : inputs)
      if (entry.first == name) {
        entry.second = value;
        replaced = true;
        break;
      }
    // Appended entries are searched on later passes, so a new name given twice ends with its last
    // value.
    if (!replaced) inputs.emplace_back(name, value);
  }
  std::optional<std::string_view> target;
  if (context.target) target = *context.target;
  return solve_counted(context, context.key, inputs, target);
}

// Takes the inputs as given, without the context's inputs or target, yet spends the same
// evaluation budget.
std::optional<Answer> sample_capability_with(FigureContext& context, std::string_view key,
                                             const SolveInputs& inputs) {
  return solve_counted(context, key, inputs, std::nullopt);
}

std::optional<std::string> json_value_text(const InputValue& value) {
  if (const auto* text = std::get_if<std::string>(&value.v)) return *text;
  if (const auto* i = std::get_if<std::int64_t>(&value.v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value.v)) return format_py_float(*d);
  return json_value_text(std::get<json::Value>(value.v));
}

std::string inputs_summary(const SolveInputs& inputs) {
  std::vector<InputSummaryItem> items;
  for (const auto& [name, value] : inputs) items.push_back({name, json_value_text(value)});
  return inputs_summary_text(items);
}

// Needs context.answer to be set; context.inputs may be null, and the caption then goes without
// the inputs summary.
Figure make_figure(const FigureContext& context, std::string_view kind, std::string_view title,
                   std::string_view caption, std::string_view body, double height) {
  const Answer& answer = *context.answer;
  std::optional<std::string_view> name;
  // The target takes precedence over solved_for when the answer has both.
  if (answer.target) name = *answer.target;
  else if (answer.solved_for) name = *answer.solved_for;
  std::optional<std::string_view> unit;
  if (answer.unit) unit = *answer.unit;
  std::string text = caption_with_si_value(std::string(caption), answer.value, name, unit);
  if (context.inputs) text += inputs_summary(*context.inputs);
  return finish_subject_figure(context.key, kind, title, std::move(text), body, height);
}

// Coerces the raw input by its declaration before reading it, so the caller gets the coerced text;
// an undeclared, absent, refused or non-text arrangement gives nothing.
std::optional<std::string> arrangement_choices(const FigureContext& context) {
  const Procedure* procedure = find_capability_record(context.model->pack.procedures, context.key);
  if (!procedure || !context.inputs) return std::nullopt;
  const ProcedureInput* declared = nullptr;
  for (const ProcedureInput& input : procedure->inputs)
    if (input.symbol == "arrangement") declared = &input;
  if (!declared) return std::nullopt;
  for (const auto& [name, value] : *context.inputs) {
    if (name != "arrangement") continue;
    const CoerceResult coerced = coerce_inputs(*declared, value);
    if (!coerced.value) return std::nullopt;
    if (const auto* text = std::get_if<CoercedInput::Text>(&coerced.value->value)) return text->value;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tq

#endif
