#!/usr/bin/env bash
# Copies the program's fallback icon theme (desktop/icons/fallback, compiled into the programs)
# from the Oxygen icon theme as Debian ships it. Run on a machine with oxygen-icon-theme installed
# to refresh the set; the program itself never needs that package. PNG, not SVG: Qt draws
# SVG icons only with its SVG module, which the programs do not link.
#
# One line per icon name the program asks the theme for (tools, menus, tree pictures, the status
# bar); "name=source" takes the picture Oxygen keeps under another name.
set -euo pipefail
cd "$(dirname "$0")/.."

NAMES=(
    accessories-calculator accessories-dictionary accessories-text-editor address-book-new
    alarm-symbolic=task-reminder application-exit applications-engineering applications-internet
    applications-office applications-science applications-system applications-utilities
    appointment-missed=task-attention appointment-new appointment-soon=appointment-reminder
    audio-x-generic bookmark-new call-start contact-new dialog-information
    dialog-password dialog-question=help-contextual dialog-warning document-import document-new
    document-open document-page-setup=printer document-print document-properties document-revert
    document-save document-send=document-export drive-harddisk edit-clear edit-copy edit-cut
    edit-delete edit-find edit-find-replace edit-paste edit-undo emblem-default=dialog-ok-apply
    emblem-favorite emblem-important emblem-readonly=emblem-locked emblem-shared=document-share
    flag-blue flag-green flag-red folder folder-documents folder-download folder-new folder-open
    format-justify-fill format-list-ordered format-list-unordered go-down go-next go-previous
    go-up help-about help-browser help-contents help-faq=help-hint image-x-generic input-keyboard
    insert-link insert-text list-add mail-message mail-message-new mail-read mail-send
    mail-send-receive=mail-receive mail-unread media-floppy object-locked object-unlocked
    package-x-generic preferences-desktop-font preferences-desktop-theme preferences-system
    scanner system-run system-users text-html text-x-generic tools-check-spelling user-home
    user-info=user-identity user-trash view-list-symbolic=view-list-details view-refresh
    view-task web-browser=internet-web-browser x-office-address-book x-office-calendar
    x-office-document x-office-spreadsheet
)
SIZES=(16 22 32 48)

src=/usr/share/icons/oxygen/base
out=desktop/icons/fallback
version=$(dpkg-query -W -f='${Version}' oxygen-icon-theme)
rm -rf "${out:?}"/*x*
for size in "${SIZES[@]}"; do
    mkdir -p "$out/${size}x${size}"
done
for entry in "${NAMES[@]}"; do
    name=${entry%%=*}
    source=${entry#*=}
    for size in "${SIZES[@]}"; do
        file=$(find "$src/${size}x${size}" -name "$source.png" -print -quit)
        # A size Oxygen lacks is scaled by Qt from the nearest one.
        [ -n "$file" ] && cp "$file" "$out/${size}x${size}/$name.png"
    done
    [ -f "$out/16x16/$name.png" ] || { echo "oxygen-icon-theme has no $source" >&2; exit 1; }
done

{
    echo "[Icon Theme]"
    echo "Name=Norvo fallback"
    echo "Comment=The icons Norvo shows when the desktop's icon theme lacks them"
    echo "Directories=$(for s in "${SIZES[@]}"; do printf '%sx%s,' "$s" "$s"; done | sed 's/,$//')"
    for size in "${SIZES[@]}"; do
        printf '\n[%sx%s]\nSize=%s\nType=Threshold\n' "$size" "$size" "$size"
    done
} >"$out/index.theme"

cat >"$out/COPYING" <<TEXT
The icons in this folder are copied unchanged (some under the freedesktop name Norvo asks for)
from the Oxygen icon theme, Debian package oxygen-icon-theme $version. Copyright 2007 David
Miller, David Vignoni, Johann Ollivier Lapeyre, Kenneth Wimer, Nuno Pinheiro, Riccardo Iaconelli
(the Oxygen Team, KDE). License: GNU Lesser General Public License, version 3 or later (LGPL-3+); see
/usr/share/common-licenses/LGPL-3 on Debian or https://www.gnu.org/licenses/lgpl-3.0.html.
scripts/copy-fallback-icons.sh lists the names and copies them again.
TEXT
