#!/usr/bin/env bash
# Seed corpora for the fuzz targets, made by nrvtool from a generated data set: the files the
# program itself writes, one folder per target.
#   tests/fuzz/make-corpora.sh NRVTOOL OUTDIR
set -euo pipefail
NRVTOOL=$1
OUT=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$NRVTOOL" generate "$work/app/Gen" --notes 40 --files 3 --seed 7 --appdir "$work/app" \
    --name Gen >/dev/null
"$NRVTOOL" ini set "$work/Norvo.ini" Options Browser 2 >/dev/null
"$NRVTOOL" ini set "$work/Norvo.ini" Mail Server "mail.example.org" >/dev/null

for target in record_string older_record_string tree_file style_interchange interchange_file \
    system_parms dataset_parms settings_file; do
    mkdir -p "$OUT/fuzz_$target"
done
for tree in "$work"/app/Gen/Nrv0* "$work/app/Gen/NrvDELTD" "$work/app/Gen/NrvTrees"; do
    cp "$tree" "$OUT/fuzz_tree_file/$(basename "$tree")"
done
for number in 1 2 3 5 8 13 21 34; do
    if "$NRVTOOL" record show "$work/app/Gen" "$number" --string >"$OUT/fuzz_record_string/r$number" \
        2>/dev/null; then
        cp "$OUT/fuzz_record_string/r$number" "$OUT/fuzz_older_record_string/r$number"
    else
        rm -f "$OUT/fuzz_record_string/r$number"
    fi
done
# An interchange file is a saved list followed by its header and trailer; a generated tree file
# is a saved list, so the seed needs no command of its own. Header: nine fields between bytes 255.
header=$(printf 'gen.nvx\37712\37705 Mar 2024\377Seed\377New File\377V5\377V5\377General\377Folder')
{
    cat "$work/app/Gen/Nrv00001"
    printf '%s' "$header"
    printf '%04dNVX' "$(printf '%s' "$header" | LC_ALL=C wc -c)"
} >"$OUT/fuzz_interchange_file/gen.nvx"
"$NRVTOOL" styles write "$OUT/fuzz_style_interchange/standard.nvs" >/dev/null
cp "$work/app/SysData/NrvParms.Sys" "$OUT/fuzz_system_parms/"
cp "$work/app/Gen/NrvParms.Dir" "$OUT/fuzz_dataset_parms/"
cp "$work/Norvo.ini" "$OUT/fuzz_settings_file/"
