#!/usr/bin/env bash
# Builds and runs every test (tools/build.sh describes each build):
#   release        Clang, optimised with assertions (the build ./run.sh uses), batched: every test,
#                  the player's headless runs among them; then every benchmark program built and
#                  run once for one iteration (a smoke test: it must build, run and report no error);
#   include-check  Clang, every source file of the engine, the tests, the benchmarks and the fuzz
#                  targets compiled alone (front end only), so a missing include fails here;
#   sanitize       Clang with AddressSanitizer + UndefinedBehaviorSanitizer and fuzzing coverage on
#                  the engine (test code compiled as in release, so the compiler cache serves it):
#                  every test again, then every fuzz target's seed and crash inputs, then
#                  KORVO_FUZZ_BUDGET seconds (default 120) of new fuzzing for this commit's turn of
#                  the targets (tools/fuzz.sh);
#   tsan           ThreadSanitizer: the threaded tests.
# The release stages run first, then the include check, then every sanitize stage (the fuzzers
# among them), then tsan. With KORVO_PRUNE_BUILDS=1 (CI sets it) each build folder is removed once
# its last stage has passed, and the benchmark programs are built, run and removed a batch at a
# time, so the disk holds one build at a time.
# KORVO_JOBS sets how many compiles and tests run at once (default: one per usable core; the builds
# then keep Ninja's own default). Each stage prints its time; a failing stage is named in the last
# lines.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
./tools/setup-deps.sh
jobs="${KORVO_JOBS:-$(nproc)}"
if [ -n "${KORVO_JOBS:-}" ]; then export CMAKE_BUILD_PARALLEL_LEVEL="$KORVO_JOBS"; fi
export KORVO_JOBS="$jobs"
export CTEST_OUTPUT_ON_FAILURE=1

stage=""
stage_start=0
begin() {
  stage="$1"
  stage_start=$SECONDS
  echo "== $stage"
}
end() { echo "-- $stage: $((SECONDS - stage_start)) s"; }
# done_with <build>: its last stage has passed.
done_with() {
  if [ "${KORVO_PRUNE_BUILDS:-0}" = 1 ]; then
    echo "(removing build/$1: $(du -sh "build/$1" | cut -f1))"
    rm -rf "build/$1"
  fi
}
trap 'status=$?; [ $status -ne 0 ] && echo "FAILED in stage: $stage (exit $status)"; exit $status' EXIT

begin "library graph (no cycle, no include running up unnamed)"
python3 tools/library-graph.py
end
begin "release: build"
./tools/build.sh release
end
begin "release: tests"
ctest --test-dir build/release -j "$jobs" -LE fuzz
end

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
done_with release

begin "include check (each source file alone)"
./tools/build.sh include-check
end
done_with include-check

begin "sanitize: build (ASan+UBSan, fuzzing coverage)"
./tools/build.sh sanitize
end
begin "sanitize: tests"
# The leak checker's record of dynamically loaded libraries' thread-local blocks goes stale once the
# GL driver has started and stopped enough workers, and its end-of-process scan then faults on it.
# The GL driver also keeps some of its pointers at unaligned addresses: the scan reads those too, or
# the blocks they hold are reported as leaked. The nightly two-device run (minutes in release) runs
# in the release stage only.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS=use_unaligned=1 \
  ctest --test-dir build/sanitize -j "$jobs" -LE 'fuzz|nightly'
end

begin "sanitize: fuzzers (seed and crash inputs, then this commit's share of new fuzzing)"
ctest --test-dir build/sanitize -j "$jobs" -L fuzz --no-tests=ignore
./tools/fuzz.sh --build build/sanitize --share
end
done_with sanitize

begin "tsan: build (threaded tests)"
./tools/build.sh tsan -- korvo_thread_tests
end
begin "tsan: tests"
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tools/tsan-suppressions.txt" ctest --test-dir build/tsan -j "$jobs" -L threads
end
done_with tsan

stage=""
echo "All tests passed."
