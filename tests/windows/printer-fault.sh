#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# One printer fault under Wine: a private CUPS scheduler set up for it, a
# Wine prefix of its own made after (Wine takes its printers from the
# scheduler as the prefix is made), the test program's press through Wine's
# spooler on a private Xvfb, then what the scheduler did with the job.
#   printer-fault.sh FAULT PRINTER_FAULTS_TEST.exe
# Wine 8's spooler reports no printer state at all: a CUPS queue that is
# stopped or refuses jobs shows as ready (PRINTER_INFO_2's Status is 0), so
# no press is told "offline" or "paused" here; and its EnumJobs is a stub and
# SetJob ignores every control but the title (dlls/winspool.drv/info.c,
# dlls/localspl/provider.c), so a job is neither held nor cancelled through
# it. Each fault tests what Wine does report.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/x-session.sh
. "$here/../e2e/x-session.sh"
# shellcheck source=tests/support/private-cups.sh
. "$here/../support/private-cups.sh"
# shellcheck source=tests/support/wine-prefix.sh
. "$here/../support/wine-prefix.sh"
fault=$1 program=$2
work=$(mktemp -d)
trap 'x_stop; wine_stop; cups_stop; rm -rf "$work"' EXIT
log="$work/qtest.txt"
fail() {
    [ ! -e "$log" ] || cat "$log"
    echo "FAIL: $fault: $*" >&2
    exit 1
}
queue=quillmoor
no_default="error:No default printer is set up. Choose a default printer in the system's printer settings and try again."
functions=(thePressTellsWhatTheSpoolerSays)

cups_start "$work/cups"
case $fault in
    lateJobs)
        # No queue: the test's own stands in for the spooler's.
        functions=(aGivenUpJobIsCancelledOnlyWhenItIsOurs aGivenUpJobNotListedYetIsLookedForAgain
            theNextPressCancelsAGivenUpJobFirst theProgramsEndCancelsAGivenUpJob) ;;
    noQueue) export QUILLMOOR_EXPECTED_PRINT=$no_default ;;
    window)
        functions=(theWindowTellsWhatTheSpoolerSays)
        export QUILLMOOR_EXPECTED_BOX="Error|No default printer is set up." ;;
    *)
        cups_add_raw_queue "$queue"
        [ "$fault" = noDefault ] || cups_set_default "$queue" ;;
esac
case $fault in
    # Wine makes a queue its default where the scheduler names none.
    noDefault) export QUILLMOOR_EXPECTED_PRINT="handed:$queue" ;;
    # A stopped queue keeps the job; Wine does not say it is paused.
    paused) cups_stop_printer "$queue"; export QUILLMOOR_EXPECTED_PRINT="handed:$queue" ;;
    # Wine's EndDoc fails with "Invalid handle", CUPS' reason lost on the way.
    rejecting) cups_reject_jobs "$queue"; export QUILLMOOR_EXPECTED_PRINT="error:The printer did not accept the job*" ;;
    # Wine reads the printers again as a program starts, and drops those the
    # scheduler no longer lists: a scheduler gone leaves no printer at all.
    schedulerGone) export QUILLMOOR_EXPECTED_PRINT=$no_default ;;
    silent)
        mkdir "$work/handshake"
        export QUILLMOOR_EXPECTED_PRINT="uncertain:The printing service does not answer." QUILLMOOR_PRESS_WAITS=1
        QUILLMOOR_HANDSHAKE=$(wine_path "$work/handshake")
        export QUILLMOOR_HANDSHAKE ;;
esac
x_start "$work"
export QUILLMOOR_PRIVATE_DISPLAY=1
wine_start "$work"
"$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /d "Liberation Mono" /f >/dev/null
[ "$fault" != schedulerGone ] || cups_stop

"$WINE" "$program" -o "$(wine_path "$log"),txt" "${functions[@]}" &
tested=$!
# A scheduler that stops answering once the program has its printers: the
# program starts by asking it for them.
# Once told, the scheduler answers again while the program goes on: the
# press given up on must not print now.
if [ "$fault" = silent ]; then
    wait_until 120 test -e "$work/handshake/ready" || fail "the test program did not get ready"
    cups_freeze
    touch "$work/handshake/go"
    # The press's limit is 5 s: a press that never ends holds the window's thread.
    wait_until 60 test -e "$work/handshake/told" || fail "the press did not end while the scheduler was silent"
    cups_thaw
    if id=$(cups_wait_new_job 10 0 2>/dev/null); then
        fail "job $id reached the queue after the press was given up on: $(cups_job_state "$id")"
    fi
    touch "$work/handshake/done"
fi
status=0
wait "$tested" || status=$?
[ "$status" -eq 0 ] || fail "the test program failed"
cat "$log"

# What the scheduler did with the press.
no_job() {
    [ "$(cups_last_job_id)" -eq 0 ] || fail "a job reached the queue: $(_pcups_c lpstat -W all -o)"
}
case $fault in
    noQueue | rejecting | window) no_job ;;
    noDefault) cups_wait_job_file 30 >/dev/null || fail "the job was not printed" ;;
    paused)
        id=$(cups_wait_new_job 30 0) || fail "no job reached the queue"
        [ "$(cups_job_state "$id")" = active ] || fail "job $id is $(cups_job_state "$id"), not held by the stopped queue"
        grep -aq '^%%Title: Quillmoor shipping summary - ' "$(printf '%s/spool/d%05d-001' "$_PCUPS_DIR" "$id")" ||
            fail "job $id is not the summary's" ;;
    silent) no_job ;;
esac
