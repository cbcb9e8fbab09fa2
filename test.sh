#!/usr/bin/env bash
# Builds and runs every test: a Release build with assertions, the same tests under ASan+UBSan,
# the threaded tests under ThreadSanitizer, and a short bounded run of each fuzzer.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
./tools/setup-deps.sh
jobs="$(nproc)"
export CTEST_OUTPUT_ON_FAILURE=1

echo "== Release (with assertions)"
./tools/build.sh build/release -DCMAKE_BUILD_TYPE=Release
ctest --test-dir build/release -j "$jobs" -LE fuzz

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
./tools/build.sh build/asan -DCMAKE_BUILD_TYPE=Release -DKORVO_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/asan -j "$jobs" -LE fuzz

echo "== ThreadSanitizer (threaded tests)"
./tools/build.sh build/tsan -DCMAKE_BUILD_TYPE=Release -DKORVO_SANITIZE=thread -- korvo_thread_tests
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build/tsan -j "$jobs" -L threads

echo "== Fuzzers (short bounded runs)"
./tools/build.sh build/fuzz -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVO_SANITIZE=address,undefined -DKORVO_FUZZ=ON -- korvo_fuzzers
ctest --test-dir build/fuzz -j "$jobs" -L fuzz --no-tests=ignore

echo "All tests passed."
