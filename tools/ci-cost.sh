#!/usr/bin/env bash
# tools/ci-cost.sh [--cores LIST] [--rev REV] [--cold-only] [--ci] [--no-table]
# Measures what ./test.sh costs on a fresh clone of HEAD (or of REV, to compare with an earlier
# one): once from an empty compiler cache, then again with the cache warm from a second clone in
# another folder, pinned to the given cores (default 0,1: the two-core CI machine). Prints wall and
# CPU time of each run, each stage's wall and CPU time, the lines of code built, CPU-minutes per
# thousand lines, and the compiler cache's hits and misses.
# It then writes the cost table CI plans its budget with (tools/ci-cost-table.txt of this checkout):
# each stage's CPU seconds per 1,000 lines cold and warm, and its floor, the longest test it ran
# (with --cold-only the warm column stays as it was; --no-table writes nothing).
# --ci runs .ci/run instead (CI mode: the time budget) and prints its stage tables; it writes no
# table, since a budgeted run leaves stages out.
# Everything lives in a temporary folder. The body is one block, read whole before it runs:
# editing this file during a run is safe.
{
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cores="0,1"
warm=1
rev=HEAD
ci=0
table=1
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --rev) rev="$2"; shift 2 ;;
    --cold-only) warm=0; shift ;;
    --ci) ci=1; table=0; shift ;;
    --no-table) table=0; shift ;;
    *) echo "usage: tools/ci-cost.sh [--cores LIST] [--rev REV] [--cold-only] [--ci] [--no-table]" >&2; exit 2 ;;
  esac
done

work="$(mktemp -d /tmp/korvo-ci-cost.XXXXXX)"
trap 'rm -rf "$work"' EXIT
commit="$(git -C "$root" rev-parse "$rev")"
rev="$(git -C "$root" rev-parse --short "$commit")"
git clone -q "$root" "$work/probe"
lines="$(python3 "$root/tools/ci-plan.py" lines "$work/probe")"
rm -rf "$work/probe"
ncores="$(taskset -c "$cores" nproc)"

# run <name>: one run in a fresh clone (its own folder) under taskset, its log kept; prints
# "<wall s> <cpu s>".
run() {
  local log="$work/$1.log" src="$work/src-$1" command=./test.sh
  [ $ci -eq 1 ] && command=.ci/run
  git clone -q "$root" "$src"
  git -C "$src" checkout -q "$commit"
  CCACHE_DIR="$work/ccache" ccache -z >/dev/null 2>&1 || true
  if ! CCACHE_DIR="$work/ccache" /usr/bin/time -f "%e %U %S" -o "$work/$1.time" \
       taskset -c "$cores" "$src/$command" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    grep -E '^-- ' "$log" >&2 || true
    cp "$log" "/tmp/ci-cost-$rev-$1.log"
    echo "ci-cost: $command failed ($1 run); stage times above, whole log in /tmp/ci-cost-$rev-$1.log" >&2
    exit 1
  fi
  cp "$log" "/tmp/ci-cost-$rev-$1.log"
  rm -rf "$src"
  awk '{ printf "%.0f %.0f\n", $1, $2 + $3 }' "$work/$1.time"
}

# stages <name>: "<table row> <wall s> <CPU-s> <longest test s>" for each stage the run's log
# names.
stages() {
  awk '
    function row(name) {
      if (name ~ /^release: build/) return "release-build"
      if (name ~ /^release: tests/) return "release-tests"
      if (name ~ /^release: long/) return "long"
      if (name ~ /^release: benchmarks/) return "benchmarks"
      if (name ~ /^include check, Clang/) return "include-check"
      if (name ~ /^include check, GCC/) return "include-check-gcc"
      if (name ~ /^sanitize: build/) return "sanitize-build"
      if (name ~ /^sanitize: tests/) return "sanitize-tests"
      if (name ~ /^sanitize: fuzzers/) return "sanitize-fuzzers"
      if (name ~ /^tsan: build/) return "tsan-build"
      if (name ~ /^tsan: tests/) return "tsan-tests"
      return ""
    }
    /^== / { longest = 0 }
    / Test +#[0-9]+: .* sec$/ { t = $(NF - 1) + 0; if (t > longest) longest = t }
    /^-- .*: [0-9]+ s, [0-9]+ CPU-s$/ {
      line = substr($0, 4)
      n = split(line, parts, ": ")
      name = parts[1]; for (i = 2; i < n; i++) name = name ": " parts[i]
      split(parts[n], v, " ")
      r = row(name)
      if (r != "") printf "%s %d %d %.0f\n", r, v[1], v[3], longest
    }' "$work/$1.log"
}

