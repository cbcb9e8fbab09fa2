#!/usr/bin/env bash
# Builds and runs every test (tools/build.sh describes each build), in stages:
#   graph          the library graph (tools/library-graph.py), the README's layers equal to its
#                  --markdown table, and the game's libraries linking only what they may;
#   release        Clang, optimised with assertions (the build ./run.sh uses), batched: built, then
#                  every test but the long ones, the player's headless runs among them;
#   long           the release tests that run in real time for minutes (label "long");
#   benchmarks     every benchmark program built and run once for one iteration (a smoke test: it
#                  must build, run and report no error);
#   include-check  every source file of the engine, the tests, the benchmarks and the fuzz targets
#                  compiled alone (front end only), with Clang and with GCC, so a missing include or
#                  code only GCC rejects fails here;
#   sanitize       Clang with AddressSanitizer + UndefinedBehaviorSanitizer and fuzzing coverage on
#                  the engine (test code compiled as in release, so the compiler cache serves it):
#                  every test again but the nightly ones, then every fuzz target's seed and crash
#                  inputs, then KORVO_FUZZ_BUDGET seconds (default 120) of new fuzzing for this
#                  commit's turn of the targets (tools/fuzz.sh);
#   tsan           ThreadSanitizer: the threaded tests.
# ./test.sh runs every stage, in that order, in full.
# ./test.sh --ci (what .ci/run runs) works to a time budget: KORVO_CI_BUDGET minutes of wall time
# from its start (default 80). The graph and the release stage always run; then the other stages,
# in an order rotated by the commit hash, each started only if its expected time fits in what is
# left. The expected time comes from the cost table (tools/ci-cost-table.txt, tools/ci-plan.py),
# the usable cores and the compiler cache's hit rate in the release build. The include check then
# checks CI's share of the files (tools/include-check.py --ci). Each stage of the rotation runs as
# a child (./test.sh --unit NAME), stopped KORVO_CI_GRACE seconds (default 300) past the budget if
# its estimate was short: it then counts as stopped, never as passed. A budget that is not a number, or a
# cost table that cannot be read, runs every stage as ./test.sh does, saying why.
# With KORVO_PRUNE_BUILDS=1 (CI sets it) each build folder is removed once its last stage has
# passed, and the benchmark programs are built, run and removed a batch at a time, so the disk holds
# one large build at a time.
# KORVO_JOBS sets how many compiles and tests run at once (default: one per usable core; the builds
# then keep Ninja's own default). Each stage prints its wall and CPU time; the last lines are a
# table of the stages: passed, failed, or (in CI mode) deferred with its estimate.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
ci=0
only=""
[ "${1:-}" = "--ci" ] && ci=1
# --unit NAME: that stage alone, as CI mode's rotation runs each (set-up already done).
[ "${1:-}" = "--unit" ] && only="${2:?--unit needs a stage}"
[ -n "$only" ] || ./tools/setup-deps.sh
jobs="${KORVO_JOBS:-$(nproc)}"
if [ -n "${KORVO_JOBS:-}" ]; then export CMAKE_BUILD_PARALLEL_LEVEL="$KORVO_JOBS"; fi
export KORVO_JOBS="$jobs"
export CTEST_OUTPUT_ON_FAILURE=1

# [ Timing ] ----------------------------------------------------------------------------------
# cpu_now: cpu, the CPU seconds this shell's finished children have used (read in this shell:
# a command substitution's subshell has children of its own).
times_file="$(mktemp)"
cpu=0
cpu_now() {
  times >"$times_file"
  cpu=$(tail -n 1 "$times_file" | awk '{ s = 0
    for (i = 1; i <= NF; i++) { split($i, p, "m"); sub("s", "", p[2]); s += p[1] * 60 + p[2] }
    printf "%.0f\n", s }')
}
stage=""
failed_stage_file=""
stage_start=0
stage_cpu=0
begin() {
  stage="$1"
  stage_start=$SECONDS
  cpu_now
  stage_cpu=$cpu
  echo "== $stage"
}
end() {
  cpu_now
  echo "-- $stage: $((SECONDS - stage_start)) s, $((cpu - stage_cpu)) CPU-s"
}

