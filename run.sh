#!/usr/bin/env bash
# Builds the headless player and runs it on the bundled default data (build/release/bin/Data).
#
# Player options (any number; without --frames or --seconds, the run lasts 5 seconds):
#   --frames N        end after N display-link ticks       --seconds S      end after S seconds
#   --scenario FILE   life-cycle events at given ticks, one "<tick> <event>" per line; events:
#                     resign-active enter-background enter-foreground become-active memory-warning terminate,
#                     touch-begin|touch-move|touch-end|touch-cancel <finger> <x> <y>, orientation <1..4>,
#                     accelerate <x> <y> <z>; the sensors' latest values: gyro, rotation-rate, gravity,
#                     user-acceleration <x> <y> <z>, attitude <x> <y> <z> <w>; location <lat> <lon>
#                     <alt> <h-accuracy> <v-accuracy>, heading <magnetic> <true> <x> <y> <z>,
#                     location-fail; game controllers: controller-connect extended|gamepad [motion],
#                     controller-disconnect <i>, controller-button <i> <control> <0..1> (a b x y up
#                     right down left left-shoulder right-shoulder left-trigger right-trigger),
#                     controller-pad <i> dpad|left-stick|right-stick <x> <y>, controller-pause <i>;
#                     remote-notification <JSON payload> (the rest of the line)
#   --virtual-clock   no waiting: the clock jumps to each refresh
#   --bundle DIR      run another application bundle (its data in DIR/Data)   --home DIR   documents root
#   --dump-frames DIR write every presented frame into DIR as frame-NNNNN.png
#   --screen WxH@S    main screen in points and scale       --os-version V   reported system version
#   --launch-local-notification KEY=VALUE (repeatable)
#                     launch as if opened by a local notification (alertBody, soundName, ... fields;
#                     other keys go to its user information)
#   --launch-remote-notification JSON
#                     launch as if opened by a remote notification with that payload
#   --game            run the game against the local doubles of its servers: builds the game data
#                     (build/release/bin/Game) and the doubles' program, starts the doubles (the
#                     messaging broker among them) on 127.0.0.1 with the new-guest scenario, writes
#                     the player preferences that point the game at them into a fresh home folder,
#                     runs the player there on the game data (the other options pass through) on
#                     the virtual clock for 1500 frames with a scenario that taps Play
#                     (--frames/--seconds and --scenario replace their part), and stops the
#                     doubles when the player exits
#   --game --automation SUITE|All
#                     run the game's automation suite (its class, e.g. ArenaTests) or every suite
#                     in the player instead: each on its own road (the doubles with the suite's
#                     scenario, the automation server double pushing the suite's category launch,
#                     the fleet suite on two paired players), on the virtual clock; each suite's
#                     report (the run's summary) is written and its path printed with the wall
#                     times; the status is non-zero when a suite failed
# The engine's own arguments pass through: -batchmode, -automated, -stackTraceLogType Full,
# -gfxThreadingMode Direct|NonThreadedClient|ThreadedClient (the device behind the client on the main
# thread, or on a render thread), ...
# The console lines go to standard output, ending with the run's summary (frames run, objects
# loaded, time, start-up to the end of the first frame and per-frame CPU time) and the start-up by
# phase; the system log (standard error) ends with where the run stopped, or with the frames run
# and a clean shutdown (status 0).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
./tools/setup-deps.sh
game=0
automation=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=1 ;;
    --automation)
      [ $# -ge 2 ] || { echo "--automation needs a suite or All" >&2; exit 2; }
      automation="$2"; shift ;;
    *) args+=("$1") ;;
  esac
  shift
done
if [ -n "$automation" ] && [ "$game" -eq 0 ]; then
  echo "--automation runs with --game" >&2
  exit 2
fi
has() { local a; for a in "${args[@]}"; do [ "$a" = "$1" ] && return 0; done; return 1; }
if [ "$game" -eq 0 ]; then
  ./tools/build.sh release -- KorvoPlayer korvo_default_data
  has --frames || has --seconds || args+=(--seconds 5)
  exec ./build/release/bin/KorvoPlayer "${args[@]}"
fi

if [ -n "$automation" ]; then
  ./tools/build.sh release -- KorvoPlayer korvo_default_data korvo_game_server_double_program korvo_automation_run
  work="$(mktemp -d "${TMPDIR:-/tmp}/korvo-automation.XXXXXX")"
  exec "$root/build/release/bin/korvo_automation_run" "$automation" --report "$work/reports"
fi
./tools/build.sh release -- KorvoPlayer korvo_default_data korvo_game_server_double_program
bin="$root/build/release/bin"
work="$(mktemp -d "${TMPDIR:-/tmp}/korvo-game.XXXXXX")"
mkfifo "$work/doubles-in"
# The doubles serve until their standard input closes; the descriptor below keeps it open.
"$bin/korvo_game_server_double" --scenario new-guest --content "$bin/Game/Data/AssetBundles" \
  --defaults "$work/home/Library/Preferences/standard.defaults" <"$work/doubles-in" >"$work/doubles.log" &
doubles=$!
exec 3>"$work/doubles-in"
stop_doubles() { exec 3>&-; wait "$doubles" 2>/dev/null || true; }
trap stop_doubles EXIT
for _ in $(seq 100); do
  grep -q '^ready$' "$work/doubles.log" 2>/dev/null && break
  kill -0 "$doubles" 2>/dev/null || { cat "$work/doubles.log" >&2; exit 1; }
  sleep 0.1
done
grep '^override ' "$work/doubles.log" | sed 's/^override /Doubles: /'
# The default road: the virtual clock, 1500 frames, and a scenario that taps Play once the intro is
# over (its button on the default 375x667-point screen). An option given replaces its own part.
if ! has --scenario; then
  printf '%s\n' "900 touch-begin 1 187 587" "901 touch-end 1 187 587" >"$work/scenario.txt"
  args+=(--scenario "$work/scenario.txt")
fi
has --frames || has --seconds || args+=(--frames 1500)
has --virtual-clock || args+=(--virtual-clock)
status=0
"$bin/KorvoPlayer" --bundle "$bin/Game" --home "$work/home" "${args[@]}" || status=$?
exit "$status"