report() {
  local name="$1" wall="$2" cpu="$3"
  awk -v n="$name" -v w="$wall" -v c="$cpu" -v l="$lines" 'BEGIN {
    printf "%-6s wall %5.1f min   CPU %6.1f min   %.3f CPU-min per 1000 lines\n", n, w/60, c/60, c/60/(l/1000) }'
  grep -E '^-- ' "$work/$name.log" | sed 's/^-- /         /' || true
  if [ $ci -eq 1 ]; then
    sed -n '/^== stages/,$p' "$work/$name.log" | sed 's/^/         /'
  fi
  stages "$name" | awk -v l="$lines" '{ printf "         %-18s %.3f CPU-min per 1000 lines\n", $1, $3 / 60 / (l / 1000) }'
  # The hit rate tells whether the cache serves a clone in another folder.
  CCACHE_DIR="$work/ccache" ccache -s 2>/dev/null | grep -E '^ *(Hits|Misses):' | sed 's/^ */         compiler cache /' || true
}

what=./test.sh; [ $ci -eq 1 ] && what=.ci/run
echo "$rev: $lines lines of C/C++; cores $cores ($ncores usable); $what from a fresh clone"
read -r wall cpu < <(run cold)
report cold "$wall" "$cpu"
stages cold >"$work/cold.stages"
: >"$work/warm.stages"
if [ "$warm" -eq 1 ]; then
  read -r wall cpu < <(run warm)
  report warm "$wall" "$cpu"
  stages warm >"$work/warm.stages"
fi

if [ $table -eq 1 ]; then
  out="$root/tools/ci-cost-table.txt"
  python3 - "$out" "$work/cold.stages" "$work/warm.stages" "$lines" "$rev" "$cores" <<'EOF'
import datetime, sys
out, cold_file, warm_file, lines, rev, cores = sys.argv[1:]
kline = int(lines) / 1000.0
def load(path):
    rows = {}
    for line in open(path):
        name, wall, cpu, longest = line.split()
        rows[name] = (int(cpu) / kline, float(longest))
    return rows
cold, warm = load(cold_file), load(warm_file)
old = {}
try:
    for line in open(out):
        f = line.split("#", 1)[0].split()
        if len(f) == 4:
            old[f[0]] = (float(f[1]), float(f[2]), float(f[3]))
except OSError:
    pass
order = ["release-build", "release-tests", "long", "benchmarks", "include-check", "include-check-gcc",
         "sanitize-build", "sanitize-tests", "sanitize-fuzzers", "tsan-build", "tsan-tests"]
with open(out, "w") as f:
    f.write("# What each stage of ./test.sh costs: CPU seconds per 1,000 lines of C and C++ from an empty\n"
            "# compiler cache (cold) and from a warm one (warm), and the wall seconds of its longest single\n"
            "# piece (floor). Written by tools/ci-cost.sh; read by tools/ci-plan.py for CI's time budget.\n")
    f.write(f"# measured: {rev}, {datetime.date.today()}, {lines} lines, cores {cores}"
            + ("" if warm else "; warm column kept from before") + "\n")
    f.write(f"# {'stage':<18}{'cold':>6}{'warm':>8}{'floor':>8}\n")
    for name in order:
        prev = old.get(name, (0.0, 0.0, 0.0))
        c = cold.get(name, (prev[0], prev[2]))
        w = warm.get(name, (prev[1], prev[2])) if warm else (prev[1], prev[2])
        floor = max(c[1], w[1])
        f.write(f"{name:<20}{c[0]:>6.2f}{w[0]:>8.2f}{floor:>8.0f}\n")
print(f"ci-cost: wrote {out}")
EOF
fi
exit
}
