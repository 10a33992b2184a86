# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A private KWin or mutter for end-to-end tests, with a home, runtime folder
# and session bus of its own inside $work; source it after e2e-session.sh.
#   comp_need NAME        exits 77 (a skip) when the command NAME is missing
#   comp_start NAME ARG...  starts the compositor NAME on $DISPLAY under a
#                         session bus of its own; sets comp_pid
#   comp_wait_x11_wm      waits until it manages the X screen
#   comp_wait_socket NAME waits until it listens on the Wayland socket NAME in
#                         its runtime folder; exports WAYLAND_DISPLAY as its path
#   comp_stop             ends it; the exit trap does too, before the X server goes
: "${work:?source e2e-session.sh first}"

comp_home=$work/compositor-home
comp_runtime=$work/compositor-runtime
comp_pid=""
comp_name=""

e2e_fail_details() {
    if [ -n "$X_APP_PID" ] && ! kill -0 "$X_APP_PID" 2>/dev/null; then
        local status=0
        wait "$X_APP_PID" || status=$?
        echo "the program had ended, with status $status" >&2
    fi
    [ ! -s "$work/compositor.log" ] || { echo "--- $comp_name ---" >&2; tail -n 20 "$work/compositor.log" >&2; }
}

comp_need() {
    command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed"; exit 77; }
}

comp_stop() {
    [ -n "$comp_pid" ] || return 0
    kill "$comp_pid" 2>/dev/null || true
    wait_until 10 _comp_ended || kill -9 "$comp_pid" 2>/dev/null || true
    # dbus-run-session ends its bus once the compositor has gone.
    wait "$comp_launcher" 2>/dev/null || true
    comp_pid=""
}
_comp_ended() { ! kill -0 "$comp_pid" 2>/dev/null; }
trap 'comp_stop; e2e_cleanup' EXIT

comp_start() {
    comp_name=$1
    shift
    local program
    program=$(command -v "$comp_name")
    mkdir -p "$comp_home"
    mkdir -m 700 "$comp_runtime"
    # kwin_wayland carries a file capability; where the test's own bounding
    # set lacks it (a container) the system refuses to run it at all. A copy
    # has none, and KWin needs none for a nested session.
    # getcap is in sbin, which a user's PATH leaves out.
    local getcap
    getcap=$(PATH=$PATH:/usr/sbin:/sbin command -v getcap || true)
    if [ -n "$getcap" ] && [ -n "$("$getcap" "$program" 2>/dev/null)" ]; then
        cp "$program" "$work/$comp_name"
        program=$work/$comp_name
    fi
    rm -f "$work/compositor.pid"
    # The shell writes its own pid, which exec hands to the compositor.
    # shellcheck disable=SC2016
    # Every folder it reads settings from or writes to is the test's own; its
    # bus activates only what it asks for (kglobalaccel), inside that bus.
    env -i PATH="$PATH" HOME="$comp_home" XDG_RUNTIME_DIR="$comp_runtime" XDG_CONFIG_HOME="$comp_home/config" \
        XDG_CACHE_HOME="$comp_home/cache" XDG_DATA_HOME="$comp_home/data" XDG_STATE_HOME="$comp_home/state" \
        DISPLAY="$DISPLAY" LC_ALL=C.UTF-8 \
        dbus-run-session -- sh -c 'echo $$ >"$0"; exec "$@"' "$work/compositor.pid" "$program" "$@" \
        >"$work/compositor.log" 2>&1 &
    comp_launcher=$!
    wait_until 10 test -s "$work/compositor.pid" || fail "$comp_name did not start"
    comp_pid=$(cat "$work/compositor.pid")
}

_comp_manages_screen() {
    case $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) in
        *'window id'*) return 0 ;;
    esac
    kill -0 "$comp_pid" 2>/dev/null || wait_give_up
    return 1
}

comp_wait_x11_wm() {
    local status=0
    wait_until 30 _comp_manages_screen || status=$?
    [ "$status" -ne 2 ] || fail "$comp_name ended at start"
    [ "$status" -eq 0 ] || fail "$comp_name did not take over the screen within 30 s"
}

_comp_listens() {
    [ ! -S "$comp_runtime/$1" ] || return 0
    kill -0 "$comp_pid" 2>/dev/null || wait_give_up
    return 1
}

comp_wait_socket() {
    local status=0
    wait_until 30 _comp_listens "$1" || status=$?
    [ "$status" -ne 2 ] || fail "$comp_name ended at start"
    [ "$status" -eq 0 ] || fail "$comp_name did not open its Wayland socket within 30 s"
    export WAYLAND_DISPLAY=$comp_runtime/$1
}
