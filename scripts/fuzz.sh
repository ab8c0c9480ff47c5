#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, address and undefined-behaviour sanitizers)
# into build-fuzz/, makes seed corpora with nrvtool and runs every target for a bounded time.
# Runs one target per core at a time; fails when any target finds something, with its output.
#   scripts/fuzz.sh [SECONDS_EACH]      (default 60; NRVTOOL=path overrides build/bin/nrvtool)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
NRVTOOL=${NRVTOOL:-build/bin/nrvtool}
[ -x "$NRVTOOL" ] || { echo "fuzz: $NRVTOOL missing (build first)"; exit 1; }

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVO_FUZZ=ON \
    -DNORVO_BUILD_TESTS=OFF -DNORVO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target norvo_fuzz

rm -rf build-fuzz/seeds
tests/fuzz/make-corpora.sh "$NRVTOOL" build-fuzz/seeds
run_target() {
    local seeds=$1 target corpus log
    target=$(basename "$seeds")
    corpus=build-fuzz/corpus/$target
    log=build-fuzz/$target.log
    mkdir -p "$corpus"
    if build-fuzz/bin/"$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix=build-fuzz/"$target"- "$corpus" "$seeds" >"$log" 2>&1; then
        echo "fuzz: $target: $(grep -Eo 'Done [0-9]+ runs' "$log" | tail -1), no finding"
    else
        echo "fuzz: $target FAILED"
        tail -40 "$log"
        return 1
    fi
}

# One target per core at a time.
failed=0
pids=()
for seeds in build-fuzz/seeds/fuzz_*; do
    if [ ${#pids[@]} -ge "$(nproc)" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
    run_target "$seeds" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
exit $failed
