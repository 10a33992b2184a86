# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The built Windows program under Wine, in a prefix of its own, on a private
# X server; source it.
#   wine_window_start WORK PROGRAM.exe   starts X in WORK and the program on
#                                        it, and waits for its window: sets
#                                        X_APP_PID and X_APP_WINDOW
# The caller's EXIT trap calls x_stop.
_wine_window_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/x-session.sh
. "$_wine_window_here/../e2e/x-session.sh"

wine_window_start() {
    x_start "$1"
    export QUILLMOOR_PRIVATE_DISPLAY=1
    bash "$_wine_window_here/../support/wine-run.sh" "$2" &
    X_APP_PID=$!
    # Wine makes the prefix first, which takes seconds on a busy machine.
    _x_found=""
    wait_until 120 _x_window_shown '^Quillmoor Shipping Rates$' "$X_APP_PID" || {
        echo "no window appeared" >&2
        exit 1
    }
    X_APP_WINDOW=$_x_found
}
