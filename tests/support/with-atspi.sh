#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Runs a Qt test program on a private X server with a private AT-SPI stack,
# so that Qt's accessibility bridge is active and its updates reach the test.
#   with-atspi.sh PROGRAM [ARGS...]
set -euo pipefail
support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/x-session.sh
. "$support/../e2e/x-session.sh"
# shellcheck source=tests/support/atspi-session.sh
. "$support/atspi-session.sh"
work=$(mktemp -d)
trap 'atspi_stop; x_stop; rm -rf "$work"' EXIT

x_start "$work"
atspi_start "$work/atspi"
status=0
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QUILLMOOR_ACCESSIBILITY_BUS=1 "$@" || status=$?
exit "$status"
