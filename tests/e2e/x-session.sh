# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A private X server and one program on it, for end-to-end tests; source it.
#   x_start DIR          Xvfb on a free display; exports DISPLAY, and under
#                        AddressSanitizer the slow unwinder (sanitizer.sh)
#   x_launch PROGRAM     starts it and waits for its window (X_APP_WINDOW), focused;
#                        with X_APP_STDERR set, its stderr is appended to that file
#   x_key KEY...         real key events to the focused window
#   x_wait_window REGEX [PID]  waits for a visible window of that title; prints its
#                        id; gives up at once when process PID ends
#   x_wait_gone ID       waits until that window is unmapped or destroyed
#   x_answer REGEX       presses Return in the box of that title, waits until it
#                        is gone and gives the main window the focus again
#   x_wait_exit SECS     waits for the program to end; sets X_APP_STATUS
#   x_stop               ends the program and the server; fine for trap EXIT

# shellcheck source=tests/support/wait.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/wait.sh"
# shellcheck source=tests/support/sanitizer.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/sanitizer.sh"

X_XVFB_PID=""
X_APP_PID=""
X_APP_WINDOW=""
X_APP_STATUS=""
X_APP_STDERR=${X_APP_STDERR:-}

x_start() {
    local dir=$1
    mkdir -p -m 700 "$dir/xdg-runtime"
    export XDG_RUNTIME_DIR="$dir/xdg-runtime"
    # -noreset: the server would reset when the last program leaves, and a
    # program started during that reset cannot connect. -nolisten unix: the
    # abstract socket alone, so nothing is left in /tmp/.X11-unix.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -nolisten unix -noreset \
        3>"$dir/display" 2>"$dir/xvfb.log" &
    X_XVFB_PID=$!
    wait_until 10 test -s "$dir/display" || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; return 1; }
    export DISPLAY=":$(cat "$dir/display")"
    sanitizer_slow_unwind
}

x_launch() {
    if [ -n "$X_APP_STDERR" ]; then
        env QT_QPA_PLATFORM=xcb "$@" 2>>"$X_APP_STDERR" &
    else
        env QT_QPA_PLATFORM=xcb "$@" &
    fi
    X_APP_PID=$!
    X_APP_WINDOW=$(x_wait_window '^Quillmoor Shipping Rates$' "$X_APP_PID") || return 1
    # Bare Xvfb has no window manager to give the window the focus.
    xdotool windowfocus --sync "$X_APP_WINDOW"
}

x_key() {
    local k
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
    done
}

# Sets _x_found to the window's id.
_x_window_shown() {
    _x_found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -z "$_x_found" ] || return 0
    if [ -n "${2:-}" ] && ! kill -0 "$2" 2>/dev/null; then
        echo "process $2 ended before a window titled $1 appeared" >&2
        wait_give_up
    fi
    return 1
}

x_wait_window() {
    local _x_found="" status=0
    # xdotool's own --sync looks only every half second.
    wait_until 20 _x_window_shown "$1" "${2:-}" || status=$?
    [ "$status" -ne 1 ] || echo "no window titled $1 appeared" >&2
    [ "$status" -eq 0 ] || return 1
    echo "$_x_found"
}

_x_window_gone() {
    case $(xwininfo -id "$1" 2>/dev/null) in
        *IsViewable*) return 1 ;;
    esac
}

x_wait_gone() {
    wait_until 10 _x_window_gone "$1" || { echo "window $1 did not close" >&2; return 1; }
}

x_answer() {
    local box
    box=$(x_wait_window "$1" "$X_APP_PID") || return 1
    xdotool windowfocus --sync "$box" key Return
    x_wait_gone "$box" || return 1
    xdotool windowfocus --sync "$X_APP_WINDOW"
}

_x_app_ended() { ! kill -0 "$X_APP_PID" 2>/dev/null; }

x_wait_exit() {
    wait_until "$1" _x_app_ended || return 1
    X_APP_STATUS=0
    wait "$X_APP_PID" || X_APP_STATUS=$?
    X_APP_PID=""
}

x_stop() {
    if [ -n "$X_APP_PID" ]; then
        kill "$X_APP_PID" 2>/dev/null || true
        wait "$X_APP_PID" 2>/dev/null || true
        X_APP_PID=""
    fi
    if [ -n "$X_XVFB_PID" ]; then
        kill "$X_XVFB_PID" 2>/dev/null || true
        wait "$X_XVFB_PID" 2>/dev/null || true
        X_XVFB_PID=""
    fi
}
