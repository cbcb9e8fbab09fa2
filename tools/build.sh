#!/usr/bin/env bash
# tools/build.sh <build> [cmake options...] [-- targets...]
# Configures (once) and builds with Ninja, through ccache when present. <build> names one of the
# project's builds, each in its own folder:
#   release   build/release   Clang, -O2 with assertions; engine and test sources in batches, test
#                             sources at -O0 without debug information. The player (./run.sh)
#                             and every test; the tests link one shared engine, the player and
#                             the benchmarks the archives.
#   sanitize  build/sanitize  Clang, the engine and the fuzz targets at -O0 with AddressSanitizer,
#                             UndefinedBehaviorSanitizer and libFuzzer coverage, batched; test code
#                             compiled exactly as in release (the compiler cache serves it), linked
#                             with the sanitizer runtime; tests and fuzzers link one shared engine.
#   tsan      build/tsan      Clang, -O0, ThreadSanitizer on the engine and the tests, batched;
#                             the tests link one shared engine.
#   include-check  build/include-check  Clang: compiles every source file of the engine, the
#                             tests, the benchmarks and the fuzz targets alone, front end only, with
#                             the standard headers precompiled (tools/include-check.py), so a
#                             project include a file lacks fails here even where a neighbour in its
#                             batch has it. No tests run.
#   include-check-gcc  build/include-check-gcc  The same with the system's GCC and no precompiled
#                             standard headers, as the plain build compiles: code only GCC rejects,
#                             and a standard header a file lacks, fail here.
# The include checks take a list of files to check, or --ci for CI's share (tools/include-check.py).
# The Clang builds link with lld. Anything else is a build folder configured by the options given
# alone (with the system's default compiler and linker), for example
#   tools/build.sh build/bench -DKORVO_BUILD_BENCHMARKS=ON
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 1 ] || { echo "usage: tools/build.sh <release|sanitize|tsan|include-check|include-check-gcc|dir> [cmake options...] [-- targets...]" >&2; exit 2; }
build="$1"; shift
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DKORVO_UNITY=ON
       -DKORVO_LINKER=lld)
# The test sources' flags of release and sanitize agree, so either build's compiles serve the other.
tests=(-DKORVO_TEST_OPTIMIZE=-O0 -DKORVO_TEST_DEBUG=-g0)
case "$build" in
  release)  dir="$root/build/release"; opts=("${clang[@]}" "${tests[@]}" -DKORVO_SHARED_ENGINE=ON) ;;
  sanitize) dir="$root/build/sanitize"
            opts=("${clang[@]}" "${tests[@]}" -DKORVO_SANITIZE=address,undefined -DKORVO_FUZZ=ON
                  -DKORVO_SHARED_ENGINE=ON) ;;
  tsan)     dir="$root/build/tsan"; opts=("${clang[@]}" -DKORVO_SANITIZE=thread -DKORVO_SHARED_ENGINE=ON) ;;
  include-check)
            dir="$root/build/include-check"
            # Clang's precompiled headers keep their template instantiations; GCC redoes them in
            # every file (a third of a test file's check).
            opts=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release
                  -DKORVO_BUILD_BENCHMARKS=ON -DKORVO_LIB_PCH=ON)
            # A folder configured with another compiler (GCC before) starts again.
            if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++' "$dir/CMakeCache.txt"; then
              rm -rf "$dir"
            fi ;;
  include-check-gcc)
            dir="$root/build/include-check-gcc"
            opts=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release
                  -DKORVO_BUILD_BENCHMARKS=ON -DKORVO_LIB_PCH=OFF) ;;
  *)        dir="$build"; opts=() ;;
esac
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets+=("$@"); break; fi
  # The include checks' own choice of files (CI's share), not a CMake option.
  if [ "$1" = "--ci" ]; then targets+=(--ci); shift; continue; fi
  opts+=("$1"); shift
done
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros
# Depend mode takes the include list from the compiler's own -MD output instead of running the
# preprocessor a second time on every miss.
export CCACHE_DEPEND=1
# Every compile that uses a precompiled header hashes it (tens of megabytes); the inode cache keeps
# each file's hash until the file changes.
export CCACHE_INODECACHE=1
cmake -S "$root" -B "$dir" -G Ninja -Wno-dev "${opts[@]}" >/dev/null
if [ "$build" = include-check ] || [ "$build" = include-check-gcc ]; then
  # Generated sources (the shader grammar's header) and the precompiled headers first, then every
  # file through the compiler. Only their own commands run, in order: through Ninja a generated
  # file would first wait for every library its target links to be built.
  mapfile -t generated < <(ninja -C "$dir" -t targets all |
    sed -n -e 's/^\(.*\.\(h\|hpp\|inc\|c\|cc\|cpp\)\): CUSTOM_COMMAND$/\1/p' -e 's/^\(.*\.\(gch\|pch\)\): .*$/\1/p' \
        -e 's/^\(.*_pch\.cpp\.o\): .*$/\1/p')
  [ ${#generated[@]} -eq 0 ] ||
    ninja -C "$dir" -t commands -s "${generated[@]}" | awk '!seen[$0]++ { print "(" $0 ")" }' | (cd "$dir" && bash -e)
  exec python3 "$root/tools/include-check.py" "$root" "$dir" "${targets[@]}"
fi
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" --target "${targets[@]}"
else
  cmake --build "$dir"
fi
