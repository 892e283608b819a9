// The only ways the thermofluids figures run the model: a capability at given numbers, the
// figure's own capability at the answer's values with a few replaced, the heat exchanger at given
// streams, and the entropy change from a figure's base state. Every run is counted against the
// request's budget; runs that cannot give a number are not started.
#include <cmath>

#include "engine_checks.h"
#include "figures_kit.h"

namespace tf {

namespace {

bool all_finite(const NumberInputs& inputs) {
  for (const auto& [symbol, value] : inputs)
    if (!std::isfinite(value)) return false;
  return true;
}

tq::SolveInputs float_inputs(const NumberInputs& inputs) {
  tq::SolveInputs out;
  out.reserve(inputs.size());
  for (const auto& [symbol, value] : inputs) out.emplace_back(symbol, tq::InputValue{value});
  return out;
}

// A relation's answer value, or a procedure's primary output.
std::optional<double> sampled_result(const FigureContext& context, std::string_view key, const Answer& answer) {
  // The two kinds of capability keep their result in different places: a procedure's is read by
  // the name of its primary output, a relation's is the answer's own value, dropped here unless it
  // is finite.
  if (const tq::Procedure* procedure = tq::find_capability_record(context.model->pack.procedures, key))
    return tq::figure_input_value(answer, procedure->primary);
  if (answer.value && std::isfinite(*answer.value)) return answer.value;
  return std::nullopt;
}

}  // namespace

// The test comes before the subtraction because the counts are unsigned: 12 runs against a limit
// of 10 would wrap to a huge allowance instead of giving 0.
std::uint64_t evaluations_left(const FigureContext& context) {
  return context.evaluation_count >= context.evaluation_limit ? 0
                                                              : context.evaluation_limit - context.evaluation_count;
}

std::optional<double> answer_value(const FigureContext& context, std::string_view symbol) {
  if (!context.answer) return std::nullopt;
  return tq::figure_value(*context.answer, symbol);
}

// Fills the caller's variables through the slots, in list order, and stops at the first symbol
// without a value. After false, the earlier variables may already be overwritten.
bool read_answer_values(const FigureContext& context, std::initializer_list<AnswerSlot> slots) {
  for (const AnswerSlot& slot : slots) {
    const std::optional<double> value = answer_value(context, slot.symbol);
    if (!value) return false;
    slot.value = *value;
  }
  return true;
}

std::optional<double> eval_capability_at(FigureContext& context, std::string_view key, const NumberInputs& inputs) {
  if (!all_finite(inputs)) return std::nullopt;
  const std::optional<Answer> answer = tq::sample_capability_with(context, key, float_inputs(inputs));
  if (!answer) return std::nullopt;
  // Checked against the procedures only: a key that names neither is a relation's answer with
  // no value, which never got here.
  return sampled_result(context, key, *answer);
}

// Builds the run in two ways. A relation needs its full input list, so each symbol except the
// left-hand side takes its override or else the answer's value; a procedure is handed the
// overrides alone, through sample_capability. An override that names no input symbol of a relation
// has no effect.
std::optional<double> eval_with_overrides(FigureContext& context, const NumberInputs& overrides) {
  const tq::Pack& pack = context.model->pack;
  if (const tq::Relation* relation = tq::find_capability_record(pack.relations, context.key)) {
    NumberInputs inputs;
    for (const tq::RelationSymbol& symbol : relation->symbols) {
      if (symbol.name == relation->lhs) continue;
      std::optional<double> value;
      for (const auto& [name, override_value] : overrides)
        if (name == symbol.name) {
          value = override_value;
          break;
        }
      if (!value) value = answer_value(context, symbol.name);
      if (!value) return std::nullopt;
      inputs.emplace_back(symbol.name, *value);
    }
    return eval_capability_at(context, context.key, inputs);
  }
  const tq::Procedure* procedure = tq::find_capability_record(pack.procedures, context.key);
  // The relation path gets its finite check in eval_capability_at; this path does not go through
  // there and makes its own.
  if (!procedure || !all_finite(overrides)) return std::nullopt;
  const std::optional<Answer> answer = tq::sample_capability(context, float_inputs(overrides));
  if (!answer) return std::nullopt;
  return tq::figure_input_value(*answer, procedure->primary);
}

bool within_range(const FigureContext& context, std::string_view key, const NumberInputs& inputs) {
  const tq::Relation* relation = tq::find_capability_record(context.model->pack.relations, key);
  if (!relation || relation->conditions.empty()) return true;
  tq::SymbolValues values;
  for (const auto& [symbol, value] : inputs) values[symbol] = value;
  return tq::first_failing_condition(relation->conditions, values) == nullptr;
}

namespace {

// One part in 1e9 of the value toward the target, never past it: far below what a figure shows.
double nudged_toward(double value, double target) {
  const double step = std::fabs(value) * 1e-9;
  // Returning the target when it is within one step keeps the move from overshooting. Otherwise
  // 2300 moved toward 2000 becomes 2299.9999977, while a value of 0 has a step of 0 and stays.
  if (std::fabs(target - value) <= step) return target;
  return value + std::copysign(step, target - value);
}

}  // namespace

// Changes at most the one symbol and keeps the order of the list, which callers rely on:
// curve_over reads Re from the back of the result and roughness_inside reads eps from the front.
std::optional<NumberInputs> inside_range(const FigureContext& context, std::string_view key, NumberInputs inputs,
                                         std::string_view symbol, double inside) {
  if (within_range(context, key, inputs)) return inputs;
  for (auto& [name, value] : inputs)
    if (name == symbol) value = nudged_toward(value, inside);
  if (within_range(context, key, inputs)) return inputs;
  return std::nullopt;
}

std::optional<OutletTemperatures> exchanger_outlet_temperatures(FigureContext& context, double c_hot,
                                                                double c_cold, double ua, double th_in,
                                                                double tc_in, std::string_view arrangement) {
  tq::SolveInputs inputs;
  inputs.emplace_back("C_hot", tq::InputValue{c_hot});
  inputs.emplace_back("C_cold", tq::InputValue{c_cold});
  inputs.emplace_back("UA", tq::InputValue{ua});
  inputs.emplace_back("Th_in", tq::InputValue{th_in});
  inputs.emplace_back("Tc_in", tq::InputValue{tc_in});
  // The arrangement is text, so this list is built by hand rather than with float_inputs, which
  // takes numbers.
  inputs.emplace_back("arrangement", tq::InputValue{std::string(arrangement)});
  const std::optional<Answer> answer = tq::sample_capability_with(context, "hx_effectiveness_ntu", inputs);
  if (!answer) return std::nullopt;
  const std::optional<double> hot = tq::figure_input_value(*answer, "Th_out");
  const std::optional<double> cold = tq::figure_input_value(*answer, "Tc_out");
  if (!hot || !cold) return std::nullopt;
  return OutletTemperatures{*hot, *cold};
}

namespace {

// The limits scale with the base state: for t1 = 300 the temperatures must differ by less than
// 3e-10. Both differences have to be under their limits.
bool is_base_state(double t1, double p1, double t2, double p2) {
  return std::fabs(t2 - t1) < 1e-12 * t1 && std::fabs(p2 - p1) < 1e-12 * p1;
}

}  // namespace

std::optional<double> entropy_change_from_base(FigureContext& context, double t1, double p1, double t2,
                                               double p2) {
  if (is_base_state(t1, p1, t2, p2)) return 0.0;
  // Here t1 and p1 serve the base-state test alone; the run takes its other inputs from the
  // context, so the caller has to pass the same base state as the answer's.
  return eval_with_overrides(context, {{"T2", t2}, {"P2", p2}});
}

std::optional<double> air_entropy_change_from_base(FigureContext& context, double t1, double p1, double t2,
                                                   double p2) {
  if (is_base_state(t1, p1, t2, p2)) return 0.0;
  // All six inputs are given, so the result does not depend on which capability the figure belongs
  // to. cp and R are the usual values for air in J/(kg K).
  return eval_capability_at(context, "entropy_change_ideal_gas",
                            {{"cp", 1005.0}, {"R", 287.0}, {"T1", t1}, {"T2", t2}, {"P1", p1}, {"P2", p2}});
}

}  // namespace tf
