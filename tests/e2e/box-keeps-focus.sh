#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: a "Missing Data" box is open and the user clicks the main window
# behind it at several points, the buttons included. The clicks must do
# nothing, Enter or Esc must still close the box, and the window then has the
# keyboard again without a click: under openbox (started privately, reading
# only its own configuration) and with no window manager.
#   box-keeps-focus.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"
# shellcheck source=tests/e2e/openbox.sh
. "$e2e_dir/openbox.sh"

# Waits until the X input focus is on window $1.
wait_focus() { WAIT_EVERY=0.02 wait_until 5 _has_focus "$1"; }
_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# X Y WIDTH HEIGHT of a window, X and Y on the screen.
geometry() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '$1 == "X" || $1 == "Y" || $1 == "WIDTH" || $1 == "HEIGHT" { printf "%s ", $2 }'
}

# Points in the main window, from its top-left corner: the Exit and Print
# Summary buttons, the frame below the lists, both top corners. Under a window
# manager also its title bar, where only the manager handles the click.
points=("312 204" "312 172" "40 152" "6 6" "362 12")
title_bar_point() {
    local top
    top=$(xprop -id "$X_APP_WINDOW" _NET_FRAME_EXTENTS | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1/p')
    [ -n "$top" ] && [ "$top" -gt 2 ] || return 1
    echo "100 $((-top / 2))"
}

# click_behind SESSION KEY: opens the box, clicks each point, closes the box with KEY.
click_behind() {
    local session=$1 key=$2 what mark box mx my bx by bw bh x y
    what="$session, $key"
    wait_focus "$X_APP_WINDOW" || fail "$what: the window does not have the focus before the box opens"
    mark=$(log_mark)
    x_key Return
    box=$(x_wait_window '^Missing Data$' "$X_APP_PID") || fail "$what: no Missing Data box"
    wait_focus "$box" || fail "$what: the box did not get the focus when it opened"
    # The box's rectangle relative to the main window: no point may fall on it.
    read -r mx my _ _ <<<"$(geometry "$X_APP_WINDOW")"
    read -r bx by bw bh <<<"$(geometry "$box")"
    bx=$((bx - mx)) by=$((by - my))
    local at=("${points[@]}") title
    if [ -n "$wm_pid" ]; then
        title=$(title_bar_point) || fail "$what: no title bar above the window"
        at+=("$title")
    fi
    for point in "${at[@]}"; do
        read -r x y <<<"$point"
        if [ "$x" -ge "$bx" ] && [ "$x" -lt $((bx + bw)) ] && [ "$y" -ge "$by" ] && [ "$y" -lt $((by + bh)) ]; then
            fail "$what: point $x,$y lies on the box (${bw}x$bh at $bx,$by); the test needs other points"
        fi
        xdotool mousemove --window "$X_APP_WINDOW" "$x" "$y" click 1
        wait_focus "$box" || fail "$what: after a click at $x,$y the focus stays on $(xdotool getwindowfocus)"
        kill -0 "$X_APP_PID" 2>/dev/null || fail "$what: the program ended after a click at $x,$y"
    done
    x_key "$key"
    x_wait_gone "$box" || fail "$what: $key did not close the box"
    [ "$(log_since "$mark")" = "quillmoor.messages: Missing Data | Please select the weight and zone." ] ||
        fail "$what: the clicks behind the box did something: $(log_since "$mark")"
    # Back on the window with no click there.
    wait_focus "$X_APP_WINDOW" || fail "$what: after the box closed the focus is on $(xdotool getwindowfocus)"
}

run_session() {
    local session=$1
    X_APP_STDERR=$log QT_LOGGING_RULES="quillmoor.messages.info=true" LC_ALL=en_US.UTF-8 x_launch "$program"
    if [ -n "$wm_pid" ]; then
        xprop -id "$X_APP_WINDOW" _NET_FRAME_EXTENTS | grep -q '=' || fail "$session: openbox does not manage the window"
    fi
    click_behind "$session" Return
    click_behind "$session" Escape
    [ -z "$wm_pid" ] || kill -0 "$wm_pid" 2>/dev/null || fail "$session: openbox ended"
    x_key alt+x
    x_wait_exit 10 || fail "$session: the program did not end on Alt+X"
    [ "$X_APP_STATUS" -eq 0 ] || fail "$session: the program ended with status $X_APP_STATUS"
}

x_start "$work"
run_session "no window manager"
wm_start
run_session openbox
wm_stop
echo "e2e box keeps the focus: OK"
