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
# shellcheck source=tests/e2e/box-clicks.sh
. "$e2e_dir/box-clicks.sh"

# click_behind KEY: clicks behind the box, on the title bar too where KWin
# draws one, and closes it with KEY; then the window must take keys with no
# click on it.
click_behind() {
    local key=$1 what="kwin_x11, $1" box title at=()
    if title=$(title_bar_point); then at+=("$title"); fi
    box_clicks "$what" "$key" "${at[@]}"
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
