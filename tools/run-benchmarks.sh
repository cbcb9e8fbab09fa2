#!/usr/bin/env bash
# tools/run-benchmarks.sh <build folder> [--smoke] [--out DIR] [--cpu N] [--repetitions N] [program...]
# Runs the benchmark programs listed in <build folder>/benchmarks.txt (built by the target
# korvo_benchmarks with -DKORVO_BUILD_BENCHMARKS=ON), or only the named ones.
#   --smoke          each program once, each benchmark for one iteration (what CI runs), programs
#                    with long fixed runs at their small size (KORVO_BENCHMARK_SMOKE=1,
#                    tests/Shared/BenchmarkSize.h): fails when a program is missing, exits with an
#                    error or a crash, or reports an error; KORVO_JOBS programs at a time (default:
#                    one per usable core), reported in order
#   --out DIR        full runs, one JSON file per program (DIR/<program>.json), for
#                    tools/benchmark-table.py
#   --cpu N          pinned to core N with taskset (full runs; default 14)
#   --repetitions N  repetitions of each benchmark (full runs; default 5, the table reads medians)
set -uo pipefail
[ $# -ge 1 ] || { sed -n '2,14p' "$0" >&2; exit 2; }
build="$1"; shift
smoke=0; out=""; cpu=14; repetitions=5; only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) smoke=1 ;;
    --out) out="$2"; shift ;;
    --cpu) cpu="$2"; shift ;;
    --repetitions) repetitions="$2"; shift ;;
    *) only+=("$1") ;;
  esac
  shift
done
list="$build/benchmarks.txt"
[ -f "$list" ] || { echo "no $list: configure with -DKORVO_BUILD_BENCHMARKS=ON" >&2; exit 2; }
[ $smoke -eq 1 ] || [ -n "$out" ] || { echo "give --smoke or --out DIR" >&2; exit 2; }
mapfile -t programs < "$list"
if [ ${#only[@]} -gt 0 ]; then
  selected=()
  for name in "${only[@]}"; do
    found=""
    for p in "${programs[@]}"; do [ "$(basename "$p")" = "$name" ] && found="$p"; done
    [ -n "$found" ] || { echo "no benchmark program $name in $list" >&2; exit 2; }
    selected+=("$found")
  done
  programs=("${selected[@]}")
fi
[ -z "$out" ] || mkdir -p "$out"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# verdict <name> <exit status> <json> <seconds>: prints "ok ..." or why the program failed;
# returns 1 for a failure.
verdict() {
  local name="$1" status="$2" json="$3" seconds="$4"
  if [ "$status" -ne 0 ]; then
    echo "FAILED $name (exit $status)"; tail -n 20 "$scratch/$name.log"; return 1
  fi
  # A benchmark that could not run (SkipWithError) still exits with 0.
  if grep -q '"error_occurred": true' "$json" 2>/dev/null; then
    echo "FAILED $name (a benchmark reported an error)"
    grep '"error_message"' "$json" | sort -u | head -n 5
    return 1
  fi
  echo "ok     $name ($seconds s)"
}

# smoke <program>: one run, each benchmark for one iteration; its verdict goes to <name>.result.
smoke() {
  local name start status=0
  name="$(basename "$1")"; start=$SECONDS
  KORVO_BENCHMARK_SMOKE=1 "$1" --benchmark_min_time=0 --benchmark_out="$scratch/$name.json" --benchmark_out_format=json \
    >"$scratch/$name.log" 2>&1 || status=$?
  verdict "$name" "$status" "$scratch/$name.json" "$((SECONDS - start))" >"$scratch/$name.result"
}

failed=()
if [ $smoke -eq 1 ]; then
  # The programs are independent and most use one core: several run at once, reported in order.
  jobs="${KORVO_JOBS:-$(nproc)}"
  running=0
  for program in "${programs[@]}"; do
    [ -x "$program" ] || continue
    if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
    smoke "$program" &
    running=$((running + 1))
  done
  wait
  for program in "${programs[@]}"; do
    name="$(basename "$program")"
    if [ ! -x "$program" ]; then echo "MISSING $name"; failed+=("$name"); continue; fi
    cat "$scratch/$name.result" 2>/dev/null || echo "FAILED $name (no report)"
    grep -q '^ok ' "$scratch/$name.result" 2>/dev/null || failed+=("$name")
  done
else
  for program in "${programs[@]}"; do
    name="$(basename "$program")"
    if [ ! -x "$program" ]; then echo "MISSING $name"; failed+=("$name"); continue; fi
    start=$SECONDS; status=0
    taskset -c "$cpu" "$program" --benchmark_repetitions="$repetitions" --benchmark_out="$out/$name.json" \
      --benchmark_out_format=json >"$scratch/$name.log" 2>&1 || status=$?
    verdict "$name" "$status" "$out/$name.json" "$((SECONDS - start))" || failed+=("$name")
  done
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "${#failed[@]} of ${#programs[@]} benchmark programs failed: ${failed[*]}"
  exit 1
fi
echo "${#programs[@]} benchmark programs ran."
