#!/usr/bin/env bash
# The sanitizer build folder shared by scripts/sanitize-test.sh and scripts/fuzz-smoke.sh:
# clang with its sanitizer and libFuzzer runtimes (installed when missing), AddressSanitizer and
# UndefinedBehaviorSanitizer on, libFuzzer's coverage instrumentation on, -O1 with line tables
# (enough for the reports' stack traces, far cheaper to compile than full debug information).
set -euo pipefail

VELMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${ASAN_BUILD_DIR:-$VELMORA_ROOT/build-asan}"
source "$VELMORA_ROOT/scripts/setup.sh"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

velmora_clang() {
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if ! command -v clang++ >/dev/null 2>&1; then
        echo "Installing: clang"
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang >/dev/null
    fi
    local runtime
    runtime="$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a"
    if [ ! -f "$runtime" ]; then
        local package="libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
        echo "Installing: $package"
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$package" >/dev/null
    fi
    if [ ! -f "$runtime" ]; then
        echo "sanitizer build: no libFuzzer runtime at $runtime" >&2
        return 2
    fi
}

velmora_sanitizer_build() {
    velmora_clang
    CC=clang CXX=clang++ cmake -S "$VELMORA_ROOT" -B "$BUILD_DIR" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
        -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON -DVELMORA_BUILD_BENCH=OFF >/dev/null
    cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target "$@"
}