# [ The stage table ] ---------------------------------------------------------------------------
units=(graph release long benchmarks include-check sanitize tsan)
declare -A result detail units_known
for u in "${units[@]}"; do units_known[$u]=1; done
unit=""
unit_start=0
start_unit() { unit="$1"; unit_start=$SECONDS; }
end_unit() { result[$unit]="passed"; detail[$unit]="$((SECONDS - unit_start)) s"; unit=""; }
defer_unit() { result[$1]="deferred"; detail[$1]="estimate $2 s"; }
print_table() {
  echo "== stages ($((SECONDS / 60)) min in all)"
  printf '%-14s %-9s %s\n' stage result "time"
  local u
  for u in "${units[@]}"; do
    printf '%-14s %-9s %s\n' "$u" "${result[$u]:-not run}" "${detail[$u]:-}"
  done
}
finish() {
  local status=$?
  if [ $status -ne 0 ]; then
    [ -n "$unit" ] && { result[$unit]="FAILED"; detail[$unit]="in \"$stage\" after $((SECONDS - unit_start)) s"; }
    if [ -z "$only" ]; then
      print_table
      echo "FAILED in stage: $stage (exit $status)"
    elif [ -n "${KORVO_FAILED_STAGE_FILE:-}" ]; then
      echo "$stage" >"$KORVO_FAILED_STAGE_FILE"
    fi
  fi
  rm -f "$times_file" ${failed_stage_file:+"$failed_stage_file"}
  exit $status
}
trap finish EXIT

# done_with <build>: its last stage has passed.
done_with() {
  if [ "${KORVO_PRUNE_BUILDS:-0}" = 1 ] && [ -d "build/$1" ]; then
    echo "(removing build/$1: $(du -sh "build/$1" | cut -f1))"
    rm -rf "build/$1"
  fi
}

# [ The stages ] --------------------------------------------------------------------------------
run_graph() {
  begin "library graph (no cycle, no include running up unnamed, the README's layers up to date, the game's links allowed)"
  python3 tools/library-graph.py --check-markdown README.md
  end
}

run_release() {
  begin "release: build"
  ./tools/build.sh release
  end
  begin "release: tests"
  ctest --test-dir build/release -j "$jobs" -LE 'fuzz|long'
  end
}

run_long() {
  begin "release: long tests (real time)"
  ctest --test-dir build/release -j "$jobs" -L long --no-tests=ignore
  end
}

