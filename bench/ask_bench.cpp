// Asking every documented question of the built-in pack: each question is timed on its own, and
// the run reports the median and the slowest question besides the time of the whole round.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ask_entry.h"
#include "pack_data.h"
#include "subject.h"

namespace {

const tq::SubjectModel& model() {
  static tq::PackResult loaded = tq::load_pack();
  static const tq::SubjectModel m{loaded.ok() ? std::move(*loaded.pack) : tq::Pack{}, nullptr, nullptr};
  return m;
}

std::vector<std::string> documented_questions(const tq::Pack& pack) {
  std::vector<std::string> questions;
  for (const tq::json::Value& form : pack.forms)
    if (const tq::json::Value* q = form.get("q"); q != nullptr && q->as_string() != nullptr)
      questions.push_back(*q->as_string());
  return questions;
}

void BM_AskDocumentedQuestions(benchmark::State& state) {
  const tq::SubjectModel& m = model();
  const std::vector<std::string> questions = documented_questions(m.pack);
  if (questions.empty()) {
    state.SkipWithError("the pack documents no questions");
    return;
  }
  benchmark::DoNotOptimize(tq::ask_question(m, questions[0]));  // the reader index is built once
  std::vector<double> best(questions.size(), 1e300);
  for (auto _ : state) {
    for (std::size_t i = 0; i < questions.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      tq::json::Value reply = tq::ask_question(m, questions[i]);
      const auto stop = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(reply);
      best[i] = std::min(best[i], std::chrono::duration<double, std::milli>(stop - start).count());
    }
  }
  std::vector<double> sorted = best;
  std::sort(sorted.begin(), sorted.end());
  state.counters["questions"] = static_cast<double>(questions.size());
  state.counters["median_ms"] = sorted[sorted.size() / 2];
  state.counters["slowest_ms"] = sorted.back();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * questions.size()));
}
BENCHMARK(BM_AskDocumentedQuestions)->Unit(benchmark::kMillisecond);

}  // namespace
