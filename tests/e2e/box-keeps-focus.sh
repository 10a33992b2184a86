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
# shellcheck source=tests/e2e/box-clicks.sh
. "$e2e_dir/box-clicks.sh"

# click_behind SESSION KEY: clicks behind the box, under a window manager on
# its title bar too, where only the manager handles the click; closes it with
# KEY. Then the window has the keyboard again with no click there.
click_behind() {
    local session=$1 key=$2 what at=() title
    what="$session, $key"
    wait_focus "$X_APP_WINDOW" || fail "$what: the window does not have the focus before the box opens"
    if [ -n "$wm_pid" ]; then
        title=$(title_bar_point) || fail "$what: no title bar above the window"
        at+=("$title")
    fi
    box_clicks "$what" "$key" "${at[@]}"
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
