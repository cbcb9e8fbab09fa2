#!/usr/bin/env bash
# tools/fuzz.sh [seconds-per-target] [targets...]
#   Builds the named fuzz targets (every one when none is named) in the sanitize build, then
#   fuzzes each for the seconds given (default 300) on its seed corpus, its kept crash inputs and
#   what earlier runs found (<name>.corpus in the build folder, where new inputs go). Prints each
#   target's executions and new inputs. Run it on a reader's targets before changing the reader.
# tools/fuzz.sh --share
#   CI's new fuzzing: KORVO_FUZZ_BUDGET seconds in all (default 120) for this commit's turn of the
#   targets. The targets, by name, are dealt into turns of about KORVO_FUZZ_SLICE seconds each
#   (default 20); the commit hash picks the turn, so over successive commits every target has its
#   turns. A turn's targets share the budget by weight (korvo_fuzzer's SECONDS).
# tools/fuzz.sh --replay <target>
#   Runs each seed and kept crash input of the target once (the CTest test of that name).
# --build DIR, given first, uses that build folder instead of build/sanitize (and builds nothing).
# KORVO_JOBS targets fuzz at a time (default: one per usable core). Any crash fails; its input is
# kept under fuzz-artifacts/ in the build folder. Once the fault is fixed, copy the input into the
# target's crash folder (named in the report) so every later run replays it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/sanitize"
own_build=1
mode=run
if [ "${1:-}" = "--build" ]; then build="$(cd "$2" && pwd)"; own_build=0; shift 2; fi
case "${1:-}" in
  --share) mode=share; shift ;;
  --replay) mode=replay; shift ;;
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
jobs="${KORVO_JOBS:-$(nproc)}"
artifacts="$build/fuzz-artifacts"
logs="$build/fuzz-logs"

declare -A program weight corpus crashes dict work
names=()
load() {
  local list="$build/fuzz-targets.txt" n p w c k d o
  [ -f "$list" ] || { echo "fuzz.sh: no $list (configure a build with -DKORVO_FUZZ=ON)" >&2; exit 2; }
  while IFS='|' read -r n p w c k d o; do
    [ -n "$n" ] || continue
    names+=("$n"); program[$n]="$p"; weight[$n]="$w"; corpus[$n]="$c"; crashes[$n]="$k"
    dict[$n]="$d"; work[$n]="$o"
  done < <(sort "$list")
}
known() { [ -n "${program[$1]+x}" ] || { echo "fuzz.sh: no fuzz target $1" >&2; exit 2; }; }

# The folders of inputs kept in the tree that exist.
kept_inputs() {
  local d
  for d in "${corpus[$1]}" "${crashes[$1]}"; do
    [ -n "$d" ] && [ -d "$d" ] && printf '%s\n' "$d"
  done
  return 0
}

replay() {
  local name="$1"
  known "$name"
  mkdir -p "$artifacts"
  mapfile -t inputs < <(kept_inputs "$name")
  echo "$name: replaying ${inputs[*]:-the empty input}"
  # -runs=0: every input once, nothing new; -max_len well above any kept input, so none is cut.
  exec "${program[$name]}" -runs=0 -max_len=67108864 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/$name-" "${inputs[@]}"
}

# fuzz_one <name> <seconds>: one run, its log in fuzz-logs/; writes <name>.result (the report
# line) or <name>.failed.
fuzz_one() {
  local name="$1" seconds="$2" log="$logs/$1.log" status=0 before after runs
  mapfile -t inputs < <(kept_inputs "$name")
  mkdir -p "${work[$name]}"
  before=$(find "${work[$name]}" -type f | wc -l)
  "${program[$name]}" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048 -print_final_stats=1 \
    ${dict[$name]:+-dict="${dict[$name]}"} -artifact_prefix="$artifacts/$name-" \
    "${work[$name]}" "${inputs[@]}" >"$log" 2>&1 || status=$?
  after=$(find "${work[$name]}" -type f | wc -l)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    printf '%-36s %5d s %12s executions %9s/s %6d new inputs\n' "$name" "$seconds" "${runs:-?}" \
      "$(( ${runs:-0} / (seconds > 0 ? seconds : 1) ))" "$((after - before))" >"$logs/$name.result"
  else
    {
      echo "$name: FAILED (exit $status) after ${runs:-?} executions; log $log"
      sed -n 's/^.*Test unit written to \(.*\)$/  input kept: \1/p' "$log"
      echo "  once fixed, copy the input into ${crashes[$name]}/"
      grep -m 1 -A 30 -E '^==[0-9]+==ERROR|runtime error|^==[0-9]+== ERROR|deadly signal|timeout after' "$log" |
        sed 's/^/    /' || tail -n 30 "$log" | sed 's/^/    /'
    } >"$logs/$name.failed"
  fi
  return "$status"
}

