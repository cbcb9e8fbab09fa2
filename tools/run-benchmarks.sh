#!/usr/bin/env bash
# tools/run-benchmarks.sh <build folder> [--smoke] [--out DIR] [--cpu N] [--repetitions N] [program...]
# Runs the benchmark programs listed in <build folder>/benchmarks.txt (built by the target
# korvo_benchmarks with -DKORVO_BUILD_BENCHMARKS=ON), or only the named ones.
#   --smoke          each program once, each benchmark for one iteration (what CI runs): fails when
#                    a program is missing, exits with an error or a crash, or reports an error
#   --out DIR        full runs, one JSON file per program (DIR/<program>.json), for
#                    tools/benchmark-table.py
#   --cpu N          pinned to core N with taskset (full runs; default 14)
#   --repetitions N  repetitions of each benchmark (full runs; default 5, the table reads medians)
set -uo pipefail
[ $# -ge 1 ] || { sed -n '2,11p' "$0" >&2; exit 2; }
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

failed=()
for program in "${programs[@]}"; do
  name="$(basename "$program")"
  if [ ! -x "$program" ]; then
    echo "MISSING $name"; failed+=("$name"); continue
  fi
  if [ $smoke -eq 1 ]; then
    json="$scratch/$name.json"
    start=$SECONDS
    "$program" --benchmark_min_time=0 --benchmark_out="$json" --benchmark_out_format=json \
      >"$scratch/$name.log" 2>&1
    status=$?
  else
    json="$out/$name.json"
    start=$SECONDS
    taskset -c "$cpu" "$program" --benchmark_repetitions="$repetitions" --benchmark_out="$json" \
      --benchmark_out_format=json >"$scratch/$name.log" 2>&1
    status=$?
  fi
  if [ $status -ne 0 ]; then
    echo "FAILED $name (exit $status)"; tail -n 20 "$scratch/$name.log"; failed+=("$name"); continue
  fi
  # A benchmark that could not run (SkipWithError) still exits with 0.
  if grep -q '"error_occurred": true' "$json" 2>/dev/null; then
    echo "FAILED $name (a benchmark reported an error)"
    grep '"error_message"' "$json" | sort -u | head -n 5
    failed+=("$name"); continue
  fi
  echo "ok     $name ($((SECONDS - start)) s)"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "${#failed[@]} of ${#programs[@]} benchmark programs failed: ${failed[*]}"
  exit 1
fi
echo "${#programs[@]} benchmark programs ran."
