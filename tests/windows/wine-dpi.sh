#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Runs a Windows Qt Test program under Wine on a private X server, with a
# Wine prefix of its own whose display settings give the screen DPI dots an
# inch. QUILLMOOR_QT_ENVIRONMENT holds the user's QT_* variables, as
# NAME=VALUE between spaces: Wine drops them from the Unix environment, and
# takes them from the prefix's user settings.
#   wine-dpi.sh DPI PROGRAM.exe [ARGUMENT...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/x-session.sh
. "$here/../e2e/x-session.sh"
# shellcheck source=tests/support/wine-prefix.sh
. "$here/../support/wine-prefix.sh"
dpi=$1 program=$2
shift 2
work=$(mktemp -d)
trap 'wine_stop; x_stop; rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
x_start "$work"
export QUILLMOOR_PRIVATE_DISPLAY=1
wine_start "$work"

# Wine 8 and 10 read the user's value and fall back to the machine's (96 as
# wineboot makes the prefix); Windows 10 keeps it in the user's.
# DpiScalingVer, as Windows 10 sets it: without one Wine 8 makes every
# process aware of each monitor's DPI (version 1) before the program can
# choose, so the program's own choice would not count.
desktop='HKCU\Control Panel\Desktop'
"$WINE" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
"$WINE" reg add "$desktop" /v DpiScalingVer /t REG_DWORD /d 0x1018 /f >/dev/null
# Wine has no Courier New, which the weight list asks for and Windows has:
# the metric-compatible face stands in for it.
"$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /d "Liberation Mono" /f >/dev/null
read -r -a settings <<<"${QUILLMOOR_QT_ENVIRONMENT:-}"
for setting in "${settings[@]}"; do
    "$WINE" reg add 'HKCU\Environment' /v "${setting%%=*}" /d "${setting#*=}" /f >/dev/null
done
# The values are read as a process starts: none of the prefix's runs on.
"$WINESERVER" -w

# Qt Test writes to the debugger channel under Wine: the log goes to a file.
log="$work/qtest.txt"
status=0
"$WINE" "$program" -o "$(wine_path "$log"),txt" "$@" &
wait $! || status=$?
cat "$log" 2>/dev/null || echo "no log from $program" >&2
exit "$(wine_qtest_status "$status" "$log")"
