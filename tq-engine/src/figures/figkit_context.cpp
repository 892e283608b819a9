// Sampling the subject model for figures and finishing subject figures from their context.
#include "figkit_context.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "coerce.h"
#include "num.h"

namespace tq {

// [1] Values of the answer ----------------------------------------------------------------------

std::optional<double> figure_value(const Answer& answer, std::string_view name) {
  // The first SI entry with this name decides. If its value is not finite, the search stops and
  // the answer's own values are tried instead of a later entry with the same name.
  for (const SiValue& entry : answer.si) {
    if (entry.name != name) continue;
    if (std::isfinite(entry.value)) return entry.value;
    break;
  }
  return figure_input_value(answer, name);
}

static std::optional<double> finite_number(const json::Value& value) {
  const json::Number* number = value.as_number();
  if (!number) return std::nullopt;
  const std::string& text = number->text;
  double parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole text must parse: leftover characters, a value out of double's range or a non-finite
  // result all give none. from_chars does not depend on the locale, so the decimal point is read
  // the same everywhere.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed)) return std::nullopt;
  return parsed;
}

std::optional<double> figure_input_value(const Answer& answer, std::string_view name) {
  // An answer with value rows is judged by them alone: the first row with the name decides, even
  // if it holds no usable number, and the single value further down is not consulted.
  if (!answer.values.empty()) {
    for (const ValueRow& row : answer.values)
      if (row.name == name) return finite_number(row.value);
    return std::nullopt;
  }
  // Without rows there is one result, and it counts only when asked for under the name the answer
  // gives it, as solved_for or as target.
  const bool names_result = (answer.solved_for && *answer.solved_for == name) ||
                            (answer.target && *answer.target == name);
  if (names_result && answer.value && std::isfinite(*answer.value)) return *answer.value;
  return std::nullopt;
}

// [2] Sampling the model ------------------------------------------------------------------------

InputValue clone_input_value(const InputValue& value) { return value; }

// Keeps the order of the entries, which sample_capability relies on when it replaces values in
// place.
SolveInputs copy_inputs(const SolveInputs& inputs) {
  SolveInputs copy;
  copy.reserve(inputs.size());
  for (const auto& [name, value] : inputs) copy.emplace_back(name, clone_input_value(value));
  return copy;
}

static std::optional<Answer> counted_solve(FigureContext& context, std::string_view key, const SolveInputs& inputs,
                                           std::optional<std::string_view> target) {
  // Both sampling functions pass through here, so this one test bounds their combined work for the
  // context.
  if (context.model == nullptr || context.evaluation_count >= context.evaluation_limit) return std::nullopt;
  // Counted before solving, so a solve that ends in another outcome uses up the limit as well.
  ++context.evaluation_count;
  Answer answer = solve_capability(*context.model, key, inputs, target);
  if (answer.outcome != "SOLVED") return std::nullopt;
  return answer;
}

std::optional<Answer> sample_capability(FigureContext& context, const SolveInputs& replacements) {
  // Works on a copy because the context only borrows the request's inputs, and the next sample
  // must start from the same base values.
  SolveInputs inputs = context.inputs ? copy_inputs(*context.inputs) : SolveInputs{};
  for (const auto& replacement : replacements) {
    const std::string& name = replacement.first;
    // The lookup runs on the list as changed so far, so if a name is repeated among the
    // replacements the last one wins. Inputs a = 1, b = 2 with replacements b = 5, c = 3 give a =
    // 1, b = 5, c = 3.
    auto held = std::find_if(inputs.begin(), inputs.end(), [&](const auto& entry) { return entry.first == name; });
    if (held != inputs.end())
      held->second = clone_input_value(replacement.second);
    else
      inputs.emplace_back(name, clone_input_value(replacement.second));
  }
  std::optional<std::string_view> target;
  if (context.target) target = *context.target;
  return counted_solve(context, context.key, inputs, target);
}

std::optional<Answer> sample_capability_with(FigureContext& context, std::string_view key,
                                             const SolveInputs& inputs) {
  // The context's target belongs to its own capability, so it is not passed on to a solve of
  // another key.
  return counted_solve(context, key, copy_inputs(inputs), std::nullopt);
}

// [3] Finishing a figure ------------------------------------------------------------------------

std::optional<std::string> json_value_text(const InputValue& value) {
  return std::visit(
      [](const auto& v) -> std::optional<std::string> {
        using T = std::decay_t<decltype(v)>;
        // The choice must be made at compile time: each branch has to compile only for the type it
        // handles, and std::to_string, for one, does not accept a string.
        if constexpr (std::is_same_v<T, std::string>) return v;
        else if constexpr (std::is_same_v<T, std::int64_t>) return std::to_string(v);
        else if constexpr (std::is_same_v<T, double>) return format_py_float(v);
        else return json_value_text(v);
      },
      value.v);
}

std::string inputs_summary(const SolveInputs& inputs) {
  std::vector<InputSummaryItem> items;
  items.reserve(inputs.size());
  // An input without a display text is still passed on, with an empty optional, so the summary can
  // account for it.
  for (const auto& [name, value] : inputs) items.push_back({name, json_value_text(value)});
  return inputs_summary_text(items);
}

Figure make_figure(const FigureContext& context, std::string_view kind, std::string_view title,
                   std::string_view caption, std::string_view body, double height) {
  std::string finished(caption);
  if (context.answer) {
    const Answer& answer = *context.answer;
    // These views point into the answer, so no text is copied; they are used only while the answer
    // is still borrowed. The target takes precedence over solved_for when both are set.
    std::optional<std::string_view> name;
    if (answer.target)
      name = *answer.target;
    else if (answer.solved_for)
      name = *answer.solved_for;
    std::optional<std::string_view> unit;
    if (answer.unit) unit = *answer.unit;
    finished = caption_with_si_value(std::move(finished), answer.value, name, unit);
  }
  // Appended after the SI value so that the inputs close the caption.
  if (context.inputs) finished += inputs_summary(*context.inputs);
  return finish_subject_figure(context.key, kind, title, std::move(finished), body, height);
}

std::optional<std::string> arrangement_choices(const FigureContext& context) {
  if (context.model == nullptr || context.inputs == nullptr) return std::nullopt;
  const Procedure* procedure = find_capability_record(context.model->pack.procedures, context.key);
  if (procedure == nullptr) return std::nullopt;
  // The loop has no break, so if several inputs were declared with this symbol the last would be
  // used.
  const ProcedureInput* declared = nullptr;
  for (const ProcedureInput& input : procedure->inputs)
    if (input.symbol == "arrangement") declared = &input;
  if (declared == nullptr) return std::nullopt;
  // The first supplied input with this name settles the result: if it fails coercion, or coerces
  // to something other than text, the answer is none and later entries are not tried.
  for (const auto& [name, value] : *context.inputs) {
    if (name != "arrangement") continue;
    // Coercing against the declaration yields the declared choice rather than the user's raw
    // spelling, so a figure can compare it with fixed names.
    CoerceResult coerced = coerce_inputs(*declared, value);
    if (!coerced.ok()) return std::nullopt;
    if (const auto* text = std::get_if<CoercedInput::Text>(&coerced.value->value)) return text->value;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tq
