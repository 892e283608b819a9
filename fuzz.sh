#!/usr/bin/env bash
# Fuzzes every target in fuzz/ for the given number of seconds each (default 60), in a clang
# build of its own (build-fuzz). Inputs that crash, hang (over 1 s), leak or run out of memory
# are kept in fuzz/regressions/<target>/, where every normal build's ctest replays them.
# Exits 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-60}
jobs=${FUZZ_BUILD_JOBS:-$(nproc)}

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELKOR_FUZZ=ON -DVELKOR_BENCH=OFF >/dev/null
cmake --build build-fuzz --target velkor-fuzzers -j "$jobs"

found=0
for bin in build-fuzz/bin/*_fuzz; do
  name=$(basename "$bin" _fuzz)
  corpus=build-fuzz/corpus/$name        # grows across runs, never committed
  kept=fuzz/regressions/$name
  mkdir -p "$corpus" "$kept"
  options=(-max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-1}" -rss_limit_mb=2048 -max_len=8192
           -print_final_stats=1 -artifact_prefix="$kept/")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  before=$(ls "$kept" | wc -l)
  echo "== $name: ${seconds} s"
  if ! "$bin" "${options[@]}" "$corpus" "fuzz/corpus/$name" >"build-fuzz/$name.log" 2>&1; then
    echo "!! $name failed: see build-fuzz/$name.log"
    grep -E '^==[0-9]+==ERROR|^SUMMARY|ALARM|out-of-memory|deadly signal' "build-fuzz/$name.log" | head -5 || true
    found=1
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "build-fuzz/$name.log" | tr '\n' ' '
  echo
  after=$(ls "$kept" | wc -l)
  [ "$after" -gt "$before" ] && { echo "!! $name: new inputs kept in $kept"; found=1; }
done
exit $found
