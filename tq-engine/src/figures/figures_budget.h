// What one figure request may spend on solving its capability again: the evaluation count, the
// work allowance measured on the value runtime's work meter and the wall clock; the one way the
// generic figures solve, and the results of an answer as the figures read them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "answer.h"
#include "engine.h"
#include "figures_results.h"
#include "subject.h"

namespace tq {

inline constexpr std::uint64_t kFigureEvaluationCeiling = 400;
inline constexpr std::uint64_t kFigureEvaluationsWithoutClock = 120;
inline constexpr std::uint64_t kMinimumBaseCost = 2000;
inline constexpr std::uint64_t kFigureClockMicros = 250'000;

struct FigureBudget {
  std::optional<double> ms;                    // the caller's time for one base solve
  std::optional<std::uint64_t> base_cost;      // metered operations of one base solve
  std::chrono::steady_clock::time_point start;
  const SubjectModel* model = nullptr;
  std::string key;
  std::optional<std::string> target;
  std::uint64_t evaluation_count = 0;
  std::uint64_t evaluation_limit = kFigureEvaluationCeiling;
  std::uint64_t sampled_work = 0;   // saturating
  std::uint64_t sampled_solves = 0;
  std::uint64_t work_spent = 0;     // saturating
  bool tripped = false;
  bool clock = true;
};

// The request's "budget" (when given) and clock flag to the evaluation limit.
std::uint64_t figure_evaluation_limit(std::optional<std::uint64_t> budget, bool clock);

// A budget whose clock starts now; no base cost yet.
FigureBudget make_figure_budget(const SubjectModel& model, std::string key, std::optional<std::string> target,
                                std::optional<std::uint64_t> budget, std::optional<double> ms, bool clock);

// Takes a cached base cost, raised to the minimum.
void set_base_cost(FigureBudget& budget, std::uint64_t cost);

// Derived limits; the allowance is absent while the base cost is unknown.
std::uint64_t figure_count_cap(const FigureBudget& budget);
std::optional<std::uint64_t> figure_work_allowance(const FigureBudget& budget);
// Whole microseconds since start; 0 when the clock reads earlier.
std::uint64_t figure_elapsed_micros(const FigureBudget& budget);

// The tests solve_for_figure makes before it solves, without changing anything: the next solve
// would be turned down.
bool figure_budget_refuses(const FigureBudget& budget);

// One solve of the budget's capability; a "SOLVED" answer or nothing. The first solve of a
// budget without base cost is the base solve, unmetered, and measures that cost.
std::optional<Answer> solve_for_figure(FigureBudget& budget, const SolveInputs& inputs);

// How many more solves the budget allows now.
std::uint64_t evaluations_left(const FigureBudget& budget);
// The same at a given elapsed time.
std::uint64_t evaluations_left_after(const FigureBudget& budget, std::uint64_t elapsed_micros);

// The answer's results: a procedure's values with their declared meanings, or the one value of a
// relation (empty when the answer has no value).
std::vector<OutputEntry> answer_outputs(const SubjectModel& model, std::string_view key, const Answer& answer);

}  // namespace tq
