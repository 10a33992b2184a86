#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: a proxy in front of the private scheduler answers one kind of
# request late, refuses it, loses its answer or says something else
# (tests/support/ipp-proxy.py). The user must be told what became of the
# page, never that it was not printed when it was, and no job of the
# program's may stay held in the queue: not after a refused release, a lost
# or odd answer to the job, and not after a late answer followed by Exit or
# SIGTERM. Another user's job waiting on the queue is never touched.
#   print-answers.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

# shellcheck source=tests/e2e/ipp-proxy-session.sh
. "$e2e_dir/ipp-proxy-session.sh"
e2e_fail_details() { proxy_fail_details "Print-Job|Job [0-9]+\] (Queued|hold)|Closing"; }

# launch [env NAME=VALUE...]: the program behind the proxy.
launch() { launch_lookup "$proxy_sock" "$@"; }

# Jobs the scheduler has not finished, as lpstat lists them, but the other
# user's waiting one.
others=0
unfinished() { _pcups_c lpstat -W not-completed -o 2>/dev/null | grep -v "^quillmoor-$others " || true; }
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
# Someone else's job, held on the same queue: a job-id of 0 names it to the
# scheduler ("this queue's current job").
printf 'not ours\n' >"$work/others.txt"
_pcups_c lp -d quillmoor -U visitor -H indefinite -t "a visitor's job" "$work/others.txt" >/dev/null ||
    fail "the other user's job could not be queued"
others=$(_pcups_newest_job_id)
others_waits() { job_is "$others" active || fail "$1: the other user's job $others is $(cups_job_state "$others")"; }
proxy
launch

