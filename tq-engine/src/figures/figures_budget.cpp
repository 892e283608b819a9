// The figure budget: how many solves, how much metered work and how much wall-clock time the
// generic figures of one request may spend, and the metered sample solve that keeps to it.
#include "figures_budget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "py.h"

namespace tq {

namespace {

// Rations the sample solves behind a request's figures by count, metered work and elapsed time.
// solve_for_figure is the entry: it asks figure_budget_refuses, runs the first solve unmetered if
// no base cost is known, and runs the others under a work limit derived from that cost. Each solve
// updates the counters in FigureBudget, from which evaluations_left estimates how many more will
// fit. The work meter is shared state outside the budget, and this all-ones value is its "no
// limit" setting. answer_outputs is separate and lists an answer's results with their labels.
constexpr std::uint64_t kAllOnes = std::numeric_limits<std::uint64_t>::max();

// Unsigned sums wrap silently, so the room left is compared before adding; a wrapped total would
// make spent work look small.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return a > kAllOnes - b ? kAllOnes : a + b; }

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > kAllOnes / a) return kAllOnes;
  return a * b;
}

// Negative and NaN give 0, 2^64 and above the largest value.
std::uint64_t saturating_from_double(double x) {
  // Written as a negation so that NaN, for which every comparison is false, lands here too. Both
  // range tests must precede the cast, which is undefined for values the integer type cannot hold.
  if (!(x > 0)) return 0;
  if (x >= 18446744073709551616.0) return kAllOnes;
  return static_cast<std::uint64_t>(x);
}

std::uint64_t remaining_work(const FigureBudget& budget, std::uint64_t allowance) {
  // Work spent can exceed the allowance, and a plain unsigned subtraction would then wrap to a
  // huge remainder.
  return allowance > budget.work_spent ? allowance - budget.work_spent : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [1] Setting up and the derived limits

std::uint64_t figure_evaluation_limit(std::optional<std::uint64_t> budget, bool clock) {
  // Without a requested budget the limit depends on whether the clock also guards the work. A
  // requested one is held between 1 and the ceiling, so a budget of 0 still allows one solve.
  if (!budget) return clock ? kFigureEvaluationCeiling : kFigureEvaluationsWithoutClock;
  return std::clamp<std::uint64_t>(*budget, 1, kFigureEvaluationCeiling);
}

FigureBudget make_figure_budget(const SubjectModel& model, std::string key, std::optional<std::string> target,
                                std::optional<std::uint64_t> budget, std::optional<double> ms, bool clock) {
  FigureBudget b;
  // figure_work_allowance divides by this time, so zero, negative and non-finite values count as
  // not measured.
  if (ms && *ms > 0 && std::isfinite(*ms)) b.ms = ms;
  b.start = std::chrono::steady_clock::now();
  // Only the address is kept, so the model must outlive the budget.
  b.model = &model;
  b.key = std::move(key);
  b.target = std::move(target);
  b.evaluation_limit = figure_evaluation_limit(budget, clock);
  b.clock = clock;
  return b;
}

void set_base_cost(FigureBudget& budget, std::uint64_t cost) { budget.base_cost = std::max(cost, kMinimumBaseCost); }

std::uint64_t figure_count_cap(const FigureBudget& budget) {
  // A caller that measured a slow base point gets the full count; the work allowance bounds it.
  if (budget.ms && budget.base_cost && *budget.base_cost >= 20000) return kFigureEvaluationCeiling;
  return budget.evaluation_limit;
}

std::optional<std::uint64_t> figure_work_allowance(const FigureBudget& budget) {
  // Until a base solve has set the cost there is nothing to scale by, and only the count and the
  // clock limit the work.
  if (!budget.base_cost) return std::nullopt;
  const std::uint64_t cost = *budget.base_cost;
  if (budget.ms) {
    // As many solves as fit 450 at the measured time, at most 400. A time of 9 gives 50 solves, so
    // a base cost of 1000 allows 50000 units of work.
    const double solves = std::min(450.0 / *budget.ms, 400.0);
    return saturating_from_double(solves * static_cast<double>(cost));
  }
  // Without a measured time, the allowance is one and a half times the cost of using up the limit:
  // cost 1000 and limit 40 give 60000. Multiplying before halving keeps the odd unit.
  return saturating_mul(saturating_mul(cost, budget.evaluation_limit), 3) / 2;
}

std::uint64_t figure_elapsed_micros(const FigureBudget& budget) {
  const auto now = std::chrono::steady_clock::now();
  // A negative difference would turn into an enormous elapsed time in the unsigned cast and
  // exhaust the budget at once.
  if (now < budget.start) return 0;
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - budget.start).count();
  return static_cast<std::uint64_t>(micros);
}

