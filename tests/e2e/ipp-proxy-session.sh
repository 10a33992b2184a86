#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Sourced after e2e-session.sh by the scripts that put tests/support/ipp-proxy.py
# in front of the private scheduler: one proxy at a time on $proxy_sock,
# stopped with the session.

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
