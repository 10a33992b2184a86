#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The built Windows program under Wine on a private X server: the icons
# Windows draws its title bar and taskbar with reach the X window as
# _NET_WM_ICON, where a Linux desktop's taskbar finds them, and they are the
# program's icon, not Wine's stand-in.
#   window-icon.sh PROGRAM.exe ICON.png
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/windows/wine-window.sh
. "$here/wine-window.sh"
work=$(mktemp -d)
trap 'x_stop; rm -rf "$work"' EXIT
wine_window_start "$work" "$1"
# Qt hands Windows the icons as the window is made; Wine passes them on after.
_icon_set() { xprop -id "$X_APP_WINDOW" -notype 32c _NET_WM_ICON >"$work/icon.txt" 2>/dev/null && grep -q '=' "$work/icon.txt"; }
wait_until 30 _icon_set || { echo "the window has no _NET_WM_ICON" >&2; exit 1; }
python3 "$here/window-icon.py" "$work/icon.txt" "$2"
