#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the player need, when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang lld ccache pkg-config xz-utils ca-certificates openssl curl
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev libbox2d-dev libbullet-dev
  libfontconfig-dev fontconfig fonts-dejavu-core
  liblz4-dev liblzma-dev lzma-dev libstb-dev libimath-dev libsparsehash-dev
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev nlohmann-json3-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libastcenc-dev libglu1-mesa-dev libsquish-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libclang-rt-14-dev valgrind time
  flex bison
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
