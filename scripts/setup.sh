#!/usr/bin/env bash
# Shared by ./run, ./test, scripts/bench.sh and CI: installs the Debian packages a command needs
# (when missing), configures the build folder and builds the targets asked for, with ccache.
#
#   source scripts/setup.sh
#   velmora_install run|test|bench     # packages for the terminal / the tests / the benchmarks
#   velmora_build TARGET...            # configure BUILD_DIR (Release) and build these targets
#
# BUILD_DIR (default build/) and VELMORA_CMAKE_ARGS may be set by the caller.
set -euo pipefail

VELMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$VELMORA_ROOT/build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

velmora_install() {
    local packages=(cmake ninja-build g++ lld ccache pkg-config
                    qt6-base-dev qt6-multimedia-dev qt6-translations-l10n libgl-dev
                    libssl-dev libsqlite3-dev xvfb xauth fonts-wqy-microhei)
    case "$1" in
        run) ;;
        test) packages+=(libgtest-dev) ;;
        bench) packages+=(libgtest-dev libbenchmark-dev) ;;
        *) echo "velmora_install: run, test or bench" >&2; return 2 ;;
    esac
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        export DEBIAN_FRONTEND=noninteractive
        $sudo apt-get update -qq
        $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
}

velmora_build() {
    # shellcheck disable=SC2086
    cmake -S "$VELMORA_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        ${VELMORA_CMAKE_ARGS:-} >/dev/null
    cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target "$@"
}
