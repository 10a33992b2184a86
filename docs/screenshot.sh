#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Starts the built program on a private Xvfb server and saves a picture of its window.
#   docs/screenshot.sh [OUTPUT.png] [SCALE]    e.g. docs/screenshot.sh docs/window@2x.png 2
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/docs/window.png}
scale=${2:-1}
program=${PROGRAM:-$here/build/default/app/quillmoor-shipping-rates}
[ -x "$program" ] || { echo "build the program first (make build)" >&2; exit 1; }
# shellcheck source=tests/e2e/x-session.sh
. "$here/tests/e2e/x-session.sh"

tmp=$(mktemp -d)
cleanup() {
    x_stop
    rm -rf "$tmp"
}
trap cleanup EXIT

x_start "$tmp"
LC_ALL=${LC_ALL:-en_US.UTF-8} QT_SCALE_FACTOR=$scale x_launch "$program"
# Once a capture succeeds the window has been painted; the second is the picture.
captured() { import -window "$X_APP_WINDOW" "$tmp/shot.png" 2>/dev/null && [ -s "$tmp/shot.png" ]; }
WAIT_EVERY=0.1 wait_until 5 captured || true
sleep 0.3
import -window "$X_APP_WINDOW" "$out"
echo "saved $out"
