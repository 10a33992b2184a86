#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end as a screen reader meets the program: a private X server, session
# bus and AT-SPI stack, the program with Qt's accessibility bridge on, and
# screen-reader.py reading it and holding keys in a keystroke listener, or
# another reader script that ends the program as screen-reader.py does.
#   screen-reader.sh PROGRAM [SCRIPT]
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/reader-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/reader-session.sh"
script=$e2e_dir/${2:-screen-reader.py}
LC_ALL=en_US.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 x_launch "$program"

timeout 90 "$python" "$script" || fail "the window as $(basename "$script") reads it (above)"
[ -z "${SCREEN_READER_VERBOSE:-}" ] || cat "$X_APP_STDERR"
x_wait_exit 10 || fail "the program did not end when $(basename "$script") ended it"
[ "$X_APP_STATUS" -eq 0 ] || fail "the program ended with status $X_APP_STATUS"
echo "e2e screen reader, $(basename "$script"): OK"
