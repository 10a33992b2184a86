#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: printer faults against a private CUPS scheduler, one after the
# other in the same running program. Each fault must bring an "Error" box that
# names the cause, print nothing and leave the program working; a stopped
# printer is no fault (CUPS holds the job until it is started). Once a fault is
# gone, the next summary must list every lookup so far, in order.
#   printer-faults.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

queue=quillmoor
rows=()
cents=0

# look_up W Z WEIGHT ZONE PRICE: FindRate on the W-th weight and Z-th zone
# (from 0) and what the page must show for it. The focus is on the zone list
# before and after; Esc clears, so the first Down picks the first item.
look_up() {
    find_rate "$1" "$2"
    rows+=("$3|$4|\$$5")
    cents=$((cents + 10#${5/./}))
}

expect_page() {
    local job=$1 what=$2
    summary_page "$(printf '$%d.%02d' $((cents / 100)) $((cents % 100)))" "${rows[@]}" >"$work/expected.txt"
    page_text "$job" >"$work/actual.txt" || fail "$what: job $job cannot be read as a PDF"
    diff -u "$work/expected.txt" "$work/actual.txt" >&2 || fail "$what: the printed page differs from the expected one (above)"
}

print_ok() {
    local what=$1 before id job
    before=$(cups_last_job_id)
    x_key alt+p
    id=$(cups_wait_new_job 30 "$before") || fail "$what: Print Summary sent no job"
    job=$(cups_wait_job_file 30 "$id") || fail "$what: job $id did not complete"
    expect_page "$job" "$what"
}

no_default='no default printer'
not_running='printing service is not running'
refused='did not accept the job.*not accepting jobs.*does not take jobs now: rejected by test'

# No queue at all: the scheduler runs, but there is nothing to print on.
cups_start "$work/cups"
x_start "$work"
X_APP_STDERR=$log QT_LOGGING_RULES="quillmoor.messages.info=true" LC_ALL=en_US.UTF-8 x_launch "$program"
x_key Tab Tab Tab Tab Tab # FindRate to the zone list
look_up 1 1 '<=   3 lb' B 2.00
print_fails "no printer set up" "$no_default"
look_up 0 0 '<=   1 lb' A 1.00
cups_add_raw_queue "$queue"
cups_set_default "$queue"
print_ok "printer added"

cups_reject_jobs "$queue"
print_fails "queue refusing jobs" "$refused"
look_up 4 3 '>   10 lb' D 7.25
cups_accept_jobs "$queue"
print_ok "queue accepting again"

cups_stop
print_fails "scheduler stopped" "$not_running"
look_up 2 2 '<=   5 lb' C 3.10
cups_start "$work/cups"
# The queue is kept across the restart; set it up again all the same.
cups_add_raw_queue "$queue"
cups_set_default "$queue"
print_ok "scheduler started again"

cups_stop_printer "$queue"
before=$(cups_last_job_id)
mark=$(log_mark)
x_key alt+p
held=$(cups_wait_new_job 30 "$before") || fail "stopped printer: Print Summary sent no job"
# Keys are handled in order: once this warning shows, the print has been dealt with.
x_key Escape Return
wait_message "$mark" || fail "stopped printer: the program does not answer"
said=$(log_since "$mark")
[ "$said" = "quillmoor.messages: Missing Data | Please select the weight and zone." ] ||
    fail "stopped printer: unexpected messages: $said"
x_answer '^Missing Data$' || fail "stopped printer: no Missing Data box"
[ "$(cups_job_state "$held")" = active ] || fail "stopped printer: job $held did not wait"
cups_start_printer "$queue"
job=$(cups_wait_job_file 30 "$held") || fail "stopped printer: held job $held did not print once started"
expect_page "$job" "held job"
look_up 3 1 '<=  10 lb' B 3.12
print_ok "printer started again"

cups_remove_default
print_fails "default printer removed" "$no_default"
look_up 0 3 '<=   1 lb' D 1.85
cups_add_raw_queue "$queue"
cups_set_default "$queue"
print_ok "default printer back"

x_key alt+x
x_wait_exit 10 || fail "the program did not end on Alt+X"
[ "$X_APP_STATUS" -eq 0 ] || fail "the program ended with status $X_APP_STATUS"
cups_stop

# A program that has never reached a scheduler: nothing listens on its socket.
rows=()
cents=0
X_APP_STDERR=$log QT_LOGGING_RULES="quillmoor.messages.info=true" LC_ALL=en_US.UTF-8 \
    CUPS_SERVER="$work/cups2/cups.sock" x_launch "$program"
x_key Tab Tab Tab Tab Tab
look_up 4 0 '>   10 lb' A 2.52
print_fails "no scheduler from the start" "$not_running"
look_up 1 2 '<=   3 lb' C 2.40
cups_start "$work/cups2"
cups_add_raw_queue "$queue"
cups_set_default "$queue"
print_ok "scheduler started late"

x_key alt+x
x_wait_exit 10 || fail "the program did not end on Alt+X"
[ "$X_APP_STATUS" -eq 0 ] || fail "the program ended with status $X_APP_STATUS"
echo "e2e printer faults: OK"
