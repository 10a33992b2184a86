#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Proves that tests/support/private-cups.sh gives a working scheduler that is isolated
# from the machine's own CUPS. Exits non-zero with a message on the first fault.
# PRIVATE_CUPS_KEEP=1 keeps the scratch folder even on success.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# As a user's PATH is, with no sbin folder: the library finds the tools Debian puts there.
PATH=$(printf %s "$PATH" | tr : '\n' | grep -v '/sbin/*$' | paste -sd: -)
# shellcheck source=tests/support/private-cups.sh
. "$here/private-cups.sh"

orig_home=$HOME
work=$(mktemp -d)
D="$work/cups"
status=fail

fail() {
    echo "private-cups self-test FAILED: $*" >&2
    exit 1
}

cleanup() {
    cups_stop
    if [ "$status" = ok ] && [ "${PRIVATE_CUPS_KEEP:-0}" != 1 ]; then
        rm -rf "$work"
    else
        echo "private-cups self-test: scratch folder kept at $work" >&2
    fi
}
trap cleanup EXIT

# What a client of ours could write: the machine's client settings and the
# user's ~/.cups. Not directory listings or times, which other processes change,
# and not the files the machine's own scheduler rewrites as it runs.
system_cups_snapshot() {
    local f
    for f in /etc/cups/lpoptions /etc/cups/client.conf; do
        if [ -e "$f" ]; then md5sum "$f" 2>&1; else echo "$f absent"; fi
    done
    if [ -d "$orig_home/.cups" ]; then
        find "$orig_home/.cups" -printf '%P %y %m\n' | sort
        find "$orig_home/.cups" -type f -readable -exec md5sum {} + | sort
    else
        echo "$orig_home/.cups absent"
    fi
}

# Any trace of this run's queue in the machine's scheduler: its printer list or
# a request logged since $1 bytes of its access log.
machine_cups_trace() {
    local f
    for f in /etc/cups/printers.conf /etc/cups/ppd/"$queue".ppd; do
        [ -r "$f" ] && grep -l -F -- "$queue" "$f" 2>/dev/null
    done
    [ -r "$machine_log" ] && tail -c +"$(($1 + 1))" "$machine_log" | grep -F -- "$queue"
    return 0
}

