#!/bin/sh
# nrvtool ini: a long path written by one call reads back whole, names match without case,
# and deleting a key leaves the rest of the file alone.
set -eu
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ini="$dir/Norvo.ini"
printf '; kept comment\r\n[Other]\r\nA=1\r\n' > "$ini"
long=$(printf '/backups/%0300d' 0)
"$tool" ini set "$ini" Backup LastBackupLocn "$long"
got=$("$tool" ini get "$ini" backup LASTBACKUPLOCN)
[ "$got" = "$long" ] || { echo "long value cut: ${#got} characters"; exit 1; }
[ "$("$tool" ini get "$ini" Backup Missing fallback)" = fallback ] || { echo "default not used"; exit 1; }
"$tool" ini delete "$ini" Other A
grep -q '^; kept comment' "$ini" || { echo "comment lost"; exit 1; }
if grep -q '^A=1' "$ini"; then echo "key not deleted"; exit 1; fi
echo "nrvtool ini: ok"
