#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The built Windows program under Wine on a private X server: its window
# comes up and Alt+X ends it with status 0.
#   program-exits.sh PROGRAM.exe
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/windows/wine-window.sh
. "$here/wine-window.sh"
work=$(mktemp -d)
trap 'x_stop; rm -rf "$work"' EXIT
wine_window_start "$work" "$1"
xdotool windowfocus --sync "$X_APP_WINDOW"
xdotool key --clearmodifiers alt+x
X_APP_STATUS=""
x_wait_exit 30
echo "the program ended with status $X_APP_STATUS"
[ "$X_APP_STATUS" = 0 ]
