#!/usr/bin/env bash
# tools/ci-cost.sh [--cores LIST] [--rev REV] [--cold-only]
# Measures what ./test.sh costs on a fresh clone of HEAD (or of REV, to compare with an earlier one): once from an empty compiler cache, then
# again with the cache warm (build folders removed), pinned to the given cores (default 0,1: the
# two-core CI machine). Prints wall and CPU time of each run, the stage times test.sh reports, the
# lines of code built and CPU-minutes per thousand lines. Everything lives in a temporary folder.
# The body is one block, read whole before it runs: editing this file during a run is safe.
{
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cores="0,1"
warm=1
rev=HEAD
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --rev) rev="$2"; shift 2 ;;
    --cold-only) warm=0; shift ;;
    *) echo "usage: tools/ci-cost.sh [--cores LIST] [--rev REV] [--cold-only]" >&2; exit 2 ;;
  esac
done

work="$(mktemp -d /tmp/korvo-ci-cost.XXXXXX)"
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/src"
git -C "$work/src" checkout -q "$(git -C "$root" rev-parse "$rev")"
rev="$(git -C "$work/src" rev-parse --short HEAD)"
lines="$(cd "$work/src" && git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' '*.inl' '*.mm' | xargs cat | wc -l)"

# run <name>: one ./test.sh under taskset, its log kept; prints "<wall s> <cpu s>".
run() {
  local log="$work/$1.log"
  CCACHE_DIR="$work/ccache" ccache -z >/dev/null 2>&1 || true
  if ! CCACHE_DIR="$work/ccache" /usr/bin/time -f "%e %U %S" -o "$work/$1.time" \
       taskset -c "$cores" "$work/src/test.sh" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    grep -E '^-- ' "$log" >&2 || true
    cp "$log" "/tmp/ci-cost-$rev-$1.log"
    echo "ci-cost: ./test.sh failed ($1 run); stage times above, whole log in /tmp/ci-cost-$rev-$1.log" >&2
    exit 1
  fi
  awk '{ printf "%.0f %.0f\n", $1, $2 + $3 }' "$work/$1.time"
}

report() {
  local name="$1" wall="$2" cpu="$3"
  awk -v n="$name" -v w="$wall" -v c="$cpu" -v l="$lines" 'BEGIN {
    printf "%-6s wall %5.1f min   CPU %6.1f min   %.3f CPU-min per 1000 lines\n", n, w/60, c/60, c/60/(l/1000) }'
  grep -E '^-- ' "$work/$name.log" | sed 's/^-- /         /' || true
  # A warm run should compile next to nothing: its hit rate tells whether the cache works.
  CCACHE_DIR="$work/ccache" ccache -s 2>/dev/null | grep -E '^ *(Hits|Misses):' | sed 's/^ */         compiler cache /' || true
}

echo "$rev: $lines lines of C/C++; cores $cores; ./test.sh from a fresh clone"
read -r wall cpu < <(run cold)
report cold "$wall" "$cpu"
if [ "$warm" -eq 1 ]; then
  rm -rf "$work/src/build"
  read -r wall cpu < <(run warm)
  report warm "$wall" "$cpu"
fi
exit
}