# WHAT ; proxy rules ; the line the user must get ; the job's end
cases=(
    "release answered late;Release-Job=late:8;$handed;completed"
    "release refused;Release-Job=refuse;$not_printed;canceled"
    "release and its state answered late;Release-Job=late:8 Get-Job-Attributes=late:8;$may_have;completed"
    "release answer dropped;Release-Job=drop;$handed;completed"
    "release answer dropped, state asked twice;Release-Job=drop Get-Job-Attributes=once:lose;$handed;completed"
    "release answer dropped, job met stopped;Release-Job=drop Get-Job-Attributes=state:stopped;$handed;completed"
    "release answer dropped, job met completed;Release-Job=drop Get-Job-Attributes=state:completed;$handed;completed"
    "release lost, job met held;Release-Job=lose;$not_printed;canceled"
    "release lost, job met aborted;Release-Job=lose Get-Job-Attributes=state:aborted;$not_printed;canceled"
    "release refused, cancel answered late;Release-Job=refuse Cancel-Job=late:3;$not_printed;canceled"
    "job-id 0;Print-Job=jobid:0;$not_printed;canceled"
    "job-id -1;Print-Job=jobid:-1;$not_printed;canceled"
    "job-id as text;Print-Job=jobid:text;$not_printed;canceled"
    "no job-id;Print-Job=jobid:none;$not_printed;canceled"
    "job answer dropped;Print-Job=drop;$not_printed;canceled"
    "job answer cut;Print-Job=cut;$not_printed;canceled"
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
    others_waits "$what"
    ! grep -Eq "(Release|Cancel)-Job.*job-id (0|-1)\b" "$work/proxy.log" || fail "$what: sent for a job-id not its own"
done

# A job answered only after the press's deadline is not waited for, but the
# next press cancels it before its own job goes.
proxy Print-Job=late:12
before=$(cups_last_job_id)
mark=$(log_mark)
x_key alt+p
late=$(cups_wait_new_job 30 "$before") || fail "answered too late: Print Summary sent no job"
wait_message "$mark" || fail "answered too late: no message"
told "$mark" "$not_printed" || fail "answered too late: the box says: $(log_since "$mark")"
x_answer '^Error$' || fail "answered too late: no Error box"
job_is "$late" active || fail "answered too late: job $late is $(cups_job_state "$late"), not held"
proxy
mark=$(log_mark)
x_key alt+p
id=$(cups_wait_new_job 30 "$late") || fail "next press: Print Summary sent no job"
wait_until 20 told "$mark" "$handed" || fail "next press: not told it was handed over: $(log_since "$mark")"
job_is "$late" canceled || fail "next press: the late job $late is $(cups_job_state "$late")"
cups_wait_job_file 30 "$id" >/dev/null || fail "next press: job $id did not print"
others_waits "answered too late"

# press_told WHAT TEXT: Print Summary tells TEXT within 10 s of the press, in
# an Error box, and makes no job.
press_told() {
    local before start took
    before=$(cups_last_job_id)
    mark=$(log_mark)
    start=$(wait_now_ms)
    x_key alt+p
    wait_message "$mark" || fail "$1: no message"
    took=$(($(wait_now_ms) - start))
    said=$(log_since "$mark")
    echo "$1: after $took ms: $said"
    grep -Fq -- "$2" <<<"$said" || fail "$1: the user was not told \"$2\""
    [ "$took" -le 10000 ] || fail "$1: the message came after $took ms"
    x_answer '^Error$' || fail "$1: no Error box"
    [ "$(cups_last_job_id)" -eq "$before" ] || fail "$1: a job was made"
}
threads() { find "/proc/$X_APP_PID/task" -mindepth 1 -maxdepth 1 | wc -l; }
requests() { wc -l <"$work/proxy.log"; }

# A redirect in answer to the lookup is an answer: told at once, and nothing
# is sent again, by no thread left behind.
elsewhere=http://printers.example.com:631/
proxy CUPS-Get-Default=redirect:$elsewhere Get-Printer-Attributes=redirect:$elsewhere
threads_before=$(threads)
press_told "redirect" "sent the request on to $elsewhere"
sent=$(requests)
sleep 30
[ "$(requests)" -eq "$sent" ] || fail "redirect: $(($(requests) - sent)) requests after the message"
[ "$(threads)" -le "$threads_before" ] || fail "redirect: $(threads) threads after the message, $threads_before before"

# Every answer late, the last never given: the deadline is the press's.
proxy CUPS-Get-Default=late:4.5 Print-Job=late:4.5 Release-Job=hang
mark=$(log_mark)
start=$(wait_now_ms)
x_key alt+p
wait_message "$mark" || fail "late chain: no message"
took=$(($(wait_now_ms) - start))
echo "late chain: after $took ms: $(log_since "$mark")"
[ "$took" -le 10000 ] || fail "late chain: the message came after $took ms"
told "$mark" "$may_have" || fail "late chain: the box says: $(log_since "$mark")"
x_answer '^Error$' || fail "late chain: no Error box"
wait_until 10 none_unfinished || fail "late chain: jobs left in the queue: $(unfinished)"
others_waits "late chain"

# The user's own default, gone from the server: named, and nothing printed
# on the server's default instead.
proxy
mkdir -p "$HOME/.cups"
echo "Default Ghost" >"$HOME/.cups/lpoptions"
press_told "lpoptions" "The default printer Ghost chosen in ~/.cups/lpoptions is not set up"
rm "$HOME/.cups/lpoptions"
for setting in PRINTER LPDEST; do
    x_key alt+x
    x_wait_exit 4 || fail "$setting: Exit did not end the program"
    launch env "$setting=Ghost"
    press_told "$setting" "The default printer Ghost chosen in the $setting setting is not set up"
done
x_key alt+x
x_wait_exit 4 || fail "LPDEST: Exit did not end the program"
launch

# A paused printer: handed over, with what the printer will do and why.
_pcups_on_queue cupsdisable quillmoor -r "Paper jam in tray 2"
before=$(cups_last_job_id)
mark=$(log_mark)
x_key alt+p
id=$(cups_wait_new_job 30 "$before") || fail "paused: Print Summary sent no job"
paused="$handed"
paused="${paused%.}, which is paused: Paper jam in tray 2; it prints when the printer is resumed."
wait_until 20 told "$mark" "$paused" || fail "paused: the user was not told \"$paused\": $(log_since "$mark")"
job_is "$id" active || fail "paused: job $id is $(cups_job_state "$id")"
cups_start_printer quillmoor
cups_wait_job_file 30 "$id" >/dev/null || fail "paused: job $id did not print once resumed"
x_key alt+x
x_wait_exit 4 || fail "paused: Exit did not end the program"
launch

# A late answer to the job itself, then the program ends: by Exit once the
# user was told, or by SIGTERM while it waits. Nothing may stay held, though
# the job is found only after a second of the 2 s the end may take.
proxy Print-Job=late:8 Get-Jobs=late:1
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
others_waits "the end"
echo "e2e print answers: OK"
