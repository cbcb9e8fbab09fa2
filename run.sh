#!/usr/bin/env bash
# Builds the headless player and runs it on the bundled default data (build/release/bin/Data).
#
# Player options (any number; without any, the run lasts 5 seconds):
#   --frames N        end after N display-link ticks       --seconds S      end after S seconds
#   --scenario FILE   life-cycle events at given ticks, one "<tick> <event>" per line; events:
#                     resign-active enter-background enter-foreground become-active memory-warning terminate
#   --virtual-clock   no waiting: the clock jumps to each refresh
#   --bundle DIR      run another application bundle (its data in DIR/Data)   --home DIR   documents root
#   --dump-frames DIR write every presented frame into DIR as frame-NNNNN.png
#   --screen WxH@S    main screen in points and scale       --os-version V   reported system version
#   --launch-local-notification KEY=VALUE, --launch-remote-notification KEY=VALUE (repeatable)
#                     launch as if opened by a notification carrying these entries
# The engine's own arguments pass through: -batchmode, -automated, -stackTraceLogType Full, ...
# The console lines go to standard output, ending with the run's summary (frames run, objects
# loaded, time, start-up to the end of the first frame and per-frame CPU time) and the start-up by
# phase; the system log (standard error) ends with where the run stopped, or with the frames run
# and a clean shutdown (status 0).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
./tools/setup-deps.sh
./tools/build.sh release -- KorvoPlayer korvo_default_data
[ $# -eq 0 ] && set -- --seconds 5
exec ./build/release/bin/KorvoPlayer "$@"
