#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end with Orca, headless as in orca.sh: Print Summary is spoken. While
# the printer is asked (a Release-Job answered late by the proxy in front of
# the private scheduler) the window is busy for AT-SPI and Orca says that the
# program waits; once the page is handed over it says so, naming the queue.
#   orca-print.sh PROGRAM   exits 77 (skipped) where Orca is not installed
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/e2e-session.sh
. "$here/e2e-session.sh"
# shellcheck source=tests/support/atspi-session.sh
. "$here/../support/atspi-session.sh"
# shellcheck source=tests/e2e/orca-session.sh
. "$here/orca-session.sh"
orca_require

proxy_pid=""
stop_all() {
    orca_stop
    if [ -n "$proxy_pid" ]; then
        kill "$proxy_pid" 2>/dev/null || true
        wait "$proxy_pid" 2>/dev/null || true
    fi
    x_stop
    atspi_stop
    e2e_cleanup
}
trap stop_all EXIT

wait_said() { wait_until "$3" has_said "$1" "$2" || fail "Orca did not say \"$2\""; }

cups_start "$work/cups"
cups_add_raw_queue quillmoor
cups_set_default quillmoor
python3 "$here/../support/ipp-proxy.py" "$work/proxy.sock" "$CUPS_SERVER" Release-Job=late:8 \
    2>"$work/proxy.log" &
proxy_pid=$!
wait_until 5 test -S "$work/proxy.sock" || fail "the proxy did not start"

x_start "$work"
atspi_start "$work/atspi"
export GSETTINGS_BACKEND=memory
X_APP_STDERR=$log
LC_ALL=en_US.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 CUPS_SERVER="$work/proxy.sock" x_launch "$program"

orca_start
"$python" "$here/window-busy.py" idle 5 || fail "the window is busy before Print Summary"

x_key Tab Tab Tab Tab Down Tab Down Return # "<=   1 lb", "A"
wait_said 0 "notification \$1.00.|\$1.00'" 20
mark=$(wc -l <"$spoken")
x_key alt+p
"$python" "$here/window-busy.py" busy 4 || fail "the window is not busy while the printer is asked"
waiting="Sending the summary to the printer. Please wait."
wait_said "$mark" "notification $waiting|$waiting'" 4
"$python" "$here/window-busy.py" idle 15 || fail "the window stays busy"
handed="The summary was handed to the printer quillmoor."
wait_said "$mark" "notification $handed|$handed'" 10
job=$(cups_wait_job_file 10) || fail "the summary was not printed"
[ -s "$job" ] || fail "the printed job is empty"

x_key alt+x
x_wait_exit 10 || fail "the program did not end on Alt+X"
echo "e2e Orca print: OK"
