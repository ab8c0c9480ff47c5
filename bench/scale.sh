#!/usr/bin/env bash
# The scale figures of a data set of NOTES generated notes in 3 files (default 1,000,000):
#   generate       `nrvtool generate` (records, then the text index)
#   index build    of those, the text index's build at the end
#   start-up warm  norvo to the shown data set and out (NORVO_QUIT_WHEN_LOADED), files cached
#   start-up cold  the same with the data set's files dropped from the page cache first
#                  (posix_fadvise DONTNEED on each file: no root needed)
#   peak memory    of a warm start-up (maximum resident set)
#   search         `nrvtool find` of a common word: first page and whole list
# Run on an otherwise idle machine with a release build:
#   bench/scale.sh build-rel/bin [NOTES]
set -euo pipefail
BIN="${1:-build-rel/bin}"
NOTES="${2:-1000000}"
WORK="$(mktemp -d "${NORVO_BENCH_DIR:-${TMPDIR:-/tmp}}/norvo-scale-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

# bash's own clock: starting a timer program would add its own start-up to every figure.
seconds() { echo "${EPOCHREALTIME/[.,]/}"; } # microseconds
elapsed() { echo "$((($2 - $1) / 1000)) ms"; }
drop_cache() {
    python3 - "$1" <<'PY'
import os, sys
for folder, _, names in os.walk(sys.argv[1]):
    for name in names:
        fd = os.open(os.path.join(folder, name), os.O_RDONLY)
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)
PY
}

start=$(seconds)
"$BIN/nrvtool" generate "$WORK/home/Scale" --notes "$NOTES" --files 3 --seed 7 \
    --appdir "$WORK/home" --name Scale | sed -n 's/.*text index \(.*\))$/index build: \1/p'
end=$(seconds)
echo "generate $NOTES notes: $(elapsed "$start" "$end")"

export NORVO_HOME="$WORK/home" QT_QPA_PLATFORM=offscreen NORVO_QUIT_WHEN_LOADED=1
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$BIN/norvo" 2>/dev/null # the first run writes what a first start writes; measure the runs after it
for run in 1 2 3; do
    start=$(seconds)
    "$BIN/norvo" 2>/dev/null
    end=$(seconds)
    echo "start-up warm: $(elapsed "$start" "$end")"
done
for run in 1 2 3; do
    drop_cache "$WORK/home"
    start=$(seconds)
    "$BIN/norvo" 2>/dev/null
    end=$(seconds)
    echo "start-up cold: $(elapsed "$start" "$end")"
done
/usr/bin/time -f "peak memory of a warm start-up: %M KB" "$BIN/norvo" 2>&1 | grep "peak memory"
for run in 1 2 3; do
    "$BIN/nrvtool" find "$WORK/home/Scale" the |
        python3 -c 'import json,sys; r=json.load(sys.stdin); print("search \"the\": %d notes, first page %d ms, all %d ms" % (r["found"], r["firstPageMs"], r["totalMs"]))'
done
