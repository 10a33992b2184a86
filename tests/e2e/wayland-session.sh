#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: the window and its message boxes under a private headless weston
# with Qt's Wayland platform. The test program checks sizes, titles and the
# title bar Qt draws itself; the protocol log must show each box titled and
# tied to the window.
#   wayland-session.sh WAYLAND_TEST_PROGRAM
set -euo pipefail
program=$(realpath "$1")
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"
weston_pid=""
weston_stop() {
    [ -n "$weston_pid" ] || return 0
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
}
trap 'weston_stop; e2e_cleanup' EXIT

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
socket=quillmoor-test
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --width=1024 --height=768 \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
weston_listens() {
    [ ! -S "$XDG_RUNTIME_DIR/$socket" ] || return 0
    kill -0 "$weston_pid" 2>/dev/null || wait_give_up
    return 1
}
status=0
wait_until 20 weston_listens || status=$?
[ "$status" -ne 2 ] || { cat "$work/weston.log" >&2; fail "weston ended at start"; }
[ "$status" -eq 0 ] || fail "weston did not open its socket within 20 s"

# Under AddressSanitizer: Qt's Wayland platform shows its first window through
# the system's EGL (Mesa, whose driver allocates once and is unloaded before
# the leak report) and Qt 6.8 talks to the session bus; only the slow unwinder
# reaches the frames that the suppressions name. Without EGL Qt 6.4 draws no
# title bar, which this test checks.
sanitizer_slow_unwind
status=0
(cd "$work" && env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
    LC_ALL=en_US.UTF-8 QT_FONT_DPI=96 "$program" >"$work/test.out" 2>"$work/stderr") || status=$?
cat "$work/test.out"
# libwayland's protocol lines begin with a timestamp in brackets: milliseconds
# ("[ 1234.567]") before 1.26, the time of day ("[08:04:43.209430]") from it
# on. The rest is the program's own stderr, which fail shows.
protocol='^\[ *([0-9]+:[0-9]+:)?[0-9]+\.[0-9]+\] '
grep -aE "$protocol" "$work/stderr" >"$work/protocol.log" || true
grep -avE "$protocol" "$work/stderr" >"$log" || true
[ "$status" -eq 0 ] || fail "the test program failed (status $status)"

# Each box: a toplevel with the window as its parent and the box's title.
# libwayland before 1.23 names objects xdg_toplevel@N, 1.23 xdg_toplevel#N.
toplevel='xdg_toplevel[@#][0-9]+'
for title in "Missing Data" "Error"; do
    box=$(grep -m 1 -aoE "$toplevel\.set_title\(\"$title\"\)" "$work/protocol.log") ||
        fail "no toplevel was titled \"$title\""
    id=${box%%.*}
    grep -aqE "$id\.set_parent\($toplevel\)" "$work/protocol.log" ||
        fail "the \"$title\" box is not tied to the window"
done
grep -aqE "$toplevel\.set_title\(\"Quillmoor Shipping Rates\"\)" "$work/protocol.log" ||
    fail "the window was not titled"
echo "e2e Wayland session: OK"
