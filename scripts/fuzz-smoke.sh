#!/usr/bin/env bash
# The fuzz smoke run for CI: builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in their own build folder and runs each for its share of one
# minute. Exits non-zero on any finding (crash, sanitizer report, leak, timeout) or build error.
#
#   scripts/fuzz-smoke.sh            # 60 seconds in all
#   FUZZ_SECONDS=600 scripts/fuzz-smoke.sh
#
# Needs clang with its runtime libraries (libFuzzer, the sanitizers): Debian's clang package
# brings the compiler, libclang-rt-<version>-dev the runtimes; both are installed when missing.
set -euo pipefail

VELMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FUZZ_BUILD_DIR="${FUZZ_BUILD_DIR:-$VELMORA_ROOT/build-fuzz}"
FUZZ_SECONDS="${FUZZ_SECONDS:-60}"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

apt_install() {
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "$@"
}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "Installing: clang"
    apt_install clang
fi
fuzzer_runtime() {
    echo "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a"
}
if [ ! -f "$(fuzzer_runtime)" ]; then
    runtime="libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
    echo "Installing: $runtime"
    apt_install "$runtime"
fi
if [ ! -f "$(fuzzer_runtime)" ]; then
    echo "fuzz-smoke: no libFuzzer runtime at $(fuzzer_runtime)" >&2
    exit 2
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
CC=clang CXX=clang++ cmake -S "$VELMORA_ROOT" -B "$FUZZ_BUILD_DIR" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON -DVELMORA_SANITIZE=ON \
    -DVELMORA_BUILD_BENCH=OFF >/dev/null

# target | corpus kept in the tree (empty: start from nothing) | share of the time in percent
targets=(
    "worker_delivery_fuzz|tests/worker/fuzz/corpus|60"
    "config_ini_fuzz||20"
    "config_data_file_fuzz||20"
)

names=()
for entry in "${targets[@]}"; do
    names+=("${entry%%|*}")
done
cmake --build "$FUZZ_BUILD_DIR" --parallel "$(nproc)" --target "${names[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

status=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for entry in "${targets[@]}"; do
    IFS='|' read -r name corpus share <<<"$entry"
    seconds=$(( FUZZ_SECONDS * share / 100 ))
    [ "$seconds" -lt 1 ] && seconds=1
    # New inputs go to a scratch folder; the corpus in the tree is only read.
    scratch="$work/$name"
    mkdir -p "$scratch"
    dirs=("$scratch")
    [ -n "$corpus" ] && dirs+=("$VELMORA_ROOT/$corpus")
    echo "== $name: ${seconds}s"
    if ! "$FUZZ_BUILD_DIR/bin/$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$work/$name-" "${dirs[@]}"; then
        echo "fuzz-smoke: $name found a problem" >&2
        for artifact in "$work/$name"-*; do
            [ -e "$artifact" ] && cp "$artifact" "$VELMORA_ROOT/" && \
                echo "fuzz-smoke: input kept as $(basename "$artifact")" >&2
        done
        status=1
    fi
done
exit $status
