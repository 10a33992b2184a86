#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The built Windows program under Wine on a private X server: its window
# comes up and Alt+X ends it with status 0.
#   program-exits.sh PROGRAM.exe
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/x-session.sh
. "$here/../e2e/x-session.sh"
work=$(mktemp -d)
trap 'x_stop; rm -rf "$work"' EXIT
x_start "$work"
export QUILLMOOR_PRIVATE_DISPLAY=1
bash "$here/../support/wine-run.sh" "$1" &
X_APP_PID=$!
# Wine makes the prefix first, which takes seconds on a busy machine.
_x_found=""
wait_until 120 _x_window_shown '^Quillmoor Shipping Rates$' "$X_APP_PID" || { echo "no window appeared" >&2; exit 1; }
window=$_x_found
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+x
X_APP_STATUS=""
x_wait_exit 30
echo "the program ended with status $X_APP_STATUS"
[ "$X_APP_STATUS" = 0 ]
