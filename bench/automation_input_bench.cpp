// Costs of the automation inputs that must grow with the work only: a long script from its file
// to the first step of its run (time, and the peak memory it adds against the file's size), a
// long line on the control input, and a typed command of many clauses.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "entry.h"
#include "intent.h"
#include "main_app.h"

namespace {

using namespace velkor;

// Steps of the shapes scripts are made of, repeated: edits, waits, computations and pictures
// (about 40 bytes a step), or a narrated tour (about 100).
const std::vector<std::vector<std::string>> kStepShapes = {
    {R"({"action": "set", "input": "Th_in", "value": 150, "unit": "degC"})", R"({"action": "wait", "ms": 100})",
     R"("compute")", R"({"action": "screenshot", "file": "shots/lmtd.png"})"},
    {R"({"action": "narrate", "text": "The mean temperature difference falls as the streams approach."})",
     R"({"action": "caption", "text": "Counterflow keeps the difference large", "seconds": 3})",
     R"({"action": "title", "title": "Heat exchangers", "subtitle": "The LMTD method"})"},
};

std::filesystem::path script_file(std::size_t steps, std::size_t shape) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("velkor-bench-script-" + std::to_string(steps) + "-" + std::to_string(shape) + ".json");
  if (std::filesystem::exists(path)) return path;
  const std::vector<std::string>& shapes = kStepShapes[shape];
  std::string text = "{\"steps\": [\n";
  for (std::size_t i = 0; i < steps; ++i) {
    text += shapes[i % shapes.size()];
    text += i + 1 < steps ? ",\n" : "\n";
  }
  text += "]}\n";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

long resident_bytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * ::sysconf(_SC_PAGESIZE);
}

// The peak resident memory that `work` adds, measured in a child process so that every
// measurement starts from the same baseline: what earlier work freed is first given back.
double peak_added_bytes(const std::function<void()>& work) {
  ::malloc_trim(0);
  const long before = resident_bytes();
  const pid_t pid = ::fork();
  if (pid == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0 - static_cast<double>(before);
}

// From the file to a run whose first step can be taken: the entry's reading, the launcher's copy
// of the plan for one renderer attempt, and the run's list.
std::size_t script_to_first_step(const std::string& path) {
  auto prepared = prepare_window_run({"--script", path});
  auto& options = std::get<LaunchOptions>(prepared);
  LaunchOptions attempt = options;
  attempt.plan = clone_launch_plan(options.plan);
  ScriptPlan& plan = std::get<ScriptPlan>(attempt.plan);
  const StepList run = script_steps(std::move(*plan.steps), plan.record);
  return run.size();
}

void BM_ScriptToFirstStep(benchmark::State& state) {
  const std::size_t steps = static_cast<std::size_t>(state.range(0));
  const std::string path = script_file(steps, static_cast<std::size_t>(state.range(1))).string();
  const double peak = peak_added_bytes([&] { script_to_first_step(path); });
  for (auto _ : state) benchmark::DoNotOptimize(script_to_first_step(path));
  const double file_bytes = static_cast<double>(std::filesystem::file_size(path));
  state.counters["file_MB"] = file_bytes / 1e6;
  state.counters["peak_added_MB"] = peak / 1e6;
  state.counters["peak_per_file_byte"] = peak / file_bytes;
  state.counters["peak_bytes_per_step"] = peak / static_cast<double>(steps);
}
BENCHMARK(BM_ScriptToFirstStep)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"steps", "shape"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One line of `bytes` letters through a pipe into the control thread's body.
void BM_ControlLongLine(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0));
  const std::string line = "search " + std::string(bytes, 'a') + "\n";
  for (auto _ : state) {
    int fds[2];
    if (::pipe(fds) != 0) state.SkipWithError("no pipe");
    std::thread writer([&] {
      for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(fds[1], line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fds[1]);
    });
    auto [tx, rx] = make_channel<ControlMessage>();
    read_control_input(RepaintHandle(), std::move(tx), fds[0]);
    writer.join();
    ::close(fds[0]);
    const auto first = rx.try_receive();
    if (!first || !std::holds_alternative<ControlLine>(*first) ||
        std::get<ControlLine>(*first).text.size() + 1 != line.size())
      state.SkipWithError("the line did not arrive whole");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ControlLongLine)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

// The page the typed commands are read against: a plane wall, whose inputs T1 and T2 the clauses
// name (symbols, which every clause before them looks ahead to).
tq::json::Value plane_wall_page() {
  return *tq::json::parse(R"json({
    "view": "capability",
    "capability": {"open": "thermofluids/plane_wall_conduction", "name": "Heat conduction through a plane wall"},
    "inputs": {"find": {"symbol": "q", "meaning": "heat rate through the wall"}, "fields": [
      {"symbol": "k", "value": "0.7", "unit": "W/(m*K)", "unit_default": "W/(m*K)", "type": "number"},
      {"symbol": "T1", "value": "25", "unit": "°C", "unit_default": "K", "type": "number"},
      {"symbol": "T2", "value": "5", "unit": "°C", "unit_default": "K", "type": "number"},
      {"symbol": "L", "value": "0.2", "unit": "m", "unit_default": "m", "type": "number"}]}})json")
              .value;
}

// A typed command of `bytes` made of short clauses.
void BM_TypedCommandClauses(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0));
  const std::string clauses[] = {"set T1 to 300 K", "set T2 to 280 K", "set k to 0.8", "set L to 0.25 m"};
  std::string text = clauses[0];
  for (std::size_t i = 1; text.size() < bytes; ++i) text += (i % 2 ? ", then " : " and ") + clauses[i % 4];
  const tq::json::Value snapshot = plane_wall_page();
  std::size_t actions = 0;
  for (auto _ : state) {
    const TypedCommandResult result = read_typed_command(text, snapshot);
    const auto* plan = std::get_if<CommandPlan>(&result);
    actions = plan ? plan->actions.size() : 0;
  }
  if (actions < 4) state.SkipWithError("the command was not read as a plan of its clauses");
  state.counters["actions"] = static_cast<double>(actions);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TypedCommandClauses)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
