#!/usr/bin/env bash
# Start-up to a shown data set of 100,000 generated notes: norvo opens the data set, shows the
# window with the current file's tree, and ends (NORVO_QUIT_WHEN_LOADED). Run on the offscreen
# platform so that no display is needed.
#   bench/startup.sh build-rel/bin
set -euo pipefail
BIN="${1:-build-rel/bin}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

"$BIN/nrvtool" generate "$WORK/Generated" --notes 100000 --files 3 --seed 7 \
    --appdir "$WORK/home" --name Generated >/dev/null
export NORVO_HOME="$WORK/home" QT_QPA_PLATFORM=offscreen NORVO_QUIT_WHEN_LOADED=1
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$BIN/norvo" # the first run writes the backup date; measure the runs after it
hyperfine --warmup 2 --runs 10 "$BIN/norvo"
