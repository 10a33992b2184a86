#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: the window's buttons pressed through AT-SPI actions while a box
# is open over it run nothing; with the box closed they run, and Exit ends the
# program cleanly.
#   blocked-actions.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/e2e-session.sh
. "$here/e2e-session.sh"
# shellcheck source=tests/support/atspi-session.sh
. "$here/../support/atspi-session.sh"
trap 'x_stop; atspi_stop; e2e_cleanup' EXIT

python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "$python cannot import pyatspi (python3-pyatspi)"

x_start "$work"
atspi_start "$work/atspi"
# No scheduler: printing is never reached, and nothing may reach a real one.
export CUPS_SERVER="$work/no-cups.sock"
X_APP_STDERR=$log
LC_ALL=en_US.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 x_launch "$program"

timeout 90 "$python" "$here/blocked-actions.py" || fail "actions under an open box (above)"
x_wait_exit 10 || fail "the program did not end on the Exit action"
[ "$X_APP_STATUS" -eq 0 ] || fail "the program ended with status $X_APP_STATUS"
echo "e2e blocked actions: OK"
