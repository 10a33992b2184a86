#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end under Wine: the Windows program on a private Xvfb, driven by
# real key events, prints its summary through Wine's spooler to a private
# CUPS scheduler's default queue, after the "Missing Data" box that Enter
# with nothing chosen brings: the job is the summary, in the fixed-pitch
# face Windows has as "Courier New", its page read back line by line as a
# PostScript printer draws it (postscript-page.sh), and Alt+X ends the
# program with 0.
#   print-summary.sh PROGRAM.exe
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

cups_start "$work/cups"
cups_add_raw_queue quillmoor
cups_set_default quillmoor
x_start "$work"
export QUILLMOOR_PRIVATE_DISPLAY=1
# Made once the scheduler runs: Wine takes its printers from it.
wine_start "$work"
# Wine has no Courier New: the metric-compatible face stands in for it.
"$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /d "Liberation Mono" /f >/dev/null

"$WINE" "$1" &
X_APP_PID=$!
_x_found=""
wait_until 120 _x_window_shown '^Quillmoor Shipping Rates$' "$X_APP_PID" || fail "no window appeared"
X_APP_WINDOW=$_x_found
xdotool windowfocus --sync "$X_APP_WINDOW"

# Enter at start-up presses FindRate with nothing chosen: the warning box.
x_key Return
box=$(x_wait_window '^Missing Data$') || fail "no Missing Data box"
xdotool windowfocus --sync "$box" key Return
x_wait_gone "$box"
xdotool windowfocus --sync "$X_APP_WINDOW"

# Focus starts on FindRate; four Tabs reach the weight list.
x_key Tab Tab Tab Tab Down Down Tab Down Down Return     # "<=   3 lb", "B"
x_key shift+Tab Up Tab Up alt+f                        # "<=   1 lb", "A"
# Alt+F presses FindRate and leaves the focus in the zone list.
x_key shift+Tab End Tab Down Down Down alt+f           # ">   10 lb", "D"
x_key Escape alt+p
job=$(cups_wait_job_file 60) || fail "no job reached the queue"
grep -aq '^%%Title: Quillmoor shipping summary - ' "$job" || fail "the job is not the summary: $(head -c 300 "$job")"
grep -aq '^ */FontName /LiberationMono def' "$job" || fail "the page is not in the fixed-pitch face: $(grep -a FontName "$job")"
grep -aqx '%%Pages: 1' "$job" || fail "the summary is not one page"
postscript_page_text "$job" >"$work/actual.txt" || fail "the job could not be read back"
summary_page "\$10.25" "<=   3 lb|B|\$2.00" "<=   1 lb|A|\$1.00" ">   10 lb|D|\$7.25" >"$work/expected.txt"
diff -u "$work/expected.txt" "$work/actual.txt" || fail "the printed page differs from the expected one (above)"
x_key alt+x
x_wait_exit 30 || fail "the program did not end on Alt+X"
[ "$X_APP_STATUS" -eq 0 ] || fail "the program ended with status $X_APP_STATUS"
