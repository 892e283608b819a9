// Asking every documented question of the built-in pack, and every question of the textbook
// corpus: each question is timed on its own, and the run reports the median and the slowest
// question besides the time of the whole round. The real model answers, native procedures too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ask_entry.h"
#include "json.h"
#include "subject_model.h"

namespace {

// The "q" texts of a list of question objects.
std::vector<std::string> question_texts(const tq::json::Array& items) {
  std::vector<std::string> questions;
  for (const tq::json::Value& item : items)
    if (const tq::json::Value* q = item.get("q"); q != nullptr && q->as_string() != nullptr)
      questions.push_back(*q->as_string());
  return questions;
}

std::vector<std::string> documented_questions() { return question_texts(tq::subject_model().pack.forms); }

std::vector<std::string> corpus_questions() {
  std::ifstream in(VELKOR_SOURCE_DIR "/thermofluids/tests/data/corpus.json");
  std::stringstream text;
  text << in.rdbuf();
  const tq::json::ParseResult parsed = tq::json::parse(text.str());
  if (!parsed.ok() || parsed.value->as_array() == nullptr) return {};
  return question_texts(*parsed.value->as_array());
}

void ask_each(benchmark::State& state, const std::vector<std::string>& questions) {
  const tq::SubjectModel& m = tq::subject_model();
  if (questions.empty()) {
    state.SkipWithError("no questions to ask");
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

void BM_AskDocumentedQuestions(benchmark::State& state) { ask_each(state, documented_questions()); }
BENCHMARK(BM_AskDocumentedQuestions)->Unit(benchmark::kMillisecond);

void BM_AskCorpusQuestions(benchmark::State& state) { ask_each(state, corpus_questions()); }
BENCHMARK(BM_AskCorpusQuestions)->Unit(benchmark::kMillisecond);

}  // namespace
