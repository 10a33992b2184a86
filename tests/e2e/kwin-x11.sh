#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end under KWin on X11 (a private kwin_x11 on a private Xvfb): the
# user clicks the main window, its title bar and its buttons behind an open
# "Missing Data" box. The keyboard stays with the box; once Esc or Return has
# closed it, the window has the keyboard again without another click: Return
# there presses FindRate and Alt+X ends the program. Skipped without kwin_x11.
#   kwin-x11.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"
# shellcheck source=tests/e2e/compositor.sh
. "$e2e_dir/compositor.sh"
comp_need kwin_x11

wait_focus() { WAIT_EVERY=0.02 wait_until 5 _has_focus "$1"; }
_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# X Y WIDTH HEIGHT of a window, X and Y on the screen.
geometry() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '$1 == "X" || $1 == "Y" || $1 == "WIDTH" || $1 == "HEIGHT" { printf "%s ", $2 }'
}

# From the window's top-left corner at 96 DPI: Exit, Print Summary, the frame
# below the lists, both top corners; and the title bar where KWin draws one.
points=("312 204" "312 172" "40 152" "6 6" "362 12")
title_bar_point() {
    local top
    top=$(xprop -id "$X_APP_WINDOW" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1/p')
    [ -n "$top" ] && [ "$top" -gt 2 ] || return 1
    echo "100 $((-top / 2))"
}

# open_box WHAT: Return on the window, whose focus is on FindRate with nothing
# chosen; sets box to the box's id once it has the focus.
open_box() {
    x_key Return
    box=$(x_wait_window '^Missing Data$' "$X_APP_PID") || fail "$1: no Missing Data box"
    wait_focus "$box" || fail "$1: the box did not get the focus when it opened"
}

# click_behind KEY: opens the box, clicks each point, closes the box with KEY;
# then the window must take keys with no click on it.
click_behind() {
    local key=$1 what="kwin_x11, $1" mark box mx my bx by bw bh x y title
    mark=$(log_mark)
    open_box "$what"
    read -r mx my _ _ <<<"$(geometry "$X_APP_WINDOW")"
    read -r bx by bw bh <<<"$(geometry "$box")"
    bx=$((bx - mx)) by=$((by - my))
    local at=("${points[@]}")
    if title=$(title_bar_point); then at+=("$title"); fi
    for point in "${at[@]}"; do
        read -r x y <<<"$point"
        if [ "$x" -ge "$bx" ] && [ "$x" -lt $((bx + bw)) ] && [ "$y" -ge "$by" ] && [ "$y" -lt $((by + bh)) ]; then
            fail "$what: point $x,$y lies on the box (${bw}x$bh at $bx,$by); the test needs other points"
        fi
        xdotool mousemove --window "$X_APP_WINDOW" "$x" "$y" click 1
        wait_focus "$box" || fail "$what: after a click at $x,$y the keyboard is on $(xdotool getwindowfocus), not the box"
        kill -0 "$X_APP_PID" 2>/dev/null || fail "$what: the program ended after a click at $x,$y"
    done
    x_key "$key"
    x_wait_gone "$box" || fail "$what: $key did not close the box"
    [ "$(log_since "$mark")" = "quillmoor.messages: Missing Data | Please select the weight and zone." ] ||
        fail "$what: the clicks behind the box did something: $(log_since "$mark")"
    wait_focus "$X_APP_WINDOW" || fail "$what: after the box closed the keyboard is on $(xdotool getwindowfocus)"
    # Qt's own idea of the focus: Return reaches FindRate only in an active
    # window with a focused control.
    open_box "$what, Return after the box"
    x_key Escape
    x_wait_gone "$box" || fail "$what: Esc did not close the second box"
    wait_focus "$X_APP_WINDOW" || fail "$what: after the second box the keyboard is on $(xdotool getwindowfocus)"
}

x_start "$work"
comp_start kwin_x11
comp_wait_x11_wm
X_APP_STDERR=$log QT_LOGGING_RULES="quillmoor.messages.info=true" LC_ALL=en_US.UTF-8 QT_FONT_DPI=96 x_launch "$program"
wait_focus "$X_APP_WINDOW" || fail "the window did not get the focus at start"
click_behind Escape
click_behind Return
x_key alt+x
x_wait_exit 10 || fail "after the boxes Alt+X did not end the program"
[ "$X_APP_STATUS" -eq 0 ] || fail "the program ended with status $X_APP_STATUS"
kill -0 "$comp_pid" 2>/dev/null || fail "kwin_x11 ended"
comp_stop
echo "e2e KWin on X11: OK"
