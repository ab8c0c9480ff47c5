#!/bin/sh
# Pictures of the main window under Xvfb, for checking its look by eye: at 1280x800, at
# 1920x1080, and with QT_SCALE_FACTOR=2 (on a 3840x2160 screen), each on a generated data set,
# showing the notes view with a note open, the window filling the screen, the Tools menu, the
# styles view and Deleted Items.
# Usage: scripts/screenshots.sh OUTDIR [BUILD_DIR]   (default build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 OUTDIR [BUILD_DIR]" >&2; exit 2; }
out=$1
build=${2:-$root/build}
for tool in Xvfb xdotool import; do
    command -v $tool >/dev/null 2>&1 || {
        echo "$tool is missing: apt-get install xvfb xdotool imagemagick" >&2
        exit 1
    }
done
if [ ! -x "$build/bin/norvo" ] || [ ! -x "$build/bin/nrvtool" ]; then
    cmake --build "$build" --target norvo nrvtool -j2
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
chmod 700 "$work"
xvfb=
program=
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
display=70
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do
    display=$((display + 1))
done

shot() {
    sleep 1
    import -display ":$display" -window root "$out/$1.png"
    echo "$out/$1.png"
}

key() {
    DISPLAY=:$display xdotool key --clearmodifiers "$@"
    sleep 0.5
}

# The main window: the largest shown window whose title names the program.
main_window() {
    best=
    bestArea=0
    for w in $(DISPLAY=:$display xdotool search --onlyvisible --name 'Norvo!' 2>/dev/null); do
        area=$(DISPLAY=:$display xdotool getwindowgeometry --shell "$w" 2>/dev/null |
            awk -F= '/^WIDTH/ {w = $2} /^HEIGHT/ {h = $2} END {print w * h}') || continue
        if [ "${area:-0}" -gt "$bestArea" ]; then
            best=$w
            bestArea=$area
        fi
    done
    echo "$best"
}

run() { # NAME WIDTH HEIGHT SCALE
    name=$1
    width=$2
    height=$3
    scale=$4
    app=$work/$name-app
    "$build/bin/nrvtool" generate "$work/$name-data" --notes 200 --files 2 --seed 3 \
        --appdir "$app" --name Test >/dev/null
    # Without a window manager Xvfb shows windows as they are placed; the screen is the size
    # asked for.
    Xvfb ":$display" -screen 0 "${width}x${height}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    mkdir -p "$work/$name-runtime"
    chmod 700 "$work/$name-runtime"
    DISPLAY=:$display NORVO_HOME=$app XDG_RUNTIME_DIR=$work/$name-runtime \
        QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$build/bin/norvo" >"$work/$name.log" 2>&1 &
    program=$!
    window=
    for _ in $(seq 1 40); do
        window=$(main_window)
        [ -n "$window" ] && break
        sleep 0.5
    done
    # The splash window comes and goes first: the main window is the one still there.
    sleep 3
    window=$(main_window)
    # A generated installation shows the tip of the day first.
    tip=$(DISPLAY=:$display xdotool search --onlyvisible --name 'Tip of the Day' 2>/dev/null | head -n 1) || true
    if [ -n "$tip" ]; then
        DISPLAY=:$display xdotool windowfocus --sync "$tip" key Escape
        sleep 0.5
    fi
    if [ -z "$window" ]; then
        echo "norvo showed no window at $name; its output:" >&2
        cat "$work/$name.log" >&2
        return 1
    fi
    DISPLAY=:$display xdotool windowmove "$window" 0 0 windowfocus --sync "$window"
    sleep 1
    # The first note of the tree, opened.
    key Down
    shot "$name-notes"
    # The window filling the screen, as maximised.
    DISPLAY=:$display xdotool windowsize "$window" "$width" "$height"
    sleep 1
    shot "$name-full"
    # A menu opened.
    key alt+t
    shot "$name-menu"
    key Escape
    key Escape
    # The styles view and back.
    key alt+s w
    shot "$name-styles"
    key alt+s w
    # Deleted Items, the file list's third entry (after All Files and Styles).
    key F4
    key Home Down Down Return
    shot "$name-deleted"
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    program=
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=
}

run 1280x800 1280 800 1
run 1920x1080 1920 1080 1
run scale2 3840 2160 2
