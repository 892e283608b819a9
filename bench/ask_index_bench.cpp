// The question reader's index of the built-in pack: building it once, beside loading the pack it
// indexes (the two are compared in one process), and one capability search against the shared
// index as the search box runs it on every keystroke.
#include <benchmark/benchmark.h>

#include "ask_index.h"
#include "ask_search.h"
#include "pack_data.h"

namespace {

const tq::Pack& built_in_pack() {
  static const tq::Pack pack = [] {
    tq::PackResult r = tq::load_pack();
    return r.ok() ? std::move(*r.pack) : tq::Pack{};
  }();
  return pack;
}

}  // namespace

static void BM_LoadPackBeside(benchmark::State& state) {
  for (auto _ : state) {
    tq::PackResult r = tq::load_pack();
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_LoadPackBeside)->Unit(benchmark::kMillisecond);

static void BM_BuildReaderIndex(benchmark::State& state) {
  const tq::Pack& pack = built_in_pack();
  for (auto _ : state) {
    tq::ReaderIndex index = tq::build_reader_index(pack);
    benchmark::DoNotOptimize(index);
  }
  state.counters["entries"] = static_cast<double>(tq::build_reader_index(pack).entries.size());
}
BENCHMARK(BM_BuildReaderIndex)->Unit(benchmark::kMillisecond);

static void BM_SearchCapabilities(benchmark::State& state) {
  const tq::Pack& pack = built_in_pack();
  benchmark::DoNotOptimize(tq::search_capabilities(pack, "energy", 1));  // warm the shared index
  for (auto _ : state) {
    std::string hits = tq::search_capabilities(pack, "reynlds numb", 10);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_SearchCapabilities)->Unit(benchmark::kMicrosecond);
