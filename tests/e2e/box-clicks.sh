# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Clicks on the main window behind an open "Missing Data" box, for the tests
# of where the keyboard goes under a window manager or none; source it after
# e2e-session.sh, with the program started by x_launch.
#   wait_focus WINDOW     waits until the X input focus is on WINDOW
#   title_bar_point       a point on the manager's title bar above the main
#                         window, as box_clicks takes it; fails where none is drawn
#   open_box WHAT         Return on the window, whose focus is on FindRate with
#                         nothing chosen; sets box to the box's id once it has the focus
#   box_clicks WHAT KEY [POINT...]  opens the box, clicks the window behind it
#                         at the usual points and POINTs (X Y from the window's
#                         top-left corner), closes it with KEY: the box keeps
#                         the keyboard and nothing but the box is logged
: "${work:?source e2e-session.sh first}"

wait_focus() { WAIT_EVERY=0.02 wait_until 5 _has_focus "$1"; }
_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# X Y WIDTH HEIGHT of a window, X and Y on the screen.
_box_geometry() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '$1 == "X" || $1 == "Y" || $1 == "WIDTH" || $1 == "HEIGHT" { printf "%s ", $2 }'
}

# From the window's top-left corner at 96 DPI: the Exit and Print Summary
# buttons, the frame below the lists, both top corners.
_box_click_points=("312 204" "312 172" "40 152" "6 6" "362 12")

title_bar_point() {
    local top
    top=$(xprop -id "$X_APP_WINDOW" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1/p')
    [ -n "$top" ] && [ "$top" -gt 2 ] || return 1
    echo "100 $((-top / 2))"
}

open_box() {
    x_key Return
    box=$(x_wait_window '^Missing Data$' "$X_APP_PID") || fail "$1: no Missing Data box"
    wait_focus "$box" || fail "$1: the box did not get the focus when it opened"
}

box_clicks() {
    local what=$1 key=$2 mark box mx my bx by bw bh x y point
    shift 2
    mark=$(log_mark)
    open_box "$what"
    # The box's rectangle relative to the main window: no point may fall on it.
    read -r mx my _ _ <<<"$(_box_geometry "$X_APP_WINDOW")"
    read -r bx by bw bh <<<"$(_box_geometry "$box")"
    bx=$((bx - mx)) by=$((by - my))
    for point in "${_box_click_points[@]}" "$@"; do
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
}
