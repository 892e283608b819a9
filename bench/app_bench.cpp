// The window's two waits that users feel: from Enter in the ask box to the reading's reply on the
// worker channel (every documented question, through a real worker thread), and from a computed
// answer to its first figure texture (every worked example; the slowest is reported).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "compute.h"
#include "figure_images.h"
#include "main_app.h"
#include "subject_model.h"
#include "window_context.h"
#include "workers.h"

namespace {

using namespace velkor;
using Clock = std::chrono::steady_clock;

// Entries whose "q" is missing or is not a string are skipped, so the list can be shorter than the
// pack's forms.
std::vector<std::string> documented_questions() {
  std::vector<std::string> questions;
  for (const tq::json::Value& item : tq::subject_model().pack.forms)
    if (const tq::json::Value* q = item.get("q"); q != nullptr && q->as_string() != nullptr)
      questions.push_back(*q->as_string());
  return questions;
}

// Takes its own copy to sort, because the caller's list is matched by index to the questions or
// keys. An even count gives the upper of the two middle values: {1, 2, 3, 4} yields 3. The list
// must not be empty.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_EnterToReadingReply(benchmark::State& state) {
  warm_up_engine();
  const std::vector<std::string> questions = documented_questions();
  MainApp app = make_main_app();
  WindowContext context;
  // 1e300 means "not timed yet"; the first measurement replaces it through std::min, and later
  // rounds can only lower it.
  std::vector<double> best(questions.size(), 1e300);
  for (auto _ : state) {
    for (std::size_t i = 0; i < questions.size(); ++i) {
      app.ask_text = questions[i];
      // The clock starts after the question is copied into the app, so the time covers starting
      // the worker, its work and the reply's way back.
      const auto start = Clock::now();
      start_reading_worker(app, context);
      // Polling with a yield, not a sleep, keeps a sleep's granularity out of the time. The next
      // question starts only after this reply has been taken, so replies cannot be matched to the
      // wrong index.
      std::optional<WorkerResult> result;
      while (!(result = app.worker_rx.try_receive())) std::this_thread::yield();
      const auto stop = Clock::now();
      best[i] = std::min(best[i], std::chrono::duration<double, std::milli>(stop - start).count());
    }
  }
  state.counters["questions"] = static_cast<double>(questions.size());
  state.counters["median_ms"] = median(best);
  state.counters["slowest_ms"] = *std::max_element(best.begin(), best.end());
}
BENCHMARK(BM_EnterToReadingReply)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs on one thread, as the compute worker does: the figure entry finds the answer just solved.
void BM_AnswerToFirstFigureTexture(benchmark::State& state) {
  warm_up_engine();
  WindowContext context;
  std::vector<std::string> keys;
  for (const auto& [key, data] : model_descriptors(0).caps) keys.push_back(key);
  // Sorting fixes which index belongs to which key, whatever order the descriptors list them in.
  std::sort(keys.begin(), keys.end());
  std::vector<double> best(keys.size(), 1e300);
  for (auto _ : state) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const auto form = find_capability_data(keys[i]);
      if (!form) continue;
      auto [answer, request] = compute_capability(thermofluids_registration(), *form);
      // A skipped example leaves its 1e300 in place, which the summary below uses to drop it.
      if (!answer.solved) continue;
      // Solving is finished by now, so only building the figures and loading one texture are
      // timed.
      const auto start = Clock::now();
      auto figures = answer_figures(thermofluids_registration().subject_model, request, false, 2.0f);
      for (const FigureImage& figure : figures) {
        if (!figure.image) continue;
        benchmark::DoNotOptimize(load_figure_texture(context, "fig-bench", *figure.image));
        break;
      }
      const auto stop = Clock::now();
      best[i] = std::min(best[i], std::chrono::duration<double, std::milli>(stop - start).count());
    }
  }
  std::vector<double> timed;
  std::size_t slowest = 0;
  for (std::size_t i = 0; i < best.size(); ++i) {
    if (best[i] >= 1e300) continue;
    timed.push_back(best[i]);
    // The second test matters when entry 0 was skipped: with {1e300, 4, 7}, 4 is not above 1e300
    // but still takes over, then 7 beats 4 and index 2 is reported.
    if (best[i] > best[slowest] || best[slowest] >= 1e300) slowest = i;
  }
  state.counters["examples"] = static_cast<double>(timed.size());
  state.counters["median_ms"] = median(timed);
  state.counters["slowest_ms"] = best[slowest];
  state.SetLabel("slowest: " + keys[slowest]);
}
BENCHMARK(BM_AnswerToFirstFigureTexture)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
