#!/usr/bin/env bash
# Fuzzes every target in fuzz/ (or the targets named after the time) for the given number of
# seconds each (default 60), in a clang build of its own (build-fuzz), or in the already configured
# clang build named by FUZZ_BUILD_DIR (CI fuzzes in its sanitizer build). Inputs that crash, hang
# (over FUZZ_TIMEOUT s, default 1), leak or run out of memory are kept in fuzz/regressions/NAME/,
# where every normal build's ctest replays them. Exits 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")"
export LC_ALL=C
seconds=${1:-60}
shift || true
timeout=${FUZZ_TIMEOUT:-1}
# AddressSanitizer recycles its quarantine of freed memory in batches; the default 256 MB makes a
# batch long enough to push one quick input past the limit on a busy machine.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32}
jobs=${FUZZ_BUILD_JOBS:-$(nproc)}

build=${FUZZ_BUILD_DIR:-build-fuzz}
if [ -z "${FUZZ_BUILD_DIR:-}" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELKOR_FUZZ=ON -DVELKOR_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target velkor-fuzzers -j "$jobs"

# A timeout the input does not repeat when run alone (at a quarter of the limit) was the machine
# stalling, not the reader: the input is dropped and fuzzing goes on for the time left.
all_stalls() {
  local bin=$1 dir=$2 input; shift 2
  for input in "$@"; do
    [[ "$input" == timeout-* ]] || return 1
    "$bin" -timeout="$(( (timeout + 3) / 4 ))" "$dir/$input" >/dev/null 2>&1 || return 1
  done
}

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(ls "$build/bin" | sed -n 's/_fuzz$//p'))

# Fuzzes one target for the given time; prints its summary and exits 1 when it found something.
fuzz_target() {
  local name=$1 bin=$build/bin/${1}_fuzz
  local corpus=$build/corpus/$name  # grows across runs, never committed
  local kept=fuzz/regressions/$name log=$build/$name.log
  mkdir -p "$corpus" "$kept"
  echo "== $name: ${seconds} s"
  : >"$log"
  local failed=0 end left before new input options
  end=$(( $(date +%s) + seconds ))
  while left=$(( end - $(date +%s) )); [ "$left" -gt 0 ]; do
    options=(-max_total_time="$left" -timeout="$timeout" -rss_limit_mb=2048 -max_len=8192
             -print_final_stats=1 -artifact_prefix="$kept/")
    [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
    before=$(ls "$kept")
    "$bin" "${options[@]}" "$corpus" "fuzz/corpus/$name" >>"$log" 2>&1 && break
    failed=1
    new=$(comm -13 <(echo "$before") <(ls "$kept"))
    [ -n "$new" ] || break
    all_stalls "$bin" "$kept" $new || break
    for input in $new; do
      echo "   $input: a stall, not repeated alone; dropped"
      rm "$kept/$input"
    done
    failed=0
  done
  grep -E '^stat::(number_of_executed_units|slowest_unit_time_sec|peak_rss_mb)' "$log" | tail -3 | tr '\n' ' '
  echo
  if [ "$failed" -eq 1 ]; then
    echo "!! $name failed: see $log; inputs kept in $kept"
    grep -E '^==[0-9]+==ERROR|^SUMMARY|ALARM|out-of-memory|deadly signal' "$log" | tail -5 || true
    return 1
  fi
}

# The targets run side by side, one per core; their summaries are printed in order.
parallel=${FUZZ_JOBS:-$(nproc)}
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  { fuzz_target "$name" && echo 0 || echo 1; } >"$build/$name.summary" 2>&1 &
done
wait
found=0
for name in "${targets[@]}"; do
  # The summary's last line is the target's verdict.
  [ "$(tail -1 "$build/$name.summary")" = 0 ] || found=1
  sed '$d' "$build/$name.summary"
done
exit $found