run_benchmarks() {
  begin "release: benchmarks (built, each run for one iteration)"
  if [ "${KORVO_PRUNE_BUILDS:-0}" = 1 ]; then
    # Each program links the engine's archives (about 100 MB): a batch at a time is built, run and
    # removed.
    ./tools/build.sh release -DKORVO_BUILD_BENCHMARKS=ON
    mapfile -t benchmarks < build/release/benchmarks.txt
    for ((i = 0; i < ${#benchmarks[@]}; i += 24)); do
      batch=("${benchmarks[@]:i:24}")
      names=("${batch[@]##*/}")
      ./tools/build.sh release -- "${names[@]}"
      ./tools/run-benchmarks.sh build/release --smoke "${names[@]}"
      rm -f "${batch[@]}"
    done
  else
    ./tools/build.sh release -DKORVO_BUILD_BENCHMARKS=ON -- korvo_benchmarks
    ./tools/run-benchmarks.sh build/release --smoke
  fi
  end
}

# include_share: what the include check checks ("" every file, --ci CI's share).
include_share=""
run_include_check() {
  begin "include check, Clang (each source file alone)"
  ./tools/build.sh include-check $include_share
  end
  done_with include-check
  begin "include check, GCC (each source file alone)"
  ./tools/build.sh include-check-gcc $include_share
  end
  done_with include-check-gcc
}

run_sanitize() {
  begin "sanitize: build (ASan+UBSan, fuzzing coverage)"
  ./tools/build.sh sanitize
  end
  begin "sanitize: tests"
  # The leak checker's record of dynamically loaded libraries' thread-local blocks goes stale once
  # the GL driver has started and stopped enough workers, and its end-of-process scan then faults
  # on it. The GL driver also keeps some of its pointers at unaligned addresses: the scan reads
  # those too, or the blocks they hold are reported as leaked. The nightly two-device run (minutes
  # in release) runs in the release stage only.
  ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS=use_unaligned=1 \
    ctest --test-dir build/sanitize -j "$jobs" -LE 'fuzz|nightly'
  end
  begin "sanitize: fuzzers (seed and crash inputs, then this commit's share of new fuzzing)"
  ctest --test-dir build/sanitize -j "$jobs" -L fuzz --no-tests=ignore
  ./tools/fuzz.sh --build build/sanitize --share
  end
  done_with sanitize
}

run_tsan() {
  begin "tsan: build (threaded tests)"
  ./tools/build.sh tsan -- korvo_thread_tests
  end
  begin "tsan: tests"
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tools/tsan-suppressions.txt" \
    ctest --test-dir build/tsan -j "$jobs" -L threads
  end
  done_with tsan
}

# run_unit <unit>: runs it and marks it passed (a failure ends the script, and the table says so).
run_unit() {
  start_unit "$1"
  case "$1" in
    graph) run_graph ;;
    release) run_release ;;
    long) run_long ;;
    benchmarks) run_benchmarks ;;
    include-check) run_include_check ;;
    sanitize) run_sanitize ;;
    tsan) run_tsan ;;
  esac
  end_unit
}

if [ -n "$only" ]; then
  [ -n "${units_known[$only]+x}" ] || { echo "test.sh: no stage $only" >&2; exit 2; }
  [ "$only" = include-check ] && [ "${KORVO_INCLUDE_SHARE:-}" = ci ] && include_share="--ci"
  run_unit "$only"
  exit 0
fi

# [ CI's budget ] -------------------------------------------------------------------------------
budget=""
if [ $ci -eq 1 ]; then
  budget="${KORVO_CI_BUDGET:-80}"
  if ! [[ "$budget" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
    echo "CI mode: KORVO_CI_BUDGET '$budget' is not a number of minutes; every stage runs, as ./test.sh runs them."
    budget=""
  elif ! why="$(python3 tools/ci-plan.py check)"; then
    echo "CI mode: $why; every stage runs, as ./test.sh runs them."
    budget=""
  fi
fi

# The compiler cache's hits and misses so far (0 0 without a cache).
cache_counts() { ./tools/cache-counts.sh; }

if [ -z "$budget" ]; then
  for u in "${units[@]}"; do
    run_unit "$u"
    [ "$u" = benchmarks ] && done_with release
  done
  print_table
  echo "All tests passed."
  exit 0
fi

# CI mode: the graph and the release stage, then the rotation as the budget allows.
run_unit graph
read -r hits0 misses0 < <(cache_counts)
run_unit release
read -r hits1 misses1 < <(cache_counts)
compiles=$(((hits1 - hits0) + (misses1 - misses0)))
# Nothing compiled (an up-to-date folder) counts as warm.
hit=$(awk -v h=$((hits1 - hits0)) -v n=$compiles 'BEGIN { printf "%.3f", (n > 0 ? h / n : 1) }')
cores=$(nproc)
lines=$(python3 tools/ci-plan.py lines "$root")
commit=$(git rev-parse HEAD)
rotation=(long benchmarks include-check sanitize tsan)
offset=$((16#${commit:0:8} % ${#rotation[@]}))
order=("${rotation[@]:offset}" "${rotation[@]:0:offset}")
read -r share_files all_files < <(python3 tools/include-check.py --ci-share "$root")
include_share="--ci"
echo "CI mode: budget $budget min; $cores cores; $lines lines; compiler cache hit rate $hit in the" \
     "release build ($compiles compiles); order: ${order[*]}; the include check's share" \
     "$share_files of $all_files files"

# estimate <unit>: its expected wall seconds; -1 when the table gives none.
estimate() {
  local rows=() share=1 total=0 row s
  case "$1" in
    long) rows=(long) ;;
    benchmarks) rows=(benchmarks) ;;
    include-check) rows=(include-check include-check-gcc)
                   share=$(awk -v a="$share_files" -v b="$all_files" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 1) }') ;;
    sanitize) rows=(sanitize-build sanitize-tests sanitize-fuzzers) ;;
    tsan) rows=(tsan-build tsan-tests) ;;
  esac
  for row in "${rows[@]}"; do
    if ! s=$(python3 tools/ci-plan.py estimate "$row" --lines "$lines" --cores "$cores" --hit "$hit" \
               --share "$share" 2>&1) || ! [[ "$s" =~ ^[0-9]+$ ]]; then
      echo "CI mode: no estimate for $row: $s" >&2
      echo -1
      return
    fi
    total=$((total + s))
  done
  echo "$total"
}

