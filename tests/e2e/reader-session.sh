# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What a test that reads the window through AT-SPI starts with; source it in
# place of e2e-session.sh. Brings that and a private X server, session bus and
# AT-SPI stack, all ended on exit, and no scheduler: nothing may reach a real
# one, and printing ends in a box.
#   $python    Debian's own interpreter, which has the gi bindings pyatspi needs
#   $log       the program's stderr, as X_APP_STDERR for x_launch
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"
# shellcheck source=tests/support/atspi-session.sh
. "$e2e_dir/../support/atspi-session.sh"
trap 'x_stop; atspi_stop; e2e_cleanup' EXIT

python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "$python cannot import pyatspi (python3-pyatspi)"

x_start "$work"
atspi_start "$work/atspi"
export CUPS_SERVER="$work/no-cups.sock"
X_APP_STDERR=$log
