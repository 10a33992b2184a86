#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: what an X11 window manager reads off the window. Its icon
# (_NET_WM_ICON) is the installed theme icon, or the program's own where no
# theme has one; its size is fixed, so it offers no maximize, and openbox
# managing it allows none. The "Log Full" box leaves the charge it tells
# about in sight, with a window manager and without.
#   window-hints.sh PROGRAM APP_ID
set -euo pipefail
program=$1 app_id=$2
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"
# shellcheck source=tests/e2e/openbox.sh
. "$e2e_dir/openbox.sh"

# A theme icon unlike the program's own: 32 pixels, not 48.
themed=$work/themed
mkdir -p "$themed/icons/hicolor/32x32/apps" "$work/plain" "$work/home"
printf '%s\n' '[Icon Theme]' 'Name=Hicolor' 'Directories=32x32/apps' '' '[32x32/apps]' 'Size=32' 'Type=Fixed' \
    >"$themed/icons/hicolor/index.theme"
convert -size 32x32 xc:'#2060a0' "$themed/icons/hicolor/32x32/apps/$app_id.png"

# The sizes of the pictures in _NET_WM_ICON, as "32x32 48x48".
icon_sizes() {
    xprop -id "$X_APP_WINDOW" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | sort -u | xargs
}

# _MOTIF_WM_HINTS is flags, functions, decorations: the functions are given
# one by one (no "all" bit), without maximize (0x10), and no maximize
# decoration (0x40).
offers_no_maximize() {
    local hints flags functions decorations
    hints=$(xprop -id "$X_APP_WINDOW" _MOTIF_WM_HINTS | sed -n 's/.*= *//p')
    IFS=', ' read -r flags functions decorations _ <<<"$hints"
    [ -n "$decorations" ] || return 1
    ((flags & 1 && !(functions & 0x11) && functions & 0x20 && !(decorations & 0x41)))
}

# X Y WIDTH HEIGHT of a window on the screen, its frame included when managed.
outer_geometry() {
    local id=$1 frame
    frame=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
    xwininfo -id "$id" | awk -v frame="$frame" '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width/ { w = $NF } /^ *Height/ { h = $NF }
        END { split(frame, f, " "); print x - f[1], y - f[3], w + f[1] + f[2], h + f[3] + f[4] }'
}

# Fills the log, then looks up once more; the charge display is at 272,56
# (81x25) in the window at 96 DPI.
log_full_leaves_the_charge_in_sight() {
    local session=$1 wx wy bx by bw bh box
    xdotool windowfocus --sync "$X_APP_WINDOW"
    x_key Tab Tab Tab Tab Down Tab Down
    for _ in $(seq 22); do x_key Return; done
    box=$(x_wait_window '^Log Full$' "$X_APP_PID") || fail "$session: no Log Full box"
    read -r wx wy _ _ <<<"$(xwininfo -id "$X_APP_WINDOW" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')"
    read -r bx by bw bh <<<"$(outer_geometry "$box")"
    local cx=$((wx + 272)) cy=$((wy + 56))
    if ((bx < cx + 81 && cx < bx + bw && by < cy + 25 && cy < by + bh)); then
        fail "$session: the Log Full box (${bw}x$bh at $bx,$by) covers the charge (81x25 at $cx,$cy)"
    fi
    xdotool windowfocus --sync "$box" key Return
    x_wait_gone "$box" || fail "$session: Return did not close the Log Full box"
}

# start DATA_DIRS: the program, with only those folders to find icons in.
start() {
    HOME=$work/home XDG_DATA_HOME=$work/home XDG_DATA_DIRS=$1 XDG_CURRENT_DESKTOP='' QT_QPA_PLATFORMTHEME='' \
        QT_FONT_DPI=96 X_APP_STDERR=$log LC_ALL=en_US.UTF-8 x_launch "$program"
}

stop() {
    xdotool windowfocus --sync "$X_APP_WINDOW"
    x_key alt+x
    x_wait_exit 10 || fail "$1: the program did not end on Alt+X"
}

x_start "$work"
start "$work/plain"
[ "$(icon_sizes)" = 48x48 ] || fail "with no theme icon, _NET_WM_ICON holds '$(icon_sizes)', not the program's 48x48"
offers_no_maximize || fail "the window offers maximize: $(xprop -id "$X_APP_WINDOW" _MOTIF_WM_HINTS)"
log_full_leaves_the_charge_in_sight "no window manager"
stop "no theme icon"

start "$themed"
# The theme is searched once the window has shown, so its icon comes after.
shows_the_theme_icon() { [ "$(icon_sizes)" = 32x32 ]; }
wait_until 10 shows_the_theme_icon ||
    fail "with the theme icon installed, _NET_WM_ICON holds '$(icon_sizes)', not its 32x32"
stop "theme icon"

wm_start
start "$work/plain"
allowed=$(xprop -id "$X_APP_WINDOW" _NET_WM_ALLOWED_ACTIONS)
case $allowed in
*_NET_WM_ACTION_CLOSE*) ;;
*) fail "openbox does not manage the window: $allowed" ;;
esac
case $allowed in
*MAXIMIZE*) fail "openbox allows maximizing the fixed-size window: $allowed" ;;
esac
log_full_leaves_the_charge_in_sight openbox
stop openbox
wm_stop
echo "e2e window hints: OK"