# Minimal one-page PDF with a correct xref table, so pdftotext can read it back.
make_pdf() {
    local text=$1 out=$2 stream pdf i
    local -a obj offs
    stream="BT /F1 18 Tf 72 770 Td ($text) Tj ET"
    obj[1]='<< /Type /Catalog /Pages 2 0 R >>'
    obj[2]='<< /Type /Pages /Kids [3 0 R] /Count 1 >>'
    obj[3]='<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>'
    obj[4]='<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>'
    obj[5]=$(printf '<< /Length %d >>\nstream\n%s\nendstream' "${#stream}" "$stream")
    pdf=$'%PDF-1.4\n'
    for i in 1 2 3 4 5; do
        offs[i]=${#pdf}
        pdf+="$i 0 obj"$'\n'"${obj[i]}"$'\n'"endobj"$'\n'
    done
    local xref=${#pdf}
    pdf+=$'xref\n0 6\n0000000000 65535 f \n'
    for i in 1 2 3 4 5; do
        pdf+=$(printf '%010d 00000 n ' "${offs[i]}")$'\n'
    done
    pdf+="trailer"$'\n'"<< /Size 6 /Root 1 0 R >>"$'\n'"startxref"$'\n'"$xref"$'\n'"%%EOF"$'\n'
    printf '%s' "$pdf" >"$out"
}

pdf_words() { pdftotext "$1" - | tr -s '[:space:]\f' ' ' | sed 's/^ //; s/ $//'; }

# Job id from "request id is QUEUE-N (1 file(s))".
job_id_of() { sed -n 's/^request id is .*-\([0-9][0-9]*\) (.*$/\1/p' <<<"$1"; }

# TCP listening sockets (state 0A) owned by process $1.
tcp_listeners_of() {
    local pid=$1 inodes
    inodes=$(for fd in /proc/"$pid"/fd/*; do readlink "$fd" 2>/dev/null || true; done |
        sed -n 's/^socket:\[\([0-9]*\)\]$/\1/p' | tr '\n' ' ')
    [ -n "$inodes" ] || return 0
    cat /proc/net/tcp /proc/net/tcp6 2>/dev/null |
        awk -v want=" $inodes" '$4 == "0A" && index(want, " " $10 " ") { print $2 }'
}

for tool in cupsd lp lpstat lpadmin cupsenable cupsaccept pdftotext md5sum; do
    PATH=$_PCUPS_PATH command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

# A queue name of this run alone, so that its traces can be told from others'.
queue=selftest_$$
before=$(system_cups_snapshot)
machine_log=/var/log/cups/access_log
machine_log_size=$(stat -c %s "$machine_log" 2>/dev/null || echo 0)

# A hostile client environment: if any of it leaked through, jobs would go elsewhere.
mkdir -p "$work/fakehome/.cups"
echo "Default leaked-from-lpoptions" >"$work/fakehome/.cups/lpoptions"
echo "ServerName 127.0.0.1:1" >"$work/fakehome/.cups/client.conf"
mkdir -p "$work/fakeroot"
echo "Default leaked-from-system-lpoptions" >"$work/fakeroot/lpoptions"
export HOME="$work/fakehome" PRINTER=leaked-from-PRINTER LPDEST=leaked-from-LPDEST
export CUPS_SERVERROOT="$work/fakeroot"
export CUPS_SERVER=127.0.0.1:1

# A folder others may enter all the way up is refused (where the folders
# above this test's own let them in, as /tmp does).
if ! _pcups_shut_above "$work"; then
    chmod 0755 "$work"
    if cups_start "$work/open" 2>"$work/open.err"; then fail "cups_start took a folder open to other users"; fi
    chmod 0700 "$work"
    grep -q 'lets other users in' "$work/open.err" || fail "cups_start on an open folder: $(cat "$work/open.err")"
fi

t0=$(wait_now_ms)
cups_start "$D" || fail "cups_start"
start_ms=$(($(wait_now_ms) - t0))

pid=$(cat "$D/run/cupsd.pid")
kill -0 "$pid" 2>/dev/null || fail "cupsd $pid is not running after cups_start"
[ "$CUPS_SERVER" = "$D/cups.sock" ] || fail "CUPS_SERVER is $CUPS_SERVER, not the private socket"
[ "$(lpstat -H)" = "$D/cups.sock" ] || fail "lpstat talks to $(lpstat -H), not the private socket"
[ "$HOME" != "$work/fakehome" ] || fail "HOME was not replaced"
[ -z "${PRINTER+x}${LPDEST+x}" ] || fail "PRINTER/LPDEST still set"
listeners=$(tcp_listeners_of "$pid")
[ -z "$listeners" ] || fail "private cupsd listens on TCP: $listeners"
# What _pcups_shut_above is for: another user cannot reach the scheduler.
if [ "$(id -u)" -eq 0 ] && nobody_uid=$(id -u nobody 2>/dev/null); then
    other=$(setpriv --reuid="$nobody_uid" --regid="$(id -g nobody)" --clear-groups \
        env HOME=/nonexistent lpstat -r 2>&1 || true)
    [ "$other" != "scheduler is running" ] || fail "user nobody reaches the private scheduler"
fi

cups_add_raw_queue "$queue" || fail "cups_add_raw_queue"
cups_set_default "$queue" || fail "cups_set_default"
[ "$(lpstat -d)" = "system default destination: $queue" ] \
    || fail "lpstat -d says: $(lpstat -d)"

# 1. A PDF to the default queue (no -d) arrives byte for byte and still reads back.
text="Hello Quillmoor $$ $RANDOM"
make_pdf "$text" "$work/in.pdf"
[ "$(pdf_words "$work/in.pdf")" = "$text" ] || fail "generated PDF does not read back"
out=$(lp "$work/in.pdf" 2>&1) || fail "lp of the PDF failed: $out"
case $out in "request id is $queue-"*) ;; *) fail "PDF went elsewhere: $out" ;; esac
pdf_job=$(job_id_of "$out")
file=$(cups_wait_job_file 10 "$pdf_job") || fail "PDF job $pdf_job never completed"
cmp -s "$work/in.pdf" "$file" || fail "spooled $file differs from the PDF sent"
[ "$(pdf_words "$file")" = "$text" ] || fail "spooled PDF reads \"$(pdf_words "$file")\""

# 2. A raw text job; waiting without a job id must pick this newer job, not the PDF.
printf 'plain line %s\n\001\002 binary tail\n' "$RANDOM" >"$work/in.txt"
out=$(lp -o raw "$work/in.txt" 2>&1) || fail "lp -o raw failed: $out"
txt_job=$(job_id_of "$out")
[ "$txt_job" -gt "$pdf_job" ] || fail "job ids not increasing: $pdf_job then $txt_job"
file=$(cups_wait_job_file 10) || fail "text job never completed"
[ "$file" = "$(printf '%s/spool/d%05d-001' "$D" "$txt_job")" ] || fail "newest job file is $file"
cmp -s "$work/in.txt" "$file" || fail "spooled $file differs from the text sent"

# 3. A rejecting queue makes lp fail and spools nothing.
cups_reject_jobs "$queue" || fail "cups_reject_jobs"
if out=$(lp "$work/in.txt" 2>&1); then fail "lp succeeded on a rejecting queue: $out"; fi
cups_accept_jobs "$queue" || fail "cups_accept_jobs"
[ "$(cups_wait_job_file 1 || true)" = "$file" ] || fail "rejected lp left a new job file"

# 4. A stopped printer holds the job: the wait must time out, then succeed once enabled.
cups_stop_printer "$queue" || fail "cups_stop_printer"
out=$(lp "$work/in.txt" 2>&1) || fail "lp to a stopped but accepting queue failed: $out"
held_job=$(job_id_of "$out")
if cups_wait_job_file 2 "$held_job" >/dev/null 2>&1; then
    fail "cups_wait_job_file returned job $held_job while the printer was stopped"
fi
cups_start_printer "$queue" || fail "cups_start_printer"
file=$(cups_wait_job_file 10 "$held_job") || fail "held job $held_job did not complete after cups_start_printer"
cmp -s "$work/in.txt" "$file" || fail "held job file differs from the text sent"

# 4b. A frozen scheduler takes connections but answers nothing; thawed, it answers again.
cups_freeze || fail "cups_freeze"
if timeout 2 lpstat -d >/dev/null 2>&1; then fail "a frozen scheduler answered"; fi
cups_thaw || fail "cups_thaw"
timeout 10 lpstat -d >/dev/null 2>&1 || fail "the thawed scheduler does not answer"
# 5. Without a default printer, lp without -d must fail.
cups_remove_default || fail "cups_remove_default"
[ "$(lpstat -d)" = "no system default destination" ] || fail "default still set: $(lpstat -d)"
if out=$(lp "$work/in.txt" 2>&1); then fail "lp succeeded with no default: $out"; fi

# 6. Stopping leaves nothing running and is idempotent, even from frozen.
cups_freeze || fail "cups_freeze before cups_stop"
cups_stop
if kill -0 "$pid" 2>/dev/null; then fail "cupsd $pid still alive after cups_stop"; fi
cups_stop || fail "second cups_stop failed"
left=$(pgrep -f -- "$D/etc/cupsd.conf" || true)
[ -z "$left" ] || fail "processes using the private config still running: $left"
[ "$(lpstat -r 2>/dev/null || true)" != "scheduler is running" ] || fail "socket still answers"

after=$(system_cups_snapshot)
[ "$before" = "$after" ] || fail "machine CUPS config changed: $(diff <(echo "$before") <(echo "$after") || true)"
trace=$(machine_cups_trace "$machine_log_size")
[ -z "$trace" ] || fail "the machine's scheduler saw this run's queue: $trace"

status=ok
echo "private-cups self-test: OK (start-up ${start_ms} ms, total ${SECONDS} s, user $(id -un))"
