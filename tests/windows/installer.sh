#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The installer under Wine, in a prefix of its own on a private X server:
# a silent install puts the program under Program Files with a Start-menu
# entry and an uninstall entry. The installed program, driven by real keys
# in the caller's LANG, warns "Missing Data" on Enter with nothing chosen,
# tells "Log Full" on the 22nd lookup, prints its 21 lookups and their
# total to a private CUPS scheduler's default queue, read back line by line
# in the fixed-pitch face (postscript-page.sh), and warns again once Esc has
# cleared the choice; Alt+X ends it with 0, and the silent uninstall leaves
# nothing of it behind.
#   installer.sh SETUP.exe
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/x-session.sh
. "$here/../e2e/x-session.sh"
# shellcheck source=tests/support/private-cups.sh
. "$here/../support/private-cups.sh"
# shellcheck source=tests/support/wine-prefix.sh
. "$here/../support/wine-prefix.sh"
# shellcheck source=tests/windows/postscript-page.sh
. "$here/postscript-page.sh"
work=$(mktemp -d)
trap 'x_stop; wine_stop; cups_stop; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Amounts as Windows writes them for the locale (cents in, text out).
case ${LANG:-} in
    en_US.*) money() { printf '$%d.%02d' $(($1 / 100)) $(($1 % 100)); } ;;
    de_DE.*) money() { printf '%d,%02d €' $(($1 / 100)) $(($1 % 100)); } ;;
    *) fail "no amounts known for LANG=${LANG:-}" ;;
esac

cups_start "$work/cups"
cups_add_raw_queue quillmoor
cups_set_default quillmoor
x_start "$work"
export QUILLMOOR_PRIVATE_DISPLAY=1
# The installed program finds its DLLs beside it: none from the build.
unset QUILLMOOR_WINE_DLL_PATH
# Made once the scheduler runs: Wine takes its printers from it.
wine_start "$work"
WINEPATH=""
# Wine has no Courier New: the metric-compatible face stands in for it.
"$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /d "Liberation Mono" /f >/dev/null

folder="$WINEPREFIX/drive_c/Program Files/Quillmoor Shipping Rates"
link="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillmoor Shipping Rates.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuillmoorShippingRates'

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
X_APP_WINDOW=$_x_found
xdotool windowfocus --sync "$X_APP_WINDOW"

# answer TITLE: the box of that title is there; a key closes it.
answer() {
    local box
    box=$(x_wait_window "^$1\$" "$X_APP_PID") || fail "no $1 box"
    xdotool windowfocus --sync "$box" key Return
    x_wait_gone "$box" || fail "Return did not close the $1 box"
    xdotool windowfocus --sync "$X_APP_WINDOW"
}

# The weight classes and zones as the lists show them, and the charges by
# zone, in cents, weight classes in order.
weights=("<=   1 lb" "<=   3 lb" "<=   5 lb" "<=  10 lb" ">   10 lb")
zones=(A B C D)
charges=("100 158 171 204 252" "150 200 252 312 375" "165 240 310 400 510" "185 305 400 501 725")
rows=() total=0
logged() {
    local -a by_weight
    read -r -a by_weight <<<"${charges[$2]}"
    rows+=("${weights[$1]}|${zones[$2]}|$(money "${by_weight[$1]}")")
    total=$((total + by_weight[$1]))
}

# Enter at start-up presses FindRate with nothing chosen.
x_key Return
answer "Missing Data"

# Focus starts on FindRate; four Tabs reach the weight list.
x_key Tab Tab Tab Tab Down Down Tab Down Down Return     # "<=   3 lb", "B"
logged 1 1
x_key shift+Tab Up Tab Up alt+f                        # "<=   1 lb", "A"
logged 0 0

# Nineteen more, from there through the table zone by zone, fill the log's
# 21 slots; the focus stays on the zone list.
weight=0 zone=0
for _ in $(seq 19); do
    x_key Return
    logged "$weight" "$zone"
    if [ "$weight" -lt 4 ]; then
        x_key shift+Tab Down Tab
        weight=$((weight + 1))
    else
        x_key shift+Tab Home Tab Down
        weight=0 zone=$((zone + 1))
    fi
done
# The 22nd is looked up but not logged.
x_key Return
answer "Log Full"

x_key alt+p
job=$(cups_wait_job_file 60) || fail "no job reached the queue"
postscript_page_text "$job" >"$work/actual.txt" || fail "the job could not be read back"
summary_page "$(money "$total")" "${rows[@]}" >"$work/expected.txt"
diff -u "$work/expected.txt" "$work/actual.txt" || fail "the printed page differs from the expected one (above)"
echo "printed: ${#rows[@]} lookups, total $(money "$total")"

# Esc clears both lists: FindRate warns again. Last, as where Wine's Qt
# puts the focus once a box is closed over a list is not always the same.
x_key Escape alt+f
answer "Missing Data"

x_key alt+x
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
