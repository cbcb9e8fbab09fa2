#!/usr/bin/env bash
# Builds and runs every test, in three builds:
#   release   GCC, optimised with assertions (the build ./run.sh uses): every engine file compiled
#             alone, so a missing include fails here; test sources batched, at -O1; every test, the
#             player's headless run among them;
#   sanitize  Clang with AddressSanitizer + UndefinedBehaviorSanitizer and fuzzing coverage, batched:
#             every test again, then the fuzz targets for one shared time budget;
#   tsan      ThreadSanitizer, batched, only the threaded tests and what they link.
# Each stage prints its time; a failing stage is named in the last lines.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
./tools/setup-deps.sh
jobs="$(nproc)"
export CTEST_OUTPUT_ON_FAILURE=1

stage=""
stage_start=0
begin() {
  stage="$1"
  stage_start=$SECONDS
  echo "== $stage"
}
end() { echo "-- $stage: $((SECONDS - stage_start)) s"; }
trap 'status=$?; [ $status -ne 0 ] && echo "FAILED in stage: $stage (exit $status)"; exit $status' EXIT

begin "release: build"
./tools/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DKORVO_UNITY_TESTS=ON -DKORVO_TEST_OPTIMIZE=-O1
end
begin "release: tests"
ctest --test-dir build/release -j "$jobs" -LE fuzz
end

clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
begin "sanitize: build (ASan+UBSan, fuzzing coverage)"
./tools/build.sh build/sanitize -DCMAKE_BUILD_TYPE=Release "${clang[@]}" -DKORVO_UNITY=ON \
  -DKORVO_SANITIZE=address,undefined -DKORVO_FUZZ=ON
end
begin "sanitize: tests"
# The leak checker's record of dynamically loaded libraries' thread-local blocks goes stale once the
# GL driver has started and stopped enough workers, and its end-of-process scan then faults on it.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 ctest --test-dir build/sanitize -j "$jobs" -LE fuzz
end

begin "tsan: build (threaded tests)"
./tools/build.sh build/tsan -DCMAKE_BUILD_TYPE=Release "${clang[@]}" -DKORVO_UNITY=ON \
  -DKORVO_SANITIZE=thread -- korvo_thread_tests
end
begin "tsan: tests"
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tools/tsan-suppressions.txt" ctest --test-dir build/tsan -j "$jobs" -L threads
end

begin "sanitize: fuzzers (shared time budget)"
ctest --test-dir build/sanitize -j "$jobs" -L fuzz --no-tests=ignore
end

stage=""
echo "All tests passed."
