// Stand-in for the engine's subject figure kit until it is part of the engine: the figure context
// and its sampling, value reading and finishing, with the engine's names. figures_kit.h uses the
// engine's own header as soon as it exists, and this file then goes.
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

struct FigureContext {
  const SubjectModel* model = nullptr;
  std::string key;
  const SolveInputs* inputs = nullptr;
  const Answer* answer = nullptr;
  std::optional<std::string> target;
  std::uint64_t evaluation_count = 0;
  std::uint64_t evaluation_limit = 400;
};

std::optional<double> figure_value(const Answer& answer, std::string_view name);
std::optional<double> figure_input_value(const Answer& answer, std::string_view name);
SolveInputs copy_inputs(const SolveInputs& inputs);
InputValue clone_input_value(const InputValue& value);
std::optional<Answer> sample_capability(FigureContext& context, const SolveInputs& replacements);
std::optional<Answer> sample_capability_with(FigureContext& context, std::string_view key,
                                             const SolveInputs& inputs);
Figure make_figure(const FigureContext& context, std::string_view kind, std::string_view title,
                   std::string_view caption, std::string_view body, double height);
std::string inputs_summary(const SolveInputs& inputs);
std::optional<std::string> json_value_text(const InputValue& value);
std::optional<std::string> arrangement_choices(const FigureContext& context);

}  // namespace tq
