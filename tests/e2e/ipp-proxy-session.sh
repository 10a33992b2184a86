#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Sourced after e2e-session.sh by the scripts that put tests/support/ipp-proxy.py
# in front of the private scheduler: one proxy at a time on $proxy_sock,
# stopped with the session.
#   proxy RULE...                  a new proxy with these rules
#   proxy_fail_details REGEX       what a failure shows: the proxy's log and
#                                  the scheduler's last lines that match
#   launch_lookup SERVER [env NAME=VALUE...]
#                                  the program on that printing service, with
#                                  no default printer of the user's unless
#                                  given, "<=   3 lb", "B" looked up

# shellcheck disable=SC2154 # $work, $log and $e2e_dir come from e2e-session.sh, $program from the test
proxy_pid=""
proxy_sock=$work/proxy.sock
proxy_stop() {
    [ -n "$proxy_pid" ] || return 0
    kill "$proxy_pid" 2>/dev/null || true
    wait "$proxy_pid" 2>/dev/null || true
    proxy_pid=""
}
trap 'proxy_stop; e2e_cleanup' EXIT

# proxy RULE...: a new proxy with these rules on the same socket.
proxy() {
    proxy_stop
    rm -f "$proxy_sock"
    python3 "$e2e_dir/../support/ipp-proxy.py" "$proxy_sock" "$CUPS_SERVER" "$@" 2>>"$work/proxy.log" &
    proxy_pid=$!
    wait_until 5 test -S "$proxy_sock" || fail "the proxy did not start"
}

proxy_fail_details() {
    echo "--- the proxy:" >&2
    cat "$work/proxy.log" >&2 || true
    grep -aE "$1" "$work/cups/log/error_log" | tail -20 >&2 || true
}

# With nothing on stdin: a password is asked in a dialog, never on the terminal.
launch_lookup() {
    local server=$1
    shift
    unset LPDEST PRINTER
    X_APP_STDERR=$log QT_LOGGING_RULES="quillmoor.messages.info=true;quillmoor.announcements.info=true" \
        LC_ALL=en_US.UTF-8 CUPS_SERVER=$server x_launch "$@" "$program" </dev/null
    x_key Tab Tab Tab Tab Down Down Tab Down Down Return
}
