#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2016 # the $ in the charges is the currency sign
# End to end: a printing service that takes connections but answers nothing
# (the private scheduler stopped with SIGSTOP after the program started).
# Print Summary must give a plain message within 10 s while the window goes on
# repainting and a second press does nothing; once the scheduler goes on, no
# late job or second box may appear and the next summary lists every lookup.
# No thread is left waiting once the user is told, press after press. A wait
# must also not keep Alt+X from ending the program.
#   frozen-service.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

messages() { grep -ac '^quillmoor.messages: ' "$log" || true; }
told() { [ "$(messages)" -ge 1 ]; }
snapshot() { import -window "$X_APP_WINDOW" "$1" 2>/dev/null; }
# Differing pixels between two pictures of the window: compare's first number,
# as ImageMagick 7.1.2 adds the normalized one ("0 (0)").
differs() { { compare -metric AE "$1" "$2" null: 2>&1 || true; } | awk 'NR == 1 { print $1 }'; }

launch() {
    X_APP_STDERR=$log QT_LOGGING_RULES="quillmoor.messages.info=true" LC_ALL=en_US.UTF-8 x_launch "$program"
}

# A picture of the window once it has stopped changing: the program has
# handled the keys sent so far and painted their effect.
settled_snapshot() {
    snapshot "${1%.png}-previous.png" || return 1
    # Two pictures taken 0.2 s apart must agree.
    sleep 0.2
    WAIT_EVERY=0.2 wait_until 10 _unchanged_since_previous "$1"
}

# Takes picture $1 and compares it with the one before; a failed picture gives up.
_unchanged_since_previous() {
    snapshot "$1" || { wait_give_up; return 1; }
    [ "$(differs "${1%.png}-previous.png" "$1")" = 0 ] && return 0
    mv "$1" "${1%.png}-previous.png"
    return 1
}

# Unmaps and maps the window and waits until it shows what it showed before:
# only a window whose thread handles events paints itself again. The wait's
# own end bounds it: a picture counts only if no box was told of once it was
# taken, however long the machine took to take it.
repaints() {
    xdotool windowunmap --sync "$X_APP_WINDOW"
    xdotool windowmap --sync "$X_APP_WINDOW"
    # With no window manager nothing gives the focus back after the map, and
    # the picture before was taken with it; only the program draws the ring.
    xdotool windowfocus --sync "$X_APP_WINDOW"
    wait_until 20 _shows_as_before_the_box
}

_shows_as_before_the_box() {
    snapshot "$work/now.png" || { wait_give_up; return 1; }
    ! told || { echo "the wait ended before the window showed itself again" >&2; wait_give_up; return 1; }
    [ "$(differs "$work/before.png" "$work/now.png")" = 0 ]
}

cups_start "$work/cups"
cups_add_raw_queue quillmoor
cups_set_default quillmoor
x_start "$work"
launch
# Focus starts on FindRate; four Tabs reach the weight list.
x_key Tab Tab Tab Tab Down Down Tab Down Down Return # "<=   3 lb", "B": $2.00
settled_snapshot "$work/before.png" || fail "the window did not settle"

threads() { find "/proc/$X_APP_PID/task" -mindepth 1 -maxdepth 1 | wc -l; }
# No thread still waits on the service once the user has been told.
no_thread_left() { [ "$(threads)" -le "$threads_before" ]; }
threads_before=$(threads)
cups_freeze
jobs_before=$(cups_last_job_id)
start=$(wait_now_ms)
# The first press's handler waits in a nested loop, so the second press,
# sent right after it, is handled while the first waits.
x_key alt+p alt+p
repaints || fail "the window did not repaint while Print Summary waited"
left=$((start + 10000 - $(wait_now_ms)))
[ "$left" -gt 0 ] || left=0
wait_until "$((left / 1000)).$(printf '%03d' $((left % 1000)))" told || fail "no message within 10 s of Print Summary"
waited=$(($(wait_now_ms) - start))
echo "message after $waited ms"
said=$(grep -a -A1 '^quillmoor.messages: ' "$log")
expected=$'quillmoor.messages: Error | The summary could not be printed.\nThe printing service does not answer.'
[ "$said" = "$expected" ] || fail "the box says: $said"
x_answer '^Error$' || fail "no Error box"
wait_until 3 no_thread_left || fail "$(threads) threads after the message, $threads_before before Print Summary"
# Again: threads do not pile up press after press.
mark=$(log_mark)
x_key alt+p
wait_message "$mark" || fail "the second Print Summary got no message"
x_answer '^Error$' || fail "no second Error box"
wait_until 3 no_thread_left || fail "$(threads) threads after two messages, $threads_before before"

# The late answers must come to nothing: no job, no box. The print below goes
# through the scheduler after them.
cups_thaw
x_key Up Return # "<=   3 lb", "A": $1.58
x_key alt+p
id=$(cups_wait_new_job 30 "$jobs_before") || fail "Print Summary after the scheduler went on sent no job"
job=$(cups_wait_job_file 30 "$id") || fail "job $id did not complete"
[ "$id" -eq $((jobs_before + 1)) ] || fail "jobs $((jobs_before + 1)) to $id arrived, one expected"
summary_page '$3.58' '<=   3 lb|B|$2.00' '<=   3 lb|A|$1.58' >"$work/expected.txt"
page_text "$job" >"$work/actual.txt"
diff -u "$work/expected.txt" "$work/actual.txt" >&2 || fail "the printed page differs from the expected one (above)"
[ "$(messages)" -eq 2 ] || fail "more boxes than the two presses: $(grep -a '^quillmoor.messages: ' "$log")"
[ "$(cups_last_job_id)" -eq "$id" ] || fail "a late job arrived: $(cups_last_job_id)"

# Alt+X during a wait ends the program at once: its window goes before the
# wait's 5 s are up, and no box tells of the wait. Only the window is timed;
# ending the process takes what the machine takes (a leak check under ASan).
cups_freeze
mark=$(log_mark)
start=$(wait_now_ms)
x_key alt+p alt+x
wait_until 4 _x_window_gone "$X_APP_WINDOW" || fail "Alt+X did not close the window while Print Summary waited"
echo "Alt+X closed the window after $(($(wait_now_ms) - start)) ms"
x_wait_exit 60 || fail "the program did not end after Alt+X closed its window"
[ "$X_APP_STATUS" -eq 0 ] || fail "Alt+X: the program ended with status $X_APP_STATUS"
! grep -aq '^quillmoor.messages: ' <<<"$(log_since "$mark")" || fail "Alt+X waited for the limit: $(log_since "$mark")"
cups_thaw
echo "e2e frozen service: OK"
