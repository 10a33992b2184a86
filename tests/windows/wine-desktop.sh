#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Runs a Windows Qt Test program under Wine on a private X server, with a
# Wine prefix of its own (tests/support/wine-run.sh).
#   wine-desktop.sh PROGRAM.exe [TEST FUNCTION...]
# Qt Test writes to the debugger channel under Wine, not to the console: the
# log goes to a file, shown once the run ends (a program of several test
# classes writes one for each, beside it: FILE.CLASS).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/x-session.sh
. "$here/../e2e/x-session.sh"
# shellcheck source=tests/support/wine-prefix.sh
. "$here/../support/wine-prefix.sh"
work=$(mktemp -d)
trap 'x_stop; rm -rf "$work"' EXIT
x_start "$work"
export QUILLMOOR_PRIVATE_DISPLAY=1
program=$1
shift
log="$work/qtest.txt"
status=0
bash "$here/../support/wine-run.sh" "$program" -o "Z:${log//\//\\},txt" "$@" || status=$?
logs=("$log"*)
if [ -e "${logs[0]}" ]; then cat "${logs[@]}"; else echo "no log from $program" >&2; fi
exit "$(wine_qtest_status "$status" "${logs[@]}")"
