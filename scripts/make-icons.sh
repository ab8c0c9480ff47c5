#!/usr/bin/env bash
# Draws the program icon's PNG sizes for the hicolor theme with ImageMagick, from the same shapes
# as desktop/icons/hicolor/scalable/apps/norvo.svg (this ImageMagick has no SVG reader). Run after
# changing the icon; the PNGs are kept in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
out=desktop/icons/hicolor
big=$(mktemp --suffix=.png)
trap 'rm -f "$big"' EXIT
convert -size 256x256 xc:none \
    -fill '#1f6f8b' -draw 'roundrectangle 8,8 247,247 44,44' \
    -fill '#ffffff' -draw 'polygon 64,40 164,40 200,76 200,216 64,216' \
    -fill '#bfe3ee' -draw 'polygon 164,40 164,76 200,76' \
    -fill '#f2a541' -draw 'roundrectangle 82,96 103,117 4,4' \
    -draw 'roundrectangle 82,134 103,155 4,4' -draw 'roundrectangle 82,172 103,193 4,4' \
    -fill '#1f6f8b' -draw 'roundrectangle 114,101 181,112 6,6' \
    -draw 'roundrectangle 114,139 181,150 6,6' -draw 'roundrectangle 114,177 165,188 6,6' \
    "$big"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$out/${size}x${size}/apps"
    convert "$big" -filter Lanczos -resize "${size}x${size}" -strip \
        "PNG32:$out/${size}x${size}/apps/norvo.png"
done
