// True division of big integers in the value runtime, on numbers that Python can make the same
// way, so the time can be set beside CPython's:
//   python3 -c "import time
//   M, C, s, xs = 6364136223846793005, 1442695040888963407, 7**2850, []
//   for _ in range(40000): s = (s * M + C) % 2**8000; xs.append(s)
//   t = time.perf_counter(); [a / b for a, b in zip(xs[0::2], xs[1::2])]
//   print((time.perf_counter() - t) * 1e3, 'ms')"
// Each run also prints its own count of divisions and the time per division.
#include <benchmark/benchmark.h>

#include <vector>

#include "py.h"

namespace {

constexpr int kDivisions = 20000;
constexpr int kBits = 8000;

// 2 × kDivisions integers below 2^8000 from a linear congruential walk that starts at 7^2850.
std::vector<tq::PyValue> walk() {
  tq::BigInt s, m = tq::BigInt::from_u64(6364136223846793005ull), c = tq::BigInt::from_u64(1442695040888963407ull);
  mpz_ui_pow_ui(s.get(), 7, 2850);
  std::vector<tq::PyValue> values;
  values.reserve(2 * kDivisions);
  for (int i = 0; i < 2 * kDivisions; ++i) {
    mpz_mul(s.get(), s.get(), m.get());
    mpz_add(s.get(), s.get(), c.get());
    mpz_tdiv_r_2exp(s.get(), s.get(), kBits);
    values.push_back(tq::shrink_big_int(s));
  }
  return values;
}

void BM_TrueDivideBigInts(benchmark::State& state) {
  static const std::vector<tq::PyValue> values = walk();
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kDivisions; ++i) {
      tq::PyResult<tq::PyValue> q = tq::py_truediv(values[2 * i], values[2 * i + 1]);
      if (q.ok()) sum += q.value().float_value();
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["divisions"] = kDivisions;
  state.counters["per_division"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kDivisions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrueDivideBigInts)->Unit(benchmark::kMillisecond);

// A big integer over a small one and a small one over a big one: the mixed rows of the same path.
void BM_TrueDivideMixed(benchmark::State& state) {
  static const std::vector<tq::PyValue> values = walk();
  const tq::PyValue small = tq::PyValue::from_int(1000003);
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      tq::PyResult<tq::PyValue> q = tq::py_truediv(values[i], small);
      tq::PyResult<tq::PyValue> r = tq::py_truediv(small, values[i]);
      if (q.ok()) sum += q.value().float_value();
      if (r.ok()) sum += r.value().float_value();
    }
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_TrueDivideMixed)->Unit(benchmark::kMicrosecond);

}  // namespace
