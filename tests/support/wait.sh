# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Waiting by polling against a deadline, on one clock; source it.
#   wait_until SECS COMMAND [ARG...]  runs COMMAND until it succeeds, then returns 0;
#                                     1 once SECS (may have a fraction) have passed;
#                                     2 at once after COMMAND called wait_give_up.
#                                     WAIT_EVERY sets the pause between tries (0.05 s).
#   wait_give_up                      for a COMMAND that sees the wait is hopeless
#                                     (the process it waits on has ended); returns 1
#   wait_now_ms                       the same clock in milliseconds, for measuring
# COMMAND runs in this shell, so it can set variables for the caller.

_WAIT_GAVE_UP=""

# bash's own clock: no process per reading, and it is not whole seconds as
# $SECONDS is. The decimal point follows the locale, so only digits are kept.
_wait_now_us() { local t=${EPOCHREALTIME//[!0-9]/}; echo "$((10#$t))"; }

wait_now_ms() { echo $(($(_wait_now_us) / 1000)); }

# "2.5" -> 2500000
_wait_us() {
    local whole=${1%%.*} fraction=""
    [ "$whole" != "$1" ] && fraction=${1#*.}
    fraction=${fraction}000000
    echo $((10#${whole:-0} * 1000000 + 10#${fraction:0:6}))
}

wait_give_up() {
    _WAIT_GAVE_UP=1
    return 1
}

wait_until() {
    local deadline
    deadline=$(($(_wait_now_us) + $(_wait_us "$1")))
    shift
    _WAIT_GAVE_UP=""
    while :; do
        "$@" && return 0
        [ -z "$_WAIT_GAVE_UP" ] || return 2
        [ "$(_wait_now_us)" -lt "$deadline" ] || return 1
        sleep "${WAIT_EVERY:-0.05}"
    done
}
