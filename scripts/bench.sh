#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs each of them briefly; the figures go to standard
# output. BENCH_FILTER picks benchmarks by name (a regular expression over the program names).
#
#   scripts/bench.sh
#   BENCH_FILTER=quoteboard scripts/bench.sh
#
# The load harness runs for one minute here; for the long run see README (bench_load_pipeline).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
velmora_install bench
velmora_build benchmarks
export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR/bin"
status=0
for program in bench_* *_bench; do
    [ -x "$program" ] || continue
    [[ "$program" =~ ${BENCH_FILTER:-.} ]] || continue
    echo "== $program"
    if [ "$program" = bench_load_pipeline ]; then
        ./"$program" --minutes 1 --rate 20000 --burst 100000 || status=1
    else
        ./"$program" --benchmark_min_time=0.2 || status=1
    fi
done
exit $status