pending_release=2
budget_s=$(awk -v m="$budget" 'BEGIN { printf "%.0f", m * 60 }')
# CI's limit is ten minutes past the default budget: a stage whose estimate was short is stopped
# KORVO_CI_GRACE seconds (default 300) past the budget and counts as stopped, never as passed, so
# the run still lands.
deadline_s=$((budget_s + ${KORVO_CI_GRACE:-300}))
failed_stage_file="$(mktemp)"
# run_bounded <unit> <estimate>: the stage as a child (./test.sh --unit), stopped at the deadline.
run_bounded() {
  local status=0 limit=$((deadline_s - SECONDS))
  [ $limit -lt 1 ] && limit=1
  start_unit "$1"
  stage="$1"
  : >"$failed_stage_file"
  KORVO_INCLUDE_SHARE=ci KORVO_FAILED_STAGE_FILE="$failed_stage_file" \
    timeout -k 60 "$limit" ./test.sh --unit "$1" || status=$?
  case $status in
    0) end_unit ;;
    124|137)
      echo "CI mode: $1 stopped at the run's deadline, $((SECONDS - unit_start)) s in (estimate $2 s)"
      result[$1]="stopped"; detail[$1]="at the deadline after $((SECONDS - unit_start)) s (estimate $2 s)"; unit="" ;;
    *)
      [ -s "$failed_stage_file" ] && stage="$(cat "$failed_stage_file")"
      exit "$status" ;;
  esac
}
for u in "${order[@]}"; do
  expected=$(estimate "$u")
  left=$((budget_s - SECONDS))
  if [ "$expected" -lt 0 ]; then
    echo "CI mode: $u has no estimate: running it"
    run_bounded "$u" "$expected"
  elif [ "$expected" -le "$left" ]; then
    echo "CI mode: $u expected to take $expected s, $left s left: running it"
    run_bounded "$u" "$expected"
  else
    echo "CI mode: $u expected to take $expected s, $left s left: deferred"
    defer_unit "$u" "$expected"
  fi
  # The release folder goes once the last stage that uses it has run or been deferred.
  case "$u" in long|benchmarks) pending_release=$((pending_release - 1)) ;; esac
  [ $pending_release -eq 0 ] && { done_with release; pending_release=-1; }
done
print_table
deferred=()
stopped=()
for u in "${units[@]}"; do
  [ "${result[$u]:-}" = deferred ] && deferred+=("$u")
  [ "${result[$u]:-}" = stopped ] && stopped+=("$u")
done
if [ ${#deferred[@]} -gt 0 ] || [ ${#stopped[@]} -gt 0 ]; then
  line="Every stage run passed"
  [ ${#deferred[@]} -gt 0 ] && line+="; deferred (not run, not passed): ${deferred[*]}"
  [ ${#stopped[@]} -gt 0 ] && line+="; stopped at the deadline (not passed): ${stopped[*]}"
  echo "$line."
else
  echo "All tests passed."
fi
