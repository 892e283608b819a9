// The cached answer of the compute path: found only for the very request text solved last on the
// same thread, so that the figures skip the base solve and start from its measured cost.
#include <gtest/gtest.h>

#include <thread>

#include "figure_fixture.h"
#include "figures_pipeline.h"

namespace {

using namespace tq;
using figure_fixture::churn_calls;
using figure_fixture::model;

std::string key_text(std::string_view request) { return figure_cache_key(*json::parse(request).value); }

constexpr std::string_view kRequest = R"({"key":"churn","inputs":{"work":3,"mode":"fast"}})";

TEST(FigureCache, TheSolvedRequestIsFoundWithItsCostAndFiguresSkipTheBaseSolve) {
  solve_json(model(), kRequest);
  const std::optional<CachedAnswer> cached = cached_figure_answer(key_text(kRequest));
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->answer.outcome, "SOLVED");
  EXPECT_EQ(cached->base_work_cost, 3u);
  // Only a read: the entry is still there.
  EXPECT_TRUE(cached_figure_answer(key_text(kRequest)));

}

// The pressure of the base answer that the subject hook was given.
std::string& seen_pressure() {
  thread_local std::string seen;
  return seen;
}

std::vector<Figure> record_base(FigureContext& context) {
  seen_pressure() = context.answer && !context.answer->values.empty() ? json::write(context.answer->values[0].value) : "";
  return {};
}

TEST(FigureCache, FiguresStartFromTheCachedAnswerInsteadOfSolvingTheBasePoint) {
  const SubjectModel recording = figure_fixture::make_model(&record_base);
  solve_json(recording, kRequest);
  {
    // A cached answer that no solve at these inputs would give shows which one the figures used.
    FigureCacheCell::WriteBorrow entry = figure_cache_slot().write();
    entry->answer->values[0].value = json::Value(json::Number{"12345.0"});
  }
  seen_pressure().clear();
  figures_for_request(recording, R"({"key":"churn","inputs":{"work":3,"mode":"fast"},"budget":0})");
  EXPECT_EQ(seen_pressure(), "12345.0");

  seen_pressure().clear();
  figures_for_request(recording, R"({"key":"churn","inputs":{"mode":"fast","work":3},"budget":0})");
  EXPECT_EQ(seen_pressure(), "203.0");
}

TEST(FigureCache, OtherSpellingsOfTheSameRequestMissAndSolveTheBasePoint) {
  solve_json(model(), kRequest);
  for (std::string_view other : {R"({"key":"churn","inputs":{"mode":"fast","work":3}})",
                                 R"({"key":"churn","inputs":{"work":3.0,"mode":"fast"}})",
                                 R"({"key":"churn","inputs":{"work":3,"mode":"fast"},"target":"P"})"})
    EXPECT_FALSE(cached_figure_answer(key_text(other))) << other;

  const std::size_t calls = churn_calls();
  figures_for_request(model(), R"({"key":"churn","inputs":{"mode":"fast","work":3},"budget":1})");
  EXPECT_EQ(churn_calls(), calls + 1);
}

TEST(FigureCache, AnUnsolvedComputeEmptiesTheEntry) {
  solve_json(model(), kRequest);
  ASSERT_TRUE(cached_figure_answer(key_text(kRequest)));
  solve_json(model(), R"({"key":"churn","inputs":{"work":"many"}})");
  EXPECT_FALSE(cached_figure_answer(key_text(kRequest)));
  EXPECT_FALSE(cached_figure_answer(key_text(R"({"key":"churn","inputs":{"work":"many"}})")));
}

TEST(FigureCache, KeyTextWithoutTargetEndsInNullAndMatchesOnlyWithoutTarget) {
  EXPECT_EQ(key_text(R"({"key":"gauge","inputs":{"h":2}})"), R"(["gauge",{"h":2},null])");
  const std::string_view with_target = R"({"key":"gauge","inputs":{"h":"2 m","rho":"1000 kg/m^3"},"target":"P"})";
  solve_json(model(), with_target);
  EXPECT_TRUE(cached_figure_answer(key_text(with_target)));
  EXPECT_FALSE(cached_figure_answer(key_text(R"({"key":"gauge","inputs":{"h":"2 m","rho":"1000 kg/m^3"}})")));
}

TEST(FigureCache, AnotherThreadFindsNothing) {
  solve_json(model(), kRequest);
  bool found = true;
  std::thread other([&] { found = cached_figure_answer(key_text(kRequest)).has_value(); });
  other.join();
  EXPECT_FALSE(found);
}

}  // namespace
