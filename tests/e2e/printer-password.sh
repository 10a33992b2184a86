#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: a queue that asks for a user name and password. The private
# scheduler's own Basic authentication on its TCP listener: a dialog over the
# window asks, never the terminal; Cancel tells the user the summary was not
# printed, a wrong password asks again and then says it was not accepted.
# The right password has to be one of the system's accounts there, which no
# test may set, so a proxy in front of the scheduler stands in for it: the
# password given prints, and the release that follows needs no second asking.
#   printer-password.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

# shellcheck source=tests/e2e/ipp-proxy-session.sh
. "$e2e_dir/ipp-proxy-session.sh"
e2e_fail_details() { proxy_fail_details "POST|cupsdSendHeader|Authorization"; }

told() { grep -Fq -- "$2" <<<"$(log_since "$1")"; }
dialog() { x_wait_window '^Printer Password$' "$X_APP_PID"; }
# in_dialog WINDOW XDOTOOL-ARGS...: keys or text into the dialog.
in_dialog() {
    local box=$1
    shift
    xdotool windowfocus --sync "$box" "$@"
}

not_printed='quillmoor.messages: Error | The summary could not be printed.'
handed='quillmoor.announcements: The summary was handed to the printer'

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cups_start "$work/cups" "$port"
cups_add_raw_queue locked
cups_add_raw_queue open
cups_set_default locked
x_start "$work"
launch_lookup "127.0.0.1:$port"

# Cancel at once.
before=$(cups_last_job_id)
mark=$(log_mark)
x_key alt+p
box=$(dialog) || fail "cancel: no password dialog: $(log_since "$mark")"
in_dialog "$box" key Escape
x_wait_gone "$box" || fail "cancel: the dialog stayed"
wait_message "$mark" || fail "cancel: no message"
echo "cancel: $(log_since "$mark")"
told "$mark" "$not_printed" || fail "cancel: not told it was not printed"
told "$mark" "No user name and password were given" || fail "cancel: not told why"
x_answer '^Error$' || fail "cancel: no Error box"

# A wrong password: asked again, then cancelled.
mark=$(log_mark)
x_key alt+p
box=$(dialog) || fail "wrong password: no password dialog"
in_dialog "$box" type "not the password"
in_dialog "$box" key Return
x_wait_gone "$box" || fail "wrong password: the dialog stayed"
box=$(dialog) || fail "wrong password: not asked again: $(log_since "$mark")"
in_dialog "$box" key Escape
wait_message "$mark" || fail "wrong password: no message"
echo "wrong password: $(log_since "$mark")"
told "$mark" "did not accept that user name and password" || fail "wrong password: not told so"
x_answer '^Error$' || fail "wrong password: no Error box"
[ "$(cups_last_job_id)" -eq "$before" ] || fail "a job was made without credentials"
! grep -q "Password for" "$log" || fail "libcups asked on the terminal"
x_key alt+x
x_wait_exit 4 || fail "Exit did not end the program"

# The right password, through the proxy.
cups_set_default open
proxy Print-Job=auth:clerk:s3cret Release-Job=auth:clerk:s3cret
launch_lookup "$proxy_sock"
before=$(cups_last_job_id)
mark=$(log_mark)
x_key alt+p
box=$(dialog) || fail "right password: no password dialog"
# The user name is filled in with the user's own; the focus is on the password.
in_dialog "$box" key shift+Tab ctrl+a
in_dialog "$box" type clerk
in_dialog "$box" key Tab
in_dialog "$box" type s3cret
in_dialog "$box" key Return
id=$(cups_wait_new_job 30 "$before") || fail "right password: no job: $(log_since "$mark")"
cups_wait_job_file 30 "$id" >/dev/null || fail "right password: job $id did not print"
wait_until 10 told "$mark" "$handed" || fail "right password: not told it was handed over: $(log_since "$mark")"
echo "right password: $(log_since "$mark")"
grep -q "Release-Job credentials taken" "$work/proxy.log" || fail "right password: the release went without them"
# Bare Xvfb gives the focus back to no window once the dialog is gone.
xdotool windowfocus --sync "$X_APP_WINDOW"
x_key alt+x
x_wait_exit 4 || fail "Exit did not end the program"
echo "e2e printer password: OK"
