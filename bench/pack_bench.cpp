// Loading the built-in knowledge pack: parsing the document and building every record.
#include <benchmark/benchmark.h>

#include "pack_data.h"

static void BM_LoadBuiltInPack(benchmark::State& state) {
  const std::string_view document = tq::pack_document();
  for (auto _ : state) {
    tq::PackResult r = tq::load_pack_text(document);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_LoadBuiltInPack)->Unit(benchmark::kMillisecond);
