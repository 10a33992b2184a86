#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: a proxy in front of the private scheduler answers one kind of
# request late or refuses it (tests/support/ipp-proxy.py). The user must be
# told what became of the page, never that it was not printed when it was,
# and no job may stay held in the queue: not after a refused release, and not
# after a late answer to the job followed by Exit or SIGTERM.
#   print-answers.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

proxy_pid=""
proxy_sock=$work/proxy.sock
proxy_stop() {
    [ -n "$proxy_pid" ] || return 0
    kill "$proxy_pid" 2>/dev/null || true
    wait "$proxy_pid" 2>/dev/null || true
    proxy_pid=""
}
trap 'proxy_stop; e2e_cleanup' EXIT
e2e_fail_details() {
    echo "--- the proxy:" >&2
    cat "$work/proxy.log" >&2 || true
    grep -E "Print-Job|Job [0-9]+\] (Queued|hold)|Closing" "$work/cups/log/error_log" | tail -12 >&2 || true
}

# proxy RULE...: a new proxy with these rules on the same socket.
proxy() {
    proxy_stop
    rm -f "$proxy_sock"
    python3 "$e2e_dir/../support/ipp-proxy.py" "$proxy_sock" "$CUPS_SERVER" "$@" 2>>"$work/proxy.log" &
    proxy_pid=$!
    wait_until 5 test -S "$proxy_sock" || fail "the proxy did not start"
}

launch() {
    X_APP_STDERR=$log QT_LOGGING_RULES="quillmoor.messages.info=true;quillmoor.announcements.info=true" \
        LC_ALL=en_US.UTF-8 CUPS_SERVER=$proxy_sock x_launch "$program"
    x_key Tab Tab Tab Tab Down Down Tab Down Down Return # "<=   3 lb", "B"
}

# Jobs the scheduler has not finished, as lpstat lists them.
unfinished() { _pcups_c lpstat -W not-completed -o 2>/dev/null || true; }
none_unfinished() { [ -z "$(unfinished)" ]; }
job_is() { [ "$(cups_job_state "$1")" = "$2" ]; }

# told MARK TEXT: the program logged a line containing TEXT since MARK.
told() { grep -Fq -- "$2" <<<"$(log_since "$1")"; }

not_printed='quillmoor.messages: Error | The summary could not be printed.'
may_have='quillmoor.messages: Error | The summary may have been printed: check the printer before printing again.'
handed='quillmoor.announcements: The summary was handed to the printer quillmoor.'

cups_start "$work/cups"
cups_add_raw_queue quillmoor
cups_set_default quillmoor
x_start "$work"
proxy
launch

# WHAT ; proxy rules ; the line the user must get ; the job's end
cases=(
    "release answered late;Release-Job=late:8;$handed;completed"
    "release refused;Release-Job=refuse;$not_printed;canceled"
    "release and its state answered late;Release-Job=late:8 Get-Job-Attributes=late:8;$may_have;completed"
)
for entry in "${cases[@]}"; do
    IFS=';' read -r what rules expected end <<<"$entry"
    # shellcheck disable=SC2086 # the rules are words
    proxy $rules
    before=$(cups_last_job_id)
    mark=$(log_mark)
    x_key alt+p
    id=$(cups_wait_new_job 30 "$before") || fail "$what: Print Summary sent no job"
    wait_until 20 told "$mark" "$expected" || fail "$what: the user was not told \"$expected\": $(log_since "$mark")"
    said=$(log_since "$mark")
    echo "$what: $said"
    [ "$end" = canceled ] || ! grep -Fq "$not_printed" <<<"$said" || fail "$what: told it was not printed"
    [ "$end" = completed ] || ! grep -Fq "$handed" <<<"$said" || fail "$what: told it was handed over"
    case $expected in
        *messages:*) x_answer '^Error$' || fail "$what: no Error box" ;;
    esac
    wait_until 10 job_is "$id" "$end" ||
        fail "$what: job $id is $(cups_job_state "$id"), not $end"
    [ "$(cups_last_job_id)" -eq "$id" ] || fail "$what: more than one job"
    wait_until 10 none_unfinished || fail "$what: jobs left in the queue: $(unfinished)"
done

# A late answer to the job itself, then the program ends: by Exit once the
# user was told, or by SIGTERM while it waits. Nothing may stay held.
proxy Print-Job=late:8
before=$(cups_last_job_id)
mark=$(log_mark)
x_key alt+p
wait_message "$mark" || fail "late job: no message"
told "$mark" "$not_printed" || fail "late job: the box says: $(log_since "$mark")"
x_answer '^Error$' || fail "late job: no Error box"
start=$(wait_now_ms)
x_key alt+x
x_wait_exit 4 || fail "late job: Exit did not end the program"
echo "late job: Exit took $(($(wait_now_ms) - start)) ms"
id=$(cups_wait_new_job 5 "$before") || fail "late job: the scheduler never had the job"
[ -z "$(unfinished)" ] || fail "late job: left in the queue after Exit: $(unfinished)"
[ "$(cups_job_state "$id")" = canceled ] || fail "late job: job $id is $(cups_job_state "$id") after Exit"

launch
before=$(cups_last_job_id)
x_key alt+p
id=$(cups_wait_new_job 5 "$before") || fail "SIGTERM: Print Summary sent no job"
kill -TERM "$X_APP_PID"
x_wait_exit 4 || fail "SIGTERM did not end the program"
echo "SIGTERM: the program ended with status $X_APP_STATUS"
[ -z "$(unfinished)" ] || fail "SIGTERM: left in the queue: $(unfinished)"
[ "$(cups_job_state "$id")" = canceled ] || fail "SIGTERM: job $id is $(cups_job_state "$id")"

# A job that reaches the scheduler only once the program has ended: the next
# run that prints there cancels it as it ends, once the job is old enough
# that no program is still waiting to release it (30 s).
proxy Print-Job=delay:4
launch
before=$(cups_last_job_id)
x_key alt+p
wait_until 5 grep -q 'Print-Job read whole' "$work/proxy.log" || fail "taken late: the job was not sent"
x_key alt+x
x_wait_exit 4 || fail "taken late: Exit did not end the program"
abandoned=$(cups_wait_new_job 10 "$before") || fail "taken late: the scheduler never had the job"
created=$(wait_now_ms)
job_is "$abandoned" active || fail "taken late: job $abandoned is $(cups_job_state "$abandoned"), not held"
proxy
launch
before=$(cups_last_job_id)
x_key alt+p
id=$(cups_wait_new_job 30 "$before") || fail "next run: Print Summary sent no job"
cups_wait_job_file 30 "$id" >/dev/null || fail "next run: job $id did not complete"
left=$((created + 31000 - $(wait_now_ms)))
[ "$left" -le 0 ] || sleep "$((left / 1000)).$(printf '%03d' $((left % 1000)))"
job_is "$abandoned" active || fail "taken late: job $abandoned ended before the next run did"
x_key alt+x
x_wait_exit 4 || fail "next run: Exit did not end the program"
[ "$(cups_job_state "$abandoned")" = canceled ] ||
    fail "taken late: job $abandoned is $(cups_job_state "$abandoned") after the next run ended"
[ -z "$(unfinished)" ] || fail "taken late: left in the queue: $(unfinished)"
echo "e2e print answers: OK"
