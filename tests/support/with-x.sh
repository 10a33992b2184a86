#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Runs a Qt test program on a private X server, for what the offscreen
# platform does not load: the GTK and qt6ct platform themes.
#   with-x.sh PROGRAM [ARGS...]
set -euo pipefail
support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/x-session.sh
. "$support/../e2e/x-session.sh"
work=$(mktemp -d)
trap 'x_stop; rm -rf "$work"' EXIT

x_start "$work"
# The themes read the user's settings from these: none of the machine's, and
# no session bus (a bus that is not there, so none is started either).
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_DIRS="$work/share:/usr/share"
export GSETTINGS_BACKEND=memory DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
# GTK's own accessibility bridge, which the GTK theme would start, is not the
# window's (Qt's is), and it leaks at start.
export NO_AT_BRIDGE=1
mkdir -p "$XDG_CONFIG_HOME"
status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
