#!/usr/bin/env bash
# How soon the window shows its home page and how much memory it takes, measured on whole
# processes under a virtual X server with public tools only, side by side with a bare X server
# start; and the reader index build against the pack load, in one process.
#
#   bench/window_bench.sh [BUILD_DIR] [RUNS]
#
# Prints four figures (medians over RUNS, default 5):
#   start-up   exec to the first line of a home-page `--screenshot` run, less a bare
#              `xvfb-run ... true` (the X server's own start and stop)
#   peak       peak memory (maximum resident set) of that screenshot run
#   idle       resident memory of a window idle on a page of five figures, after they are drawn
#   index      reader index build against the pack load, both timed in one benchmark process
set -euo pipefail
cd "$(dirname "$0")/.."
inside_x=false
if [ "${1:-}" = "--idle-inside-x" ]; then inside_x=true; shift; fi
build=${1:-build}
runs=${2:-5}
program=$(realpath "$build/bin/velkor-thermofluids")
index_bench=$(realpath -m "$build/bench/ask_index_bench")
xvfb=(xvfb-run -a -s '-screen 0 1920x1200x24')
renderer=${VELKOR_BENCH_RENDERER:-glow}
five_figures=thermofluids/hx_effectiveness_ntu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LOCALAPPDATA="$work/data"  # the program's log stays out of the user's folder

now_ns() { date +%s%N; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Nanoseconds from exec to the end of a bare X server run.
bare_x_ns() {
  local start
  start=$(now_ns)
  "${xvfb[@]}" true
  echo $(($(now_ns) - start))
}

# Nanoseconds from exec to the screenshot's line on standard output; the run's peak resident set
# in kB goes to the file $1.
screenshot_ns() {
  local start line end
  start=$(now_ns)
  end=$("${xvfb[@]}" /usr/bin/time -f %M -o "$1" "$program" --renderer "$renderer" --size 1320x860 \
          --screenshot "$work/home.png" | { IFS= read -r line; now_ns; cat >/dev/null; })
  echo $((end - start))
}

# The resident set in kB of a control run idle on the five-figure page, once its figures are
# drawn. Runs inside an X server (the script calls itself there).
idle_kb() {
  local input="$work/control.in" pid rss
  mkfifo "$input"
  "$program" --renderer "$renderer" --size 1320x860 --control --out "$work" --open "$five_figures" \
    <"$input" >"$work/control.out" 2>/dev/null &
  pid=$!
  exec 3>"$input"
  echo "wait idle" >&3
  until grep -q . "$work/control.out" 2>/dev/null; do sleep 0.05; done
  sleep 1  # nothing is drawn meanwhile: the window sleeps until the next event
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
  exec 3>&-
  wait "$pid" || true
  rm -f "$input"
  echo "$rss"
}

if $inside_x; then
  idle_kb
  exit
fi

[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 1; }
for _ in 1; do bare_x_ns >/dev/null; screenshot_ns "$work/peak" >/dev/null; done  # warm-up

: >"$work/bare" >"$work/start" >"$work/peaks" >"$work/idle"
for ((i = 0; i < runs; i++)); do
  bare_x_ns >>"$work/bare"
  screenshot_ns "$work/peak" >>"$work/start"
  cat "$work/peak" >>"$work/peaks"
  "${xvfb[@]}" bash "$0" --idle-inside-x "$build" >>"$work/idle"
done

bare=$(median <"$work/bare")
start=$(median <"$work/start")
peak=$(median <"$work/peaks")
idle=$(median <"$work/idle")
echo "renderer $renderer, $runs runs, medians"
awk -v s="$start" -v b="$bare" 'BEGIN { printf "start-up beyond the X server: %.3f s (first screenshot line %.3f s, bare X server %.3f s)\n", (s - b) / 1e9, s / 1e9, b / 1e9 }'
awk -v k="$peak" 'BEGIN { printf "peak memory, home screenshot run: %.1f MB\n", k / 1024 }'
awk -v k="$idle" 'BEGIN { printf "idle window on %s: %.1f MB\n", "'"$five_figures"'", k / 1024 }'

if [ -x "$index_bench" ]; then
  "$index_bench" --benchmark_filter='BM_(LoadPackBeside|BuildReaderIndex)$' --benchmark_repetitions="$runs" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_color=false 2>/dev/null >"$work/index.txt"
  awk '$1 ~ /_median$/ && $3 == "ms" { t[$1] = $2 }
    END { load = t["BM_LoadPackBeside_median"]; build = t["BM_BuildReaderIndex_median"];
          if (load > 0) printf "reader index build %.2f ms, pack load %.2f ms (one process): build/load %.2f\n", build, load, build / load;
          else print "reader index: no figures (the benchmark did not run)" }' "$work/index.txt"
else
  echo "reader index: $index_bench is not built (configure with benchmarks on)"
fi
