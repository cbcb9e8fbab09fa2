#!/usr/bin/env bash
# Writes the README's two pictures, each the last frame a ./run.sh presents: the bundled first
# scene (docs/images/default-scene.png, 120 ticks on the virtual clock) and the game's HUD after
# sign-in (docs/images/game-hud.png, the last of the game's default 1,500 frames).
#   CMAKE_BUILD_PARALLEL_LEVEL=4 tools/readme-images.sh
set -euo pipefail
cd "$(dirname "$0")/.."
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
last() { ls "$1"/frame-*.png | tail -n 1; }

./run.sh --virtual-clock --frames 120 --dump-frames "$frames/scene"
cp "$(last "$frames/scene")" docs/images/default-scene.png
./run.sh --game --dump-frames "$frames/game"
cp "$(last "$frames/game")" docs/images/game-hud.png
echo "written: docs/images/default-scene.png docs/images/game-hud.png"
