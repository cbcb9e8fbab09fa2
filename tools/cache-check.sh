#!/usr/bin/env bash
# tools/cache-check.sh [--rev REV] [--min PERCENT] [build]
# Whether the compiler cache one clone fills serves a clone in another folder: clones the commit
# (default HEAD) into two folders, builds <build> (default release, tools/build.sh) in the first
# from an empty cache, then in the second, and prints the second build's hits and misses. Exits 1
# when its hit rate is below PERCENT (default 95). Everything lives in a temporary folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rev=HEAD
min=95
build=release
while [ $# -gt 0 ]; do
  case "$1" in
    --rev) rev="$2"; shift 2 ;;
    --min) min="$2"; shift 2 ;;
    -*) echo "usage: tools/cache-check.sh [--rev REV] [--min PERCENT] [build]" >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done
work="$(mktemp -d /tmp/korvo-cache-check.XXXXXX)"
trap 'rm -rf "$work"' EXIT
commit="$(git -C "$root" rev-parse "$rev")"
export CCACHE_DIR="$work/ccache"
for clone in first second; do
  git clone -q "$root" "$work/$clone/checkout"
  git -C "$work/$clone/checkout" checkout -q "$commit"
  ccache -z >/dev/null
  start=$SECONDS
  "$work/$clone/checkout/tools/build.sh" "$build" >"$work/$clone.log" 2>&1 ||
    { tail -n 30 "$work/$clone.log" >&2; echo "cache-check: the $clone build failed" >&2; exit 1; }
  read -r hits misses < <("$root/tools/cache-counts.sh")
  echo "$clone clone ($work/$clone/checkout): $((SECONDS - start)) s, $hits hits, $misses misses"
  # The first folder goes, so nothing the second compiles can read it.
  [ "$clone" = first ] && rm -rf "$work/first"
done
awk -v h="$hits" -v m="$misses" -v min="$min" 'BEGIN {
  rate = (h + m > 0 ? 100 * h / (h + m) : 100)
  printf "cache-check: the second clone hit %.1f%% of its compiles (at least %s%% wanted)\n", rate, min
  exit (rate + 0 >= min + 0 ? 0 : 1) }'
