#!/bin/sh
# Pictures of the note editor at 100 % and 200 % scale under Xvfb, for checking its look by eye.
# Usage: scripts/editor-screenshots.sh [BUILD_DIR]   (default build; pictures in BUILD_DIR/screenshots)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
program=$build/bin/norvo_editor_screenshots
if [ ! -x "$program" ]; then
    cmake --build "$build" --target norvo_editor_screenshots -j2
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is missing: apt-get install xvfb xauth" >&2
    exit 1
fi
out=$build/screenshots
mkdir -p "$out"
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
for scale in 1 2; do
    XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
        xvfb-run -a -s "-screen 0 1920x1600x24" "$program" "$out" "scale$scale"
done