bool figure_budget_refuses(const FigureBudget& budget) {
  if (budget.evaluation_count >= figure_count_cap(budget)) return true;
  if (const auto allowance = figure_work_allowance(budget); allowance && *allowance <= budget.work_spent) return true;
  return budget.clock && figure_elapsed_micros(budget) >= kFigureClockMicros;
}

// ---------------------------------------------------------------------------------------------
// [2] Sample solves

namespace {

std::optional<std::string_view> target_view(const FigureBudget& budget) {
  if (!budget.target) return std::nullopt;
  return std::string_view(*budget.target);
}

// The base point of a request without a cached answer: unlimited, and it sets the base cost.
Answer base_solve(FigureBudget& budget, const SolveInputs& inputs) {
  WorkMeter& meter = work_meter();
  const std::uint64_t before = meter.counter;
  Answer answer = solve_capability(*budget.model, budget.key, inputs, target_view(budget));
  const std::uint64_t cost = meter.counter - before;
  set_base_cost(budget, cost);
  // Charges the floored cost, not the raw reading. The sampled totals stay untouched, so the base
  // solve does not enter the mean used by evaluations_left_after.
  budget.work_spent = *budget.base_cost;
  return answer;
}

// A sample under a per-solve work limit; the meter is unlimited again afterwards whatever happens.
std::optional<Answer> metered_solve(FigureBudget& budget, const SolveInputs& inputs) {
  // Both optionals are read unchecked: solve_for_figure comes here only once the base cost is set,
  // and the allowance then exists as well.
  const std::uint64_t base = *budget.base_cost;
  const std::uint64_t allowance = *figure_work_allowance(budget);
  const std::uint64_t remaining = remaining_work(budget, allowance);
  // A sample may use one and a half base costs or an eighth of the allowance, whichever is larger,
  // but no more than what is left. With base 1000, allowance 60000 and 59000 left, that is
  // max(1500, 7500) = 7500; with 2000 left it is 2000.
  const std::uint64_t per_solve = std::max<std::uint64_t>(
      std::min(std::max(saturating_add(base, base / 2), allowance / 8), remaining), 1);

  WorkMeter& meter = work_meter();
  const std::uint64_t before = meter.counter;
  // The limit is a reading of the running counter, not an amount, so the share is added to the
  // current reading.
  meter.limit = saturating_add(meter.counter, per_solve);
  meter.tripped = false;
  // The destructor lifts the limit even if the solve throws; otherwise later, unrelated solves
  // would run under this sample's limit.
  struct RestoreMeter {
    WorkMeter& meter;
    ~RestoreMeter() { meter.limit = kAllOnes; }
  } restore{meter};
  Answer answer = solve_capability(*budget.model, budget.key, inputs, target_view(budget));
  meter.limit = kAllOnes;
  // Saved before the flag is cleared, so a caller can tell a solve stopped by the work limit from
  // one that found no solution.
  budget.tripped = meter.tripped;
  meter.tripped = false;

  const std::uint64_t work = meter.counter - before;
  // Charged before the trip is examined, so an abandoned solve still pays for the work it did.
  budget.work_spent = saturating_add(budget.work_spent, work);
  budget.sampled_work = saturating_add(budget.sampled_work, work);
  budget.sampled_solves += 1;
  if (budget.tripped) return std::nullopt;
  return answer;
}

}  // namespace

