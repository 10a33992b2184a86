#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: starts the program on a private Xvfb, drives it with real key
# events from outside (xdotool), prints the summary to a private CUPS
# scheduler, and compares the job's text with the expected page line by line.
#   print-summary.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

cups_start "$work/cups"
cups_add_raw_queue quillmoor
cups_set_default quillmoor
x_start "$work"
requests_before=$(stat -c %s "$work/cups/log/access_log")
LC_ALL=en_US.UTF-8 x_launch "$program"

# Enter at start-up presses FindRate with nothing chosen: the warning box.
x_key Return
box=$(x_wait_window '^Missing Data$')
xdotool windowfocus --sync "$box" key Return
x_wait_gone "$box"
xdotool windowfocus --sync "$X_APP_WINDOW"

# Focus starts on FindRate; four Tabs reach the weight list.
x_key Tab Tab Tab Tab Down Down Tab Down Down Return     # "<=   3 lb", "B": $2.00
x_key shift+Tab Up Tab Up alt+f                        # "<=   1 lb", "A": $1.00
# Once a lookup is logged the printer module is loaded ahead of the first
# Print Summary, without a word to the scheduler.
wait_until 10 grep -q 'quillmoor-printer\.so' "/proc/$X_APP_PID/maps" ||
    fail "the printer module was not loaded after the lookups"
[ "$(stat -c %s "$work/cups/log/access_log")" = "$requests_before" ] ||
    fail "the program asked the scheduler before Print Summary: $(tail -c +$((requests_before + 1)) "$work/cups/log/access_log")"

x_key Escape alt+p                                     # Clear keeps the log; print it

job=$(cups_wait_job_file 30)
page_text "$job" >"$work/actual.txt"
cat >"$work/expected.txt" <<'PAGE'
Weight        Zone          Price

<=   3 lb     B             $2.00
<=   1 lb     A             $1.00

Total Shipping Charges:     $3.00
PAGE
if ! diff -u "$work/expected.txt" "$work/actual.txt"; then
    fail "the printed page differs from the expected one (above)"
fi

# Exit by its access key ends the program at once and cleanly.
x_key alt+x
x_wait_exit 10 || fail "the program did not end on Alt+X"
[ "$X_APP_STATUS" -eq 0 ] || fail "the program ended with status $X_APP_STATUS"
echo "e2e print summary: OK"