# run_all <name:seconds>...: KORVO_JOBS at a time; prints every report, the failures last.
run_all() {
  local item running=0 failed=() name
  mkdir -p "$artifacts" "$logs"
  for item in "$@"; do rm -f "$logs/${item%%:*}.result" "$logs/${item%%:*}.failed"; done
  for item in "$@"; do
    if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
    fuzz_one "${item%%:*}" "${item##*:}" &
    running=$((running + 1))
  done
  wait || true
  for item in "$@"; do
    name="${item%%:*}"
    if [ -f "$logs/$name.result" ]; then cat "$logs/$name.result"; else failed+=("$name"); fi
  done
  [ ${#failed[@]} -eq 0 ] && return 0
  for name in "${failed[@]}"; do cat "$logs/$name.failed" 2>/dev/null || echo "$name: FAILED (no report)"; done
  echo "fuzz.sh: ${#failed[@]} target(s) failed: ${failed[*]}"
  return 1
}

share() {
  local budget="${KORVO_FUZZ_BUDGET:-120}" slice="${KORVO_FUZZ_SLICE:-20}" count=${#names[@]}
  if [ "$budget" -le 0 ] || [ "$count" -eq 0 ]; then echo "fuzz.sh: no new fuzzing (budget $budget s, $count targets)"; return 0; fi
  local per_turn=$((budget / slice)) commit turn turns i total=0 chosen=() items=() name
  [ "$per_turn" -ge 1 ] || per_turn=1
  turns=$(( (count + per_turn - 1) / per_turn ))
  commit="$(git -C "$root" rev-parse HEAD 2>/dev/null || echo 0)"
  turn=$(( 16#${commit:0:8} % turns ))
  for ((i = turn; i < count; i += turns)); do
    name="${names[$i]}"
    chosen+=("$name")
    total=$((total + ${weight[$name]}))
  done
  for name in "${chosen[@]}"; do
    i=$((budget * ${weight[$name]} / total))
    items+=("$name:$((i > 0 ? i : 1))")
  done
  echo "fuzzing turn $((turn + 1)) of $turns (commit ${commit:0:12}): $budget s shared by ${chosen[*]}"
  run_all "${items[@]}"
}

case "$mode" in
  replay)
    [ $# -eq 1 ] || { echo "usage: tools/fuzz.sh [--build DIR] --replay <target>" >&2; exit 2; }
    load
    replay "$1" ;;
  share)
    load
    share ;;
  run)
    seconds=300
    if [[ "${1:-}" =~ ^[0-9]+$ ]]; then seconds="$1"; shift; fi
    if [ "$own_build" -eq 1 ]; then
      if [ $# -gt 0 ]; then "$root/tools/build.sh" sanitize -- "$@"; else "$root/tools/build.sh" sanitize -- korvo_fuzzers; fi
    fi
    load
    targets=("$@")
    [ ${#targets[@]} -gt 0 ] || targets=("${names[@]}")
    items=()
    for name in "${targets[@]}"; do known "$name"; items+=("$name:$seconds"); done
    echo "fuzzing ${#items[@]} target(s) for $seconds s each, $(( jobs < ${#items[@]} ? jobs : ${#items[@]} )) at a time (logs in $logs)"
    run_all "${items[@]}" ;;
esac
