#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: started with standard streams closed and no XDG_RUNTIME_DIR (as
# under su, sudo or ssh), so that Qt warns at start-up, the program shows its
# window, holds /dev/null where each closed stream was, and ends on Alt+X.
#   closed-streams.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

x_start "$work"
# Qt's fallback runtime folder goes under TMPDIR, inside this test's folder.
mkdir -p "$work/tmp"

# NAME | the streams closed (fd numbers)
cases=(
    "stderr closed|2"
    "stdout and stderr closed|1 2"
    "all three closed|0 1 2"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name closed <<<"$entry"
    redirections=""
    for fd in $closed; do redirections+=" $fd>&-"; done
    # shellcheck disable=SC2086 # eval for the redirections of this case
    eval "env -u XDG_RUNTIME_DIR TMPDIR='$work/tmp' QT_QPA_PLATFORM=xcb '$program' $redirections &"
    X_APP_PID=$!
    X_APP_WINDOW=$(x_wait_window '^Quillmoor Shipping Rates$' "$X_APP_PID") ||
        fail "$name: no window appeared"
    for fd in $closed; do
        target=$(readlink "/proc/$X_APP_PID/fd/$fd" || true)
        [ "$target" = /dev/null ] || fail "$name: fd $fd is ${target:-closed}, not /dev/null"
    done
    xdotool windowfocus --sync "$X_APP_WINDOW"
    x_key alt+x
    x_wait_exit 10 || fail "$name: the program did not end on Alt+X"
    [ "$X_APP_STATUS" -eq 0 ] || fail "$name: the program ended with status $X_APP_STATUS"
done
echo "e2e closed streams: OK"
