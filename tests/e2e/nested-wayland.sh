#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end on Wayland under a desktop's own compositor, nested in a private
# Xvfb (mutter --nested, or kwin_wayland --x11-display), the program on Qt's
# Wayland platform. Keys and clicks are typed at the compositor's X window.
# A click on the main window behind an open "Missing Data" box leaves the
# keyboard with the box or gives it back at once; Esc or Return then closes
# the box, the window has the keyboard again (Return there opens the box once
# more) and Alt+X ends the program. Who has the keyboard is read off the
# protocol log (wl_keyboard.enter). Skipped where the compositor is missing.
#   nested-wayland.sh mutter|kwin_wayland PROGRAM
set -euo pipefail
compositor=$1 program=$2
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"
# shellcheck source=tests/e2e/compositor.sh
. "$e2e_dir/compositor.sh"
comp_need "$compositor"

x_start "$work"
socket=quillmoor-test
case $compositor in
mutter) comp_start mutter --nested --wayland --no-x11 --wayland-display="$socket" ;;
kwin_wayland)
    comp_start kwin_wayland --x11-display "$DISPLAY" --socket "$socket" --no-lockscreen --no-global-shortcuts \
        --width 1024 --height 768
    ;;
*) fail "no such compositor: $compositor" ;;
esac
comp_wait_socket "$socket"

# The compositor's own window, the only one on the private X server, once
# mapped: focusing it before then is an X error (BadMatch).
_comp_window_shown() {
    comp_window=$(xwininfo -root -children 2>/dev/null | awk '/^ +0x[0-9a-f]+ / { print $1; exit }')
    [ -n "$comp_window" ] && xwininfo -id "$comp_window" 2>/dev/null | grep -q 'Map State: IsViewable'
}
comp_window=""
wait_until 20 _comp_window_shown || fail "$compositor shows no window on the X server"
# No window manager on the X server: the nested compositor gets the keys once focused.
xdotool windowfocus --sync "$comp_window"

protocol=$log
mark_protocol() { wc -l <"$protocol"; }
protocol_since() { tail -n +$(($1 + 1)) "$protocol"; }

# libwayland names objects xdg_toplevel@N before 1.23, xdg_toplevel#N from it on.
# surface_of TITLE: the wl_surface of the latest toplevel of that title.
surface_of() {
    local toplevel xdg_surface
    toplevel=$(grep -aoE "xdg_toplevel[@#][0-9]+\.set_title\(\"$1\"\)" "$protocol" | tail -n 1 | sed -E 's/^xdg_toplevel[@#]([0-9]+).*/\1/')
    [ -n "$toplevel" ] || return 1
    xdg_surface=$(grep -aoE "xdg_surface[@#][0-9]+\.get_toplevel\(new id xdg_toplevel[@#]$toplevel\)" "$protocol" | tail -n 1 |
        sed -E 's/^xdg_surface[@#]([0-9]+).*/\1/')
    grep -aoE "get_xdg_surface\(new id xdg_surface[@#]$xdg_surface, wl_surface[@#][0-9]+\)" "$protocol" | tail -n 1 |
        sed -E 's/.*wl_surface[@#]([0-9]+)\)/\1/'
}

# The surface that had the keyboard last ("nil" once it was destroyed).
keyboard_on() {
    grep -aoE 'wl_keyboard[@#][0-9]+\.enter\([0-9]+, (wl_surface[@#][0-9]+|nil)' "$protocol" | tail -n 1 |
        sed -E 's/.*, (wl_surface[@#])?//'
}
_keyboard_is_on() { [ "$(keyboard_on)" = "$1" ]; }
wait_keyboard() { wait_until "${2:-5}" _keyboard_is_on "$1"; }

# On $1 and still for a fifth of a second: a click behind the box may move
# the keyboard to the window and straight back, and a key typed in between
# would go to the window, which the box blocks. No hand types that fast.
_keyboard_moves() { grep -acE 'wl_keyboard[@#][0-9]+\.(enter|leave)\(' "$protocol" || true; }
_keyboard_settles_on() {
    local moves
    moves=$(_keyboard_moves)
    if [ "$moves" != "$_settle_moves" ] || ! _keyboard_is_on "$1"; then
        _settle_moves=$moves _settle_since=$(_wait_now_us)
        return 1
    fi
    [ $(($(_wait_now_us) - _settle_since)) -ge 200000 ]
}
wait_keyboard_settles() { _settle_moves="" && wait_until "${2:-5}" _keyboard_settles_on "$1"; }

_toplevel_titled() { surface_of "$1" >/dev/null && [ -n "$(surface_of "$1")" ]; }
_box_gone() { protocol_since "$2" | grep -aqE "wl_surface[@#]$1\.destroy\(\)"; }

# X Y of the window's client area in the compositor's X window, from a
# picture taken before any box opens: the window's face is the only area
# drawn in the style's window colour, with Qt's title bar above it where the
# compositor leaves decorations to the client.
client_origin() {
    wait_until 10 _window_drawn || fail "the window was not drawn within 10 s"
    local border=$(((_drawn_w - 369) / 2))
    echo "$((_drawn_x + border)) $((_drawn_y + _drawn_h - 232 - border))"
}
# Sets _drawn_w, _drawn_h, _drawn_x and _drawn_y once the window is drawn whole.
_window_drawn() {
    import -window "$comp_window" "$work/window.png"
    read -r _drawn_w _drawn_h _drawn_x _drawn_y < <(convert "$work/window.png" -fill black +opaque 'srgb(239,239,239)' \
        -trim -format '%w %h %X %Y\n' info: 2>/dev/null)
    [ "$_drawn_w" -ge 369 ] && [ "$_drawn_h" -ge 232 ] && [ "$_drawn_w" -lt 400 ]
}

