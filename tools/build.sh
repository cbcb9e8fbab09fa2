#!/usr/bin/env bash
# tools/build.sh <build-dir> [cmake options...] -- [targets...]
# Configures (once) and builds with Ninja; ccache is used when present.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
opts=(); targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  opts+=("$1"); shift
done
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros
# Depend mode takes the include list from the compiler's own -MD output instead of running the
# preprocessor a second time on every miss.
export CCACHE_DEPEND=1
cmake -S "$root" -B "$dir" -G Ninja -Wno-dev "${opts[@]}" >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" --target "${targets[@]}"
else
  cmake --build "$dir"
fi
