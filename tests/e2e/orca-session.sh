# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The Orca screen reader itself, headless, for end-to-end tests; source it after
# e2e-session.sh. What Orca would speak is read from its SPEECH OUTPUT debug
# lines; it runs on the private X server, session bus and AT-SPI stack, with
# its settings in the scratch folder.
#   orca_require          exits 77 (skipped) where Orca is not installed
#   orca_start [PUNCTUATION]  starts Orca and waits until it has read the window;
#                         with PUNCTUATION it speaks through $SPEECHD_ADDRESS
#                         at that level (orca-headless.py)
#   orca_stop             ends it; idempotent, fine for trap EXIT
#   said_since LINE TEXTS how many of Orca's lines after LINE start with one of TEXTS
#   has_said LINE TEXTS   whether there is one; gives up once Orca has ended
#
# TEXTS is TEXT or TEXT|TEXT...: Orca 43, 48 and 51 word some things
# differently ("push button" or "button", a list's name and state in one
# utterance or in several, an announcement with or without "notification",
# an utterance with or without a full stop at its end).
# shellcheck disable=SC2154 # $work and $e2e_dir come from e2e-session.sh
python=${python:-/usr/bin/python3}
orca_pid=""
spoken="$work/orca-debug.log"

orca_require() {
    "$python" -c 'import importlib.util, sys; sys.exit(importlib.util.find_spec("orca.orca") is None)' \
        2>/dev/null && return 0
    echo "SKIP: Orca is not installed for $python (Debian package orca)"
    exit 77
}

_orca_ended() { ! kill -0 "$orca_pid" 2>/dev/null; }
orca_stop() {
    [ -n "$orca_pid" ] || return 0
    kill "$orca_pid" 2>/dev/null || true
    wait_until 5 _orca_ended || true
    kill -KILL "$orca_pid" 2>/dev/null || true
    wait "$orca_pid" 2>/dev/null || true
    orca_pid=""
}

e2e_fail_details() {
    echo "--- Orca said:" >&2
    grep -o "SPEECH OUTPUT: .*" "$spoken" >&2 || true
}

said_since() {
    local text texts patterns=()
    IFS='|' read -ra texts <<<"$2"
    for text in "${texts[@]}"; do patterns+=(-e "SPEECH OUTPUT: '$text"); done
    tail -n +"$(($1 + 1))" "$spoken" | grep -c -F "${patterns[@]}" || true
}

has_said() {
    [ "$(said_since "$1" "$2")" -eq 0 ] || return 0
    kill -0 "$orca_pid" 2>/dev/null || wait_give_up
    return 1
}

orca_start() {
    local status=0
    mkdir -p "$work/orca-settings"
    : >"$spoken"
    # In English, as the program: Orca hands the speech server the language of
    # its locale, and the server has no punctuation lists for "C".
    LC_ALL=en_US.UTF-8 "$python" "$e2e_dir/orca-headless.py" "$spoken" "$work/orca-settings" "$@" \
        >"$work/orca.out" 2>&1 &
    orca_pid=$!
    wait_until 30 has_said 0 "FindRate push button|FindRate button" || status=$?
    [ "$status" -ne 2 ] || { cat "$work/orca.out" >&2; fail "Orca ended at start"; }
    [ "$status" -eq 0 ] || fail "Orca did not read the window at start"
}