# Exit, Print Summary, the frame below the lists and a top corner of the
# window, from its client area's top-left corner at 96 DPI.
points=("312 204" "312 172" "40 152" "6 6")

# click_behind KEY: opens the box, clicks each point, closes the box with KEY.
click_behind() {
    local key=$1 what="$compositor, $1" mark pmark box window ox oy x y
    window=$(surface_of 'Quillmoor Shipping Rates')
    wait_keyboard "$window" || fail "$what: the window does not have the keyboard before the box opens"
    read -r ox oy <<<"$(client_origin)"
    cp "$work/window.png" "$work/before.png"
    mark=$(log_mark) pmark=$(mark_protocol)
    x_key Return
    wait_until 10 _toplevel_titled 'Missing Data' || fail "$what: no Missing Data box"
    box=$(surface_of 'Missing Data')
    wait_keyboard "$box" || fail "$what: the box did not get the keyboard when it opened"
    import -window "$comp_window" "$work/box.png"
    local clicked=0
    for point in "${points[@]}"; do
        read -r x y <<<"$point"
        x=$((ox + x)) y=$((oy + y))
        # Only where the box does not cover the window: there the picture is
        # as before. Where the compositor puts the box is its own choice.
        [ "$(convert "$work/before.png" -crop "5x5+$((x - 2))+$((y - 2))" +repage -format '%#' info:)" = \
            "$(convert "$work/box.png" -crop "5x5+$((x - 2))+$((y - 2))" +repage -format '%#' info:)" ] || continue
        clicked=$((clicked + 1))
        # Held as a hand holds it. A press and release in one go reach Qt
        # together, and it asks for the keyboard back in the release's name:
        # mutter 43 grants that only for the press.
        xdotool mousemove --window "$comp_window" "$x" "$y" mousedown 1
        sleep 0.15
        xdotool mouseup 1
        # Given back at once: a moment's wait for the compositor's answer.
        wait_keyboard_settles "$box" 2 || fail "$what: after a click at $x,$y the keyboard stays on the window behind the box"
        kill -0 "$X_APP_PID" 2>/dev/null || fail "$what: the program ended after a click at $x,$y"
    done
    [ "$clicked" -ge 2 ] || fail "$what: the box covers all but $clicked of the points; the test needs other points"
    x_key "$key"
    wait_until 10 _box_gone "$box" "$pmark" || fail "$what: $key did not close the box"
    [ "$(program_said "$mark")" = "quillmoor.messages: Missing Data | Please select the weight and zone." ] ||
        fail "$what: the clicks behind the box did something: $(program_said "$mark")"
    wait_keyboard "$window" || fail "$what: after the box closed the keyboard is not on the window"
    pmark=$(mark_protocol)
    x_key Return
    wait_until 10 _toplevel_titled_since 'Missing Data' "$pmark" || fail "$what: Return after the box opened no box"
    box=$(surface_of 'Missing Data')
    wait_keyboard "$box" || fail "$what: the second box did not get the keyboard"
    x_key Escape
    wait_until 10 _box_gone "$box" "$pmark" || fail "$what: Esc did not close the second box"
    wait_keyboard "$window" || fail "$what: after the second box the keyboard is not on the window"
}
# What the program itself said: Qt's own warnings vary with its version.
program_said() { log_since "$1" | grep -avE "$protocol_line" | grep -a '^quillmoor\.' || true; }
_toplevel_titled_since() { protocol_since "$2" | grep -aqE "xdg_toplevel[@#][0-9]+\.set_title\(\"$1\"\)"; }

# The program's stderr holds libwayland's protocol lines, which begin with a
# timestamp in brackets, among its own.
protocol_line='^\[ *([0-9]+:[0-9]+:)?[0-9]+\.[0-9]+\] '
env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client QT_LOGGING_RULES="quillmoor.messages.info=true" \
    LC_ALL=en_US.UTF-8 QT_FONT_DPI=96 QT_QPA_PLATFORMTHEME='' QT_STYLE_OVERRIDE='' "$program" 2>>"$log" &
X_APP_PID=$!
_app_titled() {
    _toplevel_titled 'Quillmoor Shipping Rates' && return 0
    kill -0 "$X_APP_PID" 2>/dev/null || wait_give_up
    return 1
}
wait_until 20 _app_titled || fail "the window did not appear"
window=$(surface_of 'Quillmoor Shipping Rates')
wait_keyboard "$window" 10 || fail "the window did not get the keyboard at start"
click_behind Escape
click_behind Return
x_key alt+x
x_wait_exit 10 || fail "after the boxes Alt+X did not end the program"
[ "$X_APP_STATUS" -eq 0 ] || fail "the program ended with status $X_APP_STATUS"
comp_stop
echo "e2e $compositor on Wayland: OK"
