// The self-test pass: worker threads compute the models' capabilities, then the main thread reads
// the example questions and lays out the formulas, and prints the report. A panic in one
// capability is counted as a crash and the run goes on.
#include "selftest.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include <pthread.h>

#include "fonts_svg.h"
#include "math_draw.h"
#include "math_paint.h"
#include "panic.h"
#include "selftest_engine.h"
#include "subject.h"

namespace velkor {

namespace {

// Runs the self-test in three stages and turns the tallies into printed text and an exit code. The
// workers share one WorkerShared: an atomic counter hands out model indexes, and each worker fills
// a row of its own without locking, then adds it to the results under the lock. check_one sorts
// each capability into solved, not answered or crashed. The question and formula stages start on
// the calling thread after the workers have been joined, and walk the descriptor's keys in sorted
// order.
constexpr std::size_t kWorkerStack = 64 * 1024 * 1024;
constexpr float kFormulaSize = 21.0f;
constexpr float kConditionSize = 15.5f;

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct WorkerShared {
  const SelftestSubject& subject;
  const SelftestWrite& err;
  std::atomic<std::size_t> next_model = 0;
  std::mutex lock;  // guards results and err
  std::vector<ModelTestResult> results;
};

// A capability whose computation ended in a fatal error: the label, and in verbose mode what the
// error said when no panic hook has already reported it.
void note_crash(WorkerShared& shared, ModelTestResult& result, const std::string& label, const char* what) {
  // The row belongs to the calling worker alone, so this needs no lock; err is shared by the
  // workers and does.
  result.crashed.push_back(label);
  if (!shared.subject.verbose || what == nullptr) return;
  std::lock_guard guard(shared.lock);
  shared.err(label + ": " + what + "\n");
}

// Counts the capability before running it, so one that crashes or goes unanswered leaves solved
// below capabilities, which selftest_passes turns into a failed run. After that it lands in just
// one of crashed, not_answered or solved.
void check_one(WorkerShared& shared, ModelTestResult& result, const std::string& key) {
  ++result.capabilities;
  const std::string label = result.model_id + "/" + key;
  const Clock::time_point start = Clock::now();
  std::optional<CapabilityCheck> check;
  const char* crash = nullptr;
  bool crashed = false;
  // Outlives the catch block: crash points into this copy, because the exception and its text may
  // be gone once the handler ends.
  std::string what;
  try {
    check = shared.subject.check_capability(result.model_id, key);
  } catch (const tq::Panic&) {
    crashed = true;  // the panic hook has reported it, or was silenced on purpose
  } catch (const std::exception& error) {
    crashed = true;
    what = error.what();
    crash = what.c_str();
  } catch (...) {
    crashed = true;
    crash = "an unknown exception";
  }
  const double ms = milliseconds_since(start);
  // A crashed check is timed too, so it can be the slowest. The strict comparison keeps the first
  // of equals: after 12, 30 and 30 ms the label is the second capability's.
  if (ms > result.slowest_ms) {
    result.slowest_ms = ms;
    result.slowest_label = label;
  }
  // Must come before the variant is read: after a crash, check is still empty.
  if (crashed) return note_crash(shared, result, label, crash);
  if (std::holds_alternative<CapabilityNotInData>(*check)) {
    result.not_answered.push_back(label + ": not in the model's data");
    return;
  }
  const CapabilityComputed& computed = std::get<CapabilityComputed>(*check);
  if (computed.solved) {
    ++result.solved;
    if (computed.explained) ++result.explained;
  } else {
    result.not_answered.push_back(label + ": " + computed.outcome + " " + computed.message);
  }
  if (computed.figures.empty()) return;
  ++result.capabilities_with_figures;
  for (const FigureCheck& figure : computed.figures) {
    ++result.figures;
    if (!figure.drawn) result.not_drawn.push_back(label + "#" + figure.slug);
  }
}

void selftest_worker(WorkerShared& shared) {
  if (shared.subject.prepare_worker) shared.subject.prepare_worker();
  for (;;) {
    // fetch_add returns the value before the increase, so no two workers get the same model. With
    // 3 models and 8 workers, indexes 0 to 2 are worked on, and 3 to 10 each end one worker's
    // loop.
    const std::size_t index = shared.next_model.fetch_add(1);
    if (index >= shared.subject.models.size()) return;
    const IndexModel& model = shared.subject.models[index];
    if (shared.subject.verbose) {
      std::lock_guard guard(shared.lock);
      shared.err("start " + model.id + "\n");
    }
    const Clock::time_point start = Clock::now();
    ModelTestResult result;
    result.model_id = model.id;
    for (const IndexTopic& topic : model.topics)
      for (const CapabilityEntry& entry : topic.caps) check_one(shared, result, entry.id);
    result.total_ms = milliseconds_since(start);
    std::lock_guard guard(shared.lock);
    shared.results.push_back(std::move(result));
  }
}

void* worker_main(void* argument) {
  // Nothing may leave a thread's start routine; a failure outside one capability's guard (memory
  // running out while a result is stored) loses only that model's row.
  try {
    selftest_worker(*static_cast<WorkerShared*>(argument));
  } catch (...) {
  }
  return nullptr;
}

// Silences only the report: the panic still arrives in check_one as an exception and is counted.
void silent_panic_hook(const tq::PanicInfo&) {}

// The models' results; none when a thread could not be started.
std::optional<std::vector<ModelTestResult>> run_workers(const SelftestSubject& subject, const SelftestWrite& err,
                                                        unsigned count) {
  WorkerShared shared{subject, err, {}, {}, {}};
  std::vector<pthread_t> threads;
  // std::thread has no way to set a stack size, so the threads are made through pthread
  // attributes.
  pthread_attr_t attributes;
  ::pthread_attr_init(&attributes);
  ::pthread_attr_setstacksize(&attributes, kWorkerStack);
  for (unsigned i = 0; i < count; ++i) {
    pthread_t thread;
    // Nothing stops the started workers early: they work through the remaining models, and only
    // then does the caller learn of the failure.
    if (::pthread_create(&thread, &attributes, worker_main, &shared) != 0) {
      // The threads already running read `shared`: they must end before it goes away.
      for (pthread_t started : threads) ::pthread_join(started, nullptr);
      ::pthread_attr_destroy(&attributes);
      return std::nullopt;
    }
    threads.push_back(thread);
  }
  ::pthread_attr_destroy(&attributes);
  // Joining also makes the workers' writes visible here, so results can be read below without the
  // lock.
  for (pthread_t thread : threads) ::pthread_join(thread, nullptr);
  return std::move(shared.results);
}

// The capability keys of a descriptor in a fixed order, so the report reads the same every run.
std::vector<const std::string*> sorted_keys(const ModelDescriptor& descriptor) {
  // Points at the keys inside the descriptor, so its table must stay unchanged while the list is
  // used. The sort compares the strings, not their addresses.
  std::vector<const std::string*> keys;
  for (const auto& [key, cap] : descriptor.caps) keys.push_back(&key);
  std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
  return keys;
}

// An unread question still counts as asked and lowers both shares. own_in_top includes the
// questions read as own: of 4 questions, with 2 read as own, 1 listing it as an alternative and 1
// unread, the tally is 4, 2 and 3.
AskTally ask_examples(const SelftestSubject& subject) {
  AskTally ask;
  if (!subject.descriptor || !subject.read_question) return ask;
  for (const std::string* key : sorted_keys(*subject.descriptor)) {
    const CapData& cap = subject.descriptor->caps.find(*key)->second;
    if (cap.question.empty()) continue;
    ++ask.example_questions;
    const ReadingCheck reading = subject.read_question(cap.question);
    if (!reading.chosen) continue;
    const CapabilityRef own{subject.descriptor_model_id, *key};
    const bool chosen_own = *reading.chosen == own;
    if (chosen_own) ++ask.read_as_own;
    if (chosen_own || std::find(reading.alternatives.begin(), reading.alternatives.end(), own) !=
                          reading.alternatives.end())
      ++ask.own_in_top;
  }
  return ask;
}

MathTally lay_out_formulas(const SelftestSubject& subject) {
  MathTally math;
  if (!subject.descriptor) return math;
  const math::MathFontAtlas atlas;
  const std::string& model_id = subject.descriptor_model_id;
  for (const std::string* key : sorted_keys(*subject.descriptor)) {
    const CapData& cap = subject.descriptor->caps.find(*key)->second;
    // A formula with text but no tree is counted here and not typeset, so it ends up in the
    // shown_as_text number.
    if (!cap.eq.empty() || cap.math) ++math.formulas;
    if (cap.math) {
      const auto laid_out = math::check_formula_layout(atlas.fonts(), *cap.math, kFormulaSize);
      if (const auto* failure = std::get_if<std::string>(&laid_out))
        math.failures.push_back(model_id + "/" + *key + ": " + *failure);
      else
        ++math.typeset;
    }
    // Counts the conditions themselves, while the loop below walks their trees; a missing or null
    // tree is neither typeset nor a failure.
    math.conditions += cap.conditions.size();
    for (const std::optional<tq::json::Value>& tree : cap.cond_math) {
      if (!tree || tree->is_null()) continue;
      const auto laid_out = math::check_formula_layout(atlas.fonts(), *tree, kConditionSize);
      if (const auto* failure = std::get_if<std::string>(&laid_out))
        math.failures.push_back(model_id + "/" + *key + " (condition): " + *failure);
      else
        ++math.conditions_typeset;
    }
  }
  return math;
}

void write_to(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

SelftestSubject built_in_selftest_subject(std::string display_name) {
  SelftestSubject subject;
  subject.display_name = std::move(display_name);
  const ModelEntry& entry = built_in_models()[0];
  if (const IndexModel* model = find_index_model(entry.id)) subject.models.push_back(*model);
  subject.descriptor_model_id = std::string(entry.id);
  subject.descriptor = &model_descriptors(0);
  // Ignores the model id: the list holds at most the first built-in model, the same one whose
  // descriptor is used here.
  subject.check_capability = [](const std::string&, const std::string& key) {
    return check_worked_example(built_in_models()[0].subject_model(), model_descriptors(0), key);
  };
  subject.prepare_worker = [] { use_svg_fonts_on_this_thread(dejavu_fonts()); };
  // Keeps its own copy of the id, since the closure is used after this function's local subject
  // has been returned.
  subject.read_question = [model_id = subject.descriptor_model_id](const std::string& question) {
    return read_question_check(built_in_models()[0].subject_model(), model_id, question);
  };
  subject.processors = std::thread::hardware_concurrency();
  subject.verbose = std::getenv("VELKOR_SELFTEST_VERBOSE") != nullptr;
  return subject;
}

int run_selftest(const SelftestSubject& subject, const SelftestWrite& out, const SelftestWrite& err) {
  const Clock::time_point start = Clock::now();
  SelftestReport report;
  report.model_count = subject.models.size();
  report.threads = selftest_worker_count(subject.processors);
  out(format_selftest_header(subject.display_name, report.model_count));

  // Without the verbose switch a crash is only counted: its report would bury the summary.
  const tq::PanicHook previous = subject.verbose ? nullptr : tq::set_panic_hook(silent_panic_hook);
  std::optional<std::vector<ModelTestResult>> results = run_workers(subject, err, report.threads);
  // Restored before the failure check below, so that panic, and those of the later stages, reach
  // the earlier hook.
  if (!subject.verbose) tq::set_panic_hook(previous);
  if (!results) tq::panic("a self-test thread starts");
  report.results = std::move(*results);

  // Each part is written as soon as it is ready, so a panic in a later stage leaves the earlier
  // parts printed.
  out(format_model_table(report.results));
  out(format_problem_lists(report.results));
  report.ask = ask_examples(subject);
  out(format_ask_line(report.ask));
  report.math = lay_out_formulas(subject);
  out(format_math_lines(report.math));
  report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  out(format_summary_line(report));
  return selftest_passes(report) ? 0 : 1;
}

int run_selftest(std::string display_name) {
  const SelftestSubject subject = built_in_selftest_subject(std::move(display_name));
  return run_selftest(
      subject, [](std::string_view text) { write_to(stdout, text); },
      [](std::string_view text) { write_to(stderr, text); });
}

}  // namespace velkor
