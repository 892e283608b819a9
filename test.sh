#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Extra arguments go to ctest.
# With VELKOR_CI_SANITIZE=true it then runs the suite again in the sanitizer build and fuzzes
# every target briefly.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing_packages
jobs=$(nproc)

# Window tests need a display: without one, run the suite inside a virtual X server with
# Mesa's software OpenGL.
run_ctest() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s '-screen 0 1920x1200x24' ctest --output-on-failure -j "$jobs" "$@"
  else
    ctest --output-on-failure -j "$jobs" "$@"
  fi
}

# The sanitizer pass is asked for (CI does): it roughly doubles the time of a run.
if [ "${VELKOR_CI_SANITIZE:-}" != "true" ]; then
  build_tree build
  run_ctest --test-dir build "$@"
  exit
fi

# CI builds a fresh tree once: without debug information the compiler and the linker have half
# the work, and the code generated is the same.
build_tree build -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"

status=0
run_ctest --test-dir build "$@" | tee build/ctest.log || status=1
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build, with the fuzzers"
# One clang build serves the sanitizer pass and the fuzzing: every object carries the sanitizers
# and the fuzzers' coverage hooks, the tests link them as they are and the fuzz targets link
# libFuzzer. -O1 without debug information: the reports keep their function names, and the
# build takes about half as long. Each test executable runs its cases in one sanitized process.
CC=clang-14 CXX=clang++-14 build_tree build-asan -DVELKOR_FUZZ=ON -DVELKOR_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DVELKOR_TEST_PER_EXECUTABLE=ON
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  run_ctest --test-dir build-asan "$@" | tee build-asan/ctest.log || status=1
echo "== fuzzing"
# A loaded CI machine can stall one input for a while; only a real hang should fail the run. The
# targets fuzz side by side, one per core.
FUZZ_BUILD_DIR=build-asan FUZZ_TIMEOUT=${CI_FUZZ_TIMEOUT:-10} ./fuzz.sh "${CI_FUZZ_SECONDS:-20}" || status=1
echo "== summary"
for log in build/ctest.log build-asan/ctest.log; do
  echo "$log:"; grep -E 'tests passed|tests failed|Total Test time' "$log" || true
done
exit $status
