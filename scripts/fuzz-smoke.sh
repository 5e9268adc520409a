#!/usr/bin/env bash
# The fuzz smoke run for CI: builds the libFuzzer targets in the sanitizer build folder
# (scripts/sanitizer-setup.sh: clang, AddressSanitizer and UndefinedBehaviorSanitizer on) and
# runs each for its share of one minute. Exits non-zero on any finding (crash, sanitizer report,
# leak, timeout) or build error.
#
#   scripts/fuzz-smoke.sh            # 60 seconds in all
#   FUZZ_SECONDS=600 scripts/fuzz-smoke.sh
#
# Needs clang with its runtime libraries (libFuzzer, the sanitizers): Debian's clang package
# brings the compiler, libclang-rt-<version>-dev the runtimes; both are installed when missing.
# Only the three targets and the libraries they link are built (the sanitizer test step has
# usually built the libraries already).
set -euo pipefail

VELMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
source "$VELMORA_ROOT/scripts/sanitizer-setup.sh"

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
velmora_install test
velmora_sanitizer_build "${names[@]}"

export QT_QPA_PLATFORM=offscreen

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
    if ! "$BUILD_DIR/bin/$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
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
