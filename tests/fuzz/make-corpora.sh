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
    system_parms dataset_parms settings_file csv_reader bookmark_readers toolbar_layout; do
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
# Delimited text and bookmark stores are written by other programs: small hand-made seeds.
printf 'Name,Phone,Note\r\n"Lee, Ann",555,"two\r\nlines"\r\nBob,,"say ""hi"""\r\n' \
    >"$OUT/fuzz_csv_reader/quoted.csv"
printf '\xEF\xBB\xBFa\tb\n1\t2\n' >"$OUT/fuzz_csv_reader/tabs.csv"
# The first byte picks the reader: 0 bookmark HTML, 1 Opera hotlist, 2 Chromium JSON.
printf '\0<DL><p><DT><H3>Work</H3><DL><p><DT><A HREF="https://a.example/">A</A>\n<DD>Line<BR>two\n</DL><p></DL>' \
    >"$OUT/fuzz_bookmark_readers/netscape"
printf '\1Opera Hotlist version 2.0\n\n#FOLDER\n\tNAME=Work\n\n#URL\n\tNAME=A\n\tURL=https://a.example/\n\n-\n' \
    >"$OUT/fuzz_bookmark_readers/opera"
printf '\2{"roots":{"bookmark_bar":{"type":"folder","name":"Bar","children":[{"type":"url","name":"A","url":"https://a.example/"}]}}}' \
    >"$OUT/fuzz_bookmark_readers/chromium"
# The shipped standard toolbar layout, and one a user changed.
cp "$(dirname "$0")/../../data/StandardToolBar.tlb" "$OUT/fuzz_toolbar_layout/standard.tlb"
printf 'NorvoToolBarLayout 1\n# moved\nstate AAAA/wAAAAD9\nband lrgTBar shown btnFwd btnBack\nband smlTBar hidden\nband barPower shown\n' \
    >"$OUT/fuzz_toolbar_layout/changed.tlb"
