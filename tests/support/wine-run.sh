#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Runs a Windows program under wine64 in a Wine prefix of its own, made in
# TMPDIR for this run and removed after (tests/support/wine-prefix.sh).
#   wine-run.sh PROGRAM.exe [ARG...]
set -u
# shellcheck source=tests/support/wine-prefix.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/wine.XXXXXX") || exit 1
trap 'wine_stop; rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
wine_start "$work"
# In the background, so that a signal to this script ends the prefix's
# programs at once rather than once the program has ended by itself.
"$WINE" "$@" &
status=0
wait $! || status=$?
exit "$status"
