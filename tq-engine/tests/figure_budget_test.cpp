// The figure budget: evaluation limits, the work allowance and per-sample limits on the work
// meter, the meter left unlimited after every sample, and the results of an answer.
#include <gtest/gtest.h>

#include <limits>

#include "figure_fixture.h"
#include "figures_budget.h"

namespace {

using namespace tq;
using figure_fixture::churn_inputs;
using figure_fixture::model;

// Drives the budget that decides how many extra solves a figure may make and how much work each
// may use. A budget is made first and given a base cost, either by a first solve or by
// set_base_cost; from that cost follow the work allowance and the limit that solve_for_figure puts
// on the shared work meter for one sample. Each solve that is let through updates the counts and
// the work spent, and these decide whether the next is refused. Several tests set those fields
// directly to reach a state without real work. The last test turns answers into output entries.
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

FigureBudget budget(std::optional<std::uint64_t> given, std::optional<double> ms, bool clock) {
  return make_figure_budget(model(), "churn", std::nullopt, given, ms, clock);
}

TEST(FigureBudget, EvaluationLimitFromBudgetAndClock) {
  struct Case {
    std::optional<std::uint64_t> given;
    bool clock;
    std::uint64_t limit;
  };
  // A budget of 0 still allows one evaluation, and with the clock on the limit is at most 400.
  // Without a given budget the limit is 400 with the clock and 120 without it.
  for (const Case& c : {Case{0, true, 1}, Case{1, true, 1}, Case{250, false, 250}, Case{400, true, 400},
                        Case{401, true, 400}, Case{std::nullopt, true, 400}, Case{std::nullopt, false, 120}})
    EXPECT_EQ(figure_evaluation_limit(c.given, c.clock), c.limit) << c.given.value_or(999) << " " << c.clock;
}

TEST(FigureBudget, CountCapAndWorkAllowance) {
  FigureBudget slow = budget(std::nullopt, 10.0, true);
  // Until a base cost is known there is no allowance, so the result is empty rather than zero.
  EXPECT_FALSE(figure_work_allowance(slow));
  set_base_cost(slow, 30000);
  EXPECT_EQ(figure_count_cap(slow), 400u);
  // This is 45 times the base cost, far below the 30000 * 400 * 3 / 2 = 18,000,000 that the count
  // alone would give: the time per solve bounds the work as well.
  EXPECT_EQ(figure_work_allowance(slow), 1'350'000u);

  FigureBudget cheap = budget(20, 0.5, true);
  set_base_cost(cheap, 5000);
  EXPECT_EQ(figure_count_cap(cheap), 20u);  // below 20000 the request's limit holds
  EXPECT_EQ(figure_work_allowance(cheap), 2'000'000u);

  FigureBudget plain = budget(std::nullopt, std::nullopt, true);
  set_base_cost(plain, 150);
  // A small cost is raised to 2000, so the allowance is 2000 * 400 * 3 / 2 = 1,200,000 and a
  // trivial base solve does not starve the samples.
  EXPECT_EQ(plain.base_cost, 2000u);
  EXPECT_EQ(figure_work_allowance(plain), 1'200'000u);

  FigureBudget huge = budget(std::nullopt, std::nullopt, true);
  set_base_cost(huge, kUnlimited / 2);
  EXPECT_EQ(figure_work_allowance(huge), kUnlimited / 2);  // saturated, then halved

  // A time close to zero with the largest cost must end at the 64-bit maximum and not wrap round
  // to a small allowance.
  FigureBudget tiny_ms = budget(std::nullopt, 1e-300, true);
  set_base_cost(tiny_ms, kUnlimited);
  EXPECT_EQ(figure_work_allowance(tiny_ms), kUnlimited);
}

TEST(FigureBudget, BaseSolveMeasuresItsCostAndUsesTheOnlyEvaluation) {
  // The given 0 becomes a limit of 1, which the base solve itself uses up.
  FigureBudget b = budget(0, std::nullopt, false);
  const std::optional<Answer> base = solve_for_figure(b, churn_inputs(150));
  ASSERT_TRUE(base);
  EXPECT_EQ(base->outcome, "SOLVED");
  EXPECT_EQ(b.base_cost, 2000u);
  EXPECT_EQ(b.work_spent, 2000u);
  EXPECT_EQ(b.evaluation_count, 1u);
  EXPECT_EQ(evaluations_left(b), 0u);

  // The counter shows whether the model really ran: a refused solve must return before calling it
  // and leave the evaluation count as it was.
  const std::size_t calls = figure_fixture::churn_calls();
  EXPECT_FALSE(solve_for_figure(b, churn_inputs(1)));
  EXPECT_EQ(figure_fixture::churn_calls(), calls);
  EXPECT_EQ(b.evaluation_count, 1u);
}

TEST(FigureBudget, FirstSampleGetsTheLargerOfOneAndAHalfBasesAndAnEighthOfTheAllowance) {
  FigureBudget b = budget(std::nullopt, std::nullopt, false);
  // Without the clock the limit would be 120; raising it to 400 gives the allowance on which the
  // numbers below rest.
  b.evaluation_limit = 400;
  set_base_cost(b, 2000);  // allowance 1,200,000: per-solve limit max(3000, 150,000)
  // The counter may hold work from earlier solves, so only the difference is compared.
  const std::uint64_t before = work_meter().counter;
  // Work equal to the limit still passes; the call below, one unit higher, trips.
  EXPECT_TRUE(solve_for_figure(b, churn_inputs(150'000)));
  EXPECT_EQ(work_meter().counter - before, 150'000u);
  EXPECT_FALSE(b.tripped);
  EXPECT_EQ(b.work_spent, 150'000u);
  EXPECT_EQ(b.sampled_work, 150'000u);
  EXPECT_EQ(b.sampled_solves, 1u);

  EXPECT_FALSE(solve_for_figure(b, churn_inputs(150'001)));
  EXPECT_TRUE(b.tripped);
}

TEST(FigureBudget, MeterIsUnlimitedAndClearAfterATrippedSample) {
  FigureBudget b = budget(std::nullopt, std::nullopt, false);
  // The limit of 120 evaluations gives an allowance of 360,000 and a first sample limit of 45,000,
  // far below the work asked for next.
  set_base_cost(b, 2000);
  const std::size_t calls = figure_fixture::churn_calls();
  EXPECT_FALSE(solve_for_figure(b, churn_inputs(10'000'000)));
  // The sample was started and then stopped, so unlike a refused one it counts as an evaluation
  // and its work is spent.
  EXPECT_EQ(figure_fixture::churn_calls(), calls + 1);
  EXPECT_TRUE(b.tripped);
  // The meter is shared, so a limit left behind would stop later solves that have nothing to do
  // with figures.
  EXPECT_EQ(work_meter().limit, kUnlimited);
  EXPECT_FALSE(work_meter().tripped);
  EXPECT_EQ(b.evaluation_count, 1u);
  EXPECT_GT(b.work_spent, 0u);

  // The next sample clears the flag and runs normally.
  EXPECT_TRUE(solve_for_figure(b, churn_inputs(10)));
  EXPECT_FALSE(b.tripped);
  EXPECT_EQ(work_meter().limit, kUnlimited);
}

TEST(FigureBudget, UnsolvedSamplesCountAndAnExhaustedAllowanceRefuses) {
  FigureBudget b = budget(2, std::nullopt, false);
  set_base_cost(b, 2000);  // allowance 2000 * 2 * 3 / 2 = 6000, per sample max(3000, 750)
  // The text is not a usable amount of work, so the solve fails, yet it takes one of the two
  // evaluations.
  EXPECT_FALSE(solve_for_figure(b, {{"work", InputValue{std::string("many")}}}));
  EXPECT_EQ(b.evaluation_count, 1u);
  EXPECT_TRUE(solve_for_figure(b, churn_inputs(2999)));
  EXPECT_EQ(b.evaluation_count, 2u);
  EXPECT_TRUE(figure_budget_refuses(b));

  FigureBudget spent = budget(std::nullopt, std::nullopt, false);
  set_base_cost(spent, 2000);
  // Reading the optional is valid only because the base cost was set just before. Here the work
  // alone causes the refusal, with no evaluation used.
  spent.work_spent = *figure_work_allowance(spent);
  EXPECT_TRUE(figure_budget_refuses(spent));
  EXPECT_FALSE(solve_for_figure(spent, churn_inputs(1)));
  EXPECT_EQ(spent.evaluation_count, 0u);
  EXPECT_EQ(evaluations_left(spent), 0u);
}

TEST(FigureBudget, EvaluationsLeftByCountWorkAndTime) {
  FigureBudget b = budget(std::nullopt, std::nullopt, true);
  EXPECT_EQ(evaluations_left_after(b, 0), 400u);  // no base cost, no evaluation yet
  set_base_cost(b, 2000);
  // Four evaluations in 100,000 make 25,000 each, the divisor in the next check.
  b.evaluation_count = 4;
  EXPECT_EQ(evaluations_left_after(b, 100'000), 6u);  // (250,000 - 100,000) / 25,000
  EXPECT_EQ(evaluations_left_after(b, 250'000), 0u);

  b.clock = false;
  // With the clock off the elapsed time is ignored and only the count matters: 400 - 4. The limit
  // stays as it was fixed when the budget was made.
  EXPECT_EQ(evaluations_left_after(b, 0), 396u);
  b.sampled_solves = 2;
  b.sampled_work = 600'000;  // mean 300,000 against 1,200,000 left
  EXPECT_EQ(evaluations_left_after(b, 0), 4u);
  // 200,000 is left, less than the mean of 300,000, and the quotient is rounded down to 0.
  b.work_spent = 1'000'000;
  EXPECT_EQ(evaluations_left_after(b, 0), 0u);
}

TEST(FigureBudget, AnswerOutputsOfProceduresAndRelations) {
  FigureBudget b = budget(std::nullopt, std::nullopt, false);
  const std::optional<Answer> churned = solve_for_figure(b, churn_inputs(3));
  ASSERT_TRUE(churned);
  const std::vector<OutputEntry> outs = answer_outputs(model(), "churn", *churned);
  ASSERT_EQ(outs.size(), 3u);
  EXPECT_EQ(outs[0].name, "P");
  EXPECT_EQ(outs[0].unit, "Pa");
  EXPECT_EQ(outs[0].label, "Pressure rise");
  EXPECT_EQ(json::write(outs[0].value), "203.0");
  EXPECT_EQ(outs[2].label, "Flow regime");
  EXPECT_EQ(json::write(outs[2].value), "\"laminar\"");

  const Answer gauge = solve_capability(model(), "gauge", {{"rho", InputValue{std::string("1000 kg/m^3")}},
                                                           {"h", InputValue{std::string("0.1 m")}}},
                                        std::nullopt);
  ASSERT_EQ(gauge.outcome, "SOLVED") << gauge.message;
  const std::vector<OutputEntry> one = answer_outputs(model(), "gauge", gauge);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].name, "P");
  EXPECT_EQ(one[0].unit, "Pa");
  EXPECT_EQ(one[0].label, "gauge pressure");
  // 1000 * 9.80665 * 0.1, density times standard gravity times height.
  EXPECT_EQ(json::write(one[0].value), "980.665");

  Answer no_value = gauge;
  // An answer without a value gives no entry, whereas one that is not finite keeps its entry with
  // a null value.
  no_value.value.reset();
  EXPECT_TRUE(answer_outputs(model(), "gauge", no_value).empty());
  Answer not_finite = gauge;
  not_finite.value = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(answer_outputs(model(), "gauge", not_finite)[0].value.is_null());
  // An unknown key is tolerated: the entry is still made, with an empty label.
  EXPECT_EQ(answer_outputs(model(), "nothing", gauge)[0].label, "");
}

}  // namespace
