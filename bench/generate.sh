#!/bin/sh
# Times `nrvtool generate` making a data set of 100,000 notes in 10 files (seed 1). Target: at
# most 20 s on the reference machine (2 cores); building the full-text index at the end is the
# bound, at about 10,500 notes/s. Use a release build.
#
#   bench/generate.sh [NRVTOOL] [NOTES]
#
# NRVTOOL defaults to $NRVTOOL, else build-rel/bin/nrvtool of this repository. The data set is
# made in $NORVO_BENCH_DIR (default: the temporary folder) and removed at the end. hyperfine is
# used when it is installed (three runs), else one run under `time`.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-${NRVTOOL:-$root/build-rel/bin/nrvtool}}
notes=${2:-100000}
files=${FILES:-10}

if [ ! -x "$tool" ]; then
    echo "generate.sh: no nrvtool at $tool (build one, or pass its path)" >&2
    exit 2
fi

work=$(mktemp -d "${NORVO_BENCH_DIR:-${TMPDIR:-/tmp}}/norvo-generate-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
set_dir="$work/set"

if command -v hyperfine >/dev/null 2>&1; then
    hyperfine --runs 3 --prepare "rm -rf '$set_dir'" \
        "'$tool' generate '$set_dir' --notes $notes --files $files --seed 1"
else
    time "$tool" generate "$set_dir" --notes "$notes" --files "$files" --seed 1
fi
# The summary line and the size of what the last run left.
rm -rf "$set_dir"
"$tool" generate "$set_dir" --notes "$notes" --files "$files" --seed 1
du -sh "$set_dir"