std::optional<Answer> solve_for_figure(FigureBudget& budget, const SolveInputs& inputs) {
  // Reset first, so a refusal is not mistaken for the trip of an earlier sample.
  budget.tripped = false;
  if (budget.model == nullptr || figure_budget_refuses(budget)) return std::nullopt;
  // Counts attempts, not successes: tripped and unsolved samples use up the budget too.
  budget.evaluation_count += 1;
  std::optional<Answer> answer;
  // The first solve without a known cost doubles as the measurement from which the later limits
  // are derived.
  if (!budget.base_cost) answer = base_solve(budget, inputs);
  else answer = metered_solve(budget, inputs);
  if (!answer || answer->outcome != "SOLVED") return std::nullopt;
  return answer;
}

std::uint64_t evaluations_left(const FigureBudget& budget) {
  // The clock is read only when it is part of the budget. The estimate itself takes the elapsed
  // time as an argument, so it depends on nothing but its inputs.
  return evaluations_left_after(budget, budget.clock ? figure_elapsed_micros(budget) : 0);
}

std::uint64_t evaluations_left_after(const FigureBudget& budget, std::uint64_t elapsed) {
  const std::uint64_t cap = figure_count_cap(budget);
  std::uint64_t left = cap > budget.evaluation_count ? cap - budget.evaluation_count : 0;
  if (const auto allowance = figure_work_allowance(budget)) {
    std::uint64_t mean = *budget.base_cost;
    // Once samples exist their own mean replaces the base cost. Ten samples with 20000 units
    // average 2000, so 39000 units left allow 19 more. The lower bound of 1 prevents a division by
    // zero.
    if (budget.sampled_solves > 0) mean = std::max<std::uint64_t>(budget.sampled_work / budget.sampled_solves, 1);
    left = std::min(left, remaining_work(budget, *allowance) / mean);
  }
  if (budget.clock) {
    if (elapsed >= kFigureClockMicros) return 0;
    // Before the first evaluation there is no time per solve to project from, so the clock does
    // not narrow the estimate yet.
    if (budget.evaluation_count > 0) {
      const std::uint64_t mean_time = std::max<std::uint64_t>(elapsed / budget.evaluation_count, 1);
      left = std::min(left, (kFigureClockMicros - elapsed) / mean_time);
    }
  }
  return left;
}

// ---------------------------------------------------------------------------------------------
// [3] Results of an answer

std::vector<OutputEntry> answer_outputs(const SubjectModel& model, std::string_view key, const Answer& answer) {
  std::vector<OutputEntry> outputs;
  if (const Procedure* procedure = find_capability_record(model.pack.procedures, key)) {
    for (const ValueRow& row : answer.values) {
      // The label stays empty when the procedure declares no output with the row's name; the row
      // is listed all the same.
      std::string label;
      for (const ProcedureOutput& declared : procedure->outputs)
        if (declared.symbol == row.name) {
          label = declared.meaning;
          break;
        }
      outputs.push_back({row.name, row.unit, std::move(label), row.value});
    }
    // A key that names a procedure is settled here even without rows; the single value below is
    // used only for other keys.
    return outputs;
  }
  if (!answer.value) return outputs;
  // An answer without a target still yields an entry, under an empty name.
  const std::string name = answer.target.value_or("");
  std::string label;
  if (const Relation* relation = find_capability_record(model.pack.relations, key))
    for (const RelationSymbol& symbol : relation->symbols)
      if (symbol.name == name) {
        label = symbol.desc;
        break;
      }
  // Shortest round-trip digits (null when not finite), so the value reads back to the very double.
  outputs.push_back({name, answer.unit.value_or(""), std::move(label), json::Value::from_f64(*answer.value)});
  return outputs;
}

}  // namespace tq
