#!/usr/bin/env bash
# Installs the Debian packages velmora needs (when missing) and builds it in Release with ccache.
# Sourced by ./run and ./test; BUILD_DIR may be set by the caller.
set -euo pipefail

VELMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$VELMORA_ROOT/build}"

packages=(cmake ninja-build g++ ccache pkg-config
          qt6-base-dev qt6-multimedia-dev qt6-translations-l10n libgl-dev
          libssl-dev libsqlite3-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth fonts-wqy-microhei)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake -S "$VELMORA_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release ${VELMORA_CMAKE_ARGS:-}
# Two cores on CI: keep the link steps from running out of memory but use both.
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
