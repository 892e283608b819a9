// Solving the built-in relations' worked examples: one benchmark per relation, plus the JSON entry
// the window calls. A relation solve should stay well under 50 microseconds.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine.h"
#include "pack_data.h"
#include "../thermofluids/tests/worked_examples.h"

namespace {

// The pack is loaded on the first call and the same model is returned from then on. If loading
// gave no pack, value() throws, so nothing is measured against an empty model.
const tq::SubjectModel& built_in_model() {
  static const tq::SubjectModel model{tq::load_pack().pack.value(), nullptr, nullptr};
  return model;
}

// Hands over the inputs as typed values, so no JSON is read or written here, unlike in
// solve_json_request.
void solve_example(benchmark::State& state, const worked::Example& e) {
  for (auto _ : state) {
    tq::Answer a = tq::solve_capability(built_in_model(), e.key, e.inputs, e.target);
    benchmark::DoNotOptimize(a);
  }
}

void solve_json_request(benchmark::State& state) {
  // Both quantities are strings that carry their units, as text typed by a user would.
  const std::string request = R"({"key":"hydrostatic_gauge_pressure","inputs":{"rho":"1000 kg/m^3","h":"12 m"}})";
  for (auto _ : state) benchmark::DoNotOptimize(tq::solve_json(built_in_model(), request));
}

}  // namespace

int main(int argc, char** argv) {
  // Without the examples there is nothing to register for the relations, so the run ends with an
  // error code before any benchmark starts.
  static const auto examples = worked::authored_examples(VELKOR_SOURCE_DIR);
  if (!examples) {
    std::fprintf(stderr, "solve_bench: the authored worked examples could not be read\n");
    return 1;
  }
  for (const worked::Example& e : *examples)
    benchmark::RegisterBenchmark(("solve/" + e.key).c_str(), solve_example, e)->Unit(benchmark::kMicrosecond);
  // Registered by hand beside the relations, so the JSON entry's time can be read next to the
  // direct solves.
  benchmark::RegisterBenchmark("solve_json/hydrostatic_gauge_pressure", solve_json_request)
      ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
