#!/usr/bin/env bash
# Builds the tests with clang, AddressSanitizer and UndefinedBehaviorSanitizer in their own
# folder (build-asan) and runs every one of them: a leak, a double release, an overflow or any
# undefined behaviour fails the run. The same folder serves scripts/fuzz-smoke.sh: the whole
# build carries libFuzzer's coverage instrumentation, so the fuzz targets only add their own
# units.
set -euo pipefail

VELMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$VELMORA_ROOT/scripts/sanitizer-setup.sh"
velmora_install test
velmora_sanitizer_build all
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "$@"
