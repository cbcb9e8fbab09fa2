#!/usr/bin/env bash
# tools/cache-counts.sh: the compiler cache's hits and misses so far, "<hits> <misses>" (0 0 without
# a cache).
if command -v ccache >/dev/null; then
  ccache --print-stats 2>/dev/null | awk -F'\t' '
    $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { h += $2 }
    $1 == "cache_miss" { m += $2 }
    END { print h + 0, m + 0 }'
else
  echo 0 0
fi
