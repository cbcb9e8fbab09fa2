#!/usr/bin/env bash
# Builds the headless player and runs it on the bundled default data.
# Extra arguments go to the player (for example: --frames 300, --seconds 2, --scenario FILE).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
./tools/setup-deps.sh
./tools/build.sh build/release -DCMAKE_BUILD_TYPE=Release -- KorvoPlayer korvo_default_data
exec ./build/release/bin/KorvoPlayer "$@"
