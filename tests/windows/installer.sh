#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The installer under Wine, in a prefix of its own on a private X server:
# a silent install puts the program under Program Files with a Start-menu
# entry and an uninstall entry; the installed program starts and Alt+X
# ends it with status 0; the silent uninstall leaves nothing of it behind.
#   installer.sh SETUP.exe
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/x-session.sh
. "$here/../e2e/x-session.sh"
# shellcheck source=tests/support/wine-prefix.sh
. "$here/../support/wine-prefix.sh"
work=$(mktemp -d)
trap 'x_stop; wine_stop; rm -rf "$work"' EXIT
x_start "$work"
export QUILLMOOR_PRIVATE_DISPLAY=1
# The installed program finds its DLLs beside it: none from the build.
unset QUILLMOOR_WINE_DLL_PATH
wine_start "$work"
WINEPATH=""

folder="$WINEPREFIX/drive_c/Program Files/Quillmoor Shipping Rates"
link="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillmoor Shipping Rates.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuillmoorShippingRates'
fail() { echo "FAIL: $*" >&2; exit 1; }

"$WINE" "$1" /S
"$WINESERVER" -w
[ -f "$folder/quillmoor-shipping-rates.exe" ] || fail "no program under Program Files"
[ -f "$folder/platforms/qwindows.dll" ] || fail "no platform plugin beside it"
[ -f "$link" ] || fail "no Start-menu entry"
"$WINE" reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry"
echo "installed: $(cd "$folder" && find . -type f | wc -l) files"

"$WINE" "C:\\Program Files\\Quillmoor Shipping Rates\\quillmoor-shipping-rates.exe" &
X_APP_PID=$!
_x_found=""
wait_until 120 _x_window_shown '^Quillmoor Shipping Rates$' "$X_APP_PID" || fail "the installed program showed no window"
xdotool windowfocus --sync "$_x_found"
xdotool key --clearmodifiers alt+x
x_wait_exit 30 || fail "Alt+X did not end the installed program"
[ "$X_APP_STATUS" = 0 ] || fail "the installed program ended with status $X_APP_STATUS"

"$WINE" "C:\\Program Files\\Quillmoor Shipping Rates\\uninstall.exe" /S
# The uninstaller goes on as a copy of itself in the temporary folder.
"$WINESERVER" -w
if [ -e "$folder" ]; then
    find "$folder" >&2
    fail "the uninstaller left files under the install folder"
fi
[ ! -e "$link" ] || fail "the Start-menu entry was left"
! "$WINE" reg query "$key" >/dev/null 2>&1 || fail "the uninstall entry was left"
echo "uninstalled: nothing left"
