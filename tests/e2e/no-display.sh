#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: a start without a reachable desktop. The program must say in one
# line on stderr that it needs a graphical desktop session and which display
# it tried, and end with status 1: no abort, no core file.
#   no-display.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
failures=0

# A display number nothing listens on, by socket file or abstract name.
free_display() {
    local n
    for n in $(seq 900 999); do
        [ ! -e "/tmp/.X11-unix/X$n" ] || continue
        grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null && continue
        echo ":$n"
        return 0
    done
    return 1
}
unreachable=$(free_display)

# NAME | environment (env arguments) | the line expected on stderr
cases=(
    "none set|-u DISPLAY -u WAYLAND_DISPLAY|but no display is set (DISPLAY or WAYLAND_DISPLAY)."
    "X11 unreachable|-u WAYLAND_DISPLAY DISPLAY=$unreachable|but the display could not be reached (DISPLAY=$unreachable)."
    "Wayland unreachable|-u DISPLAY WAYLAND_DISPLAY=bogus|but the display could not be reached (WAYLAND_DISPLAY=bogus)."
    "both unreachable|DISPLAY=$unreachable WAYLAND_DISPLAY=bogus|but the display could not be reached (WAYLAND_DISPLAY=bogus, DISPLAY=$unreachable)."
    "Wayland chosen|DISPLAY=$unreachable WAYLAND_DISPLAY=bogus QT_QPA_PLATFORM=wayland|but the display could not be reached (WAYLAND_DISPLAY=bogus)."
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name settings line <<<"$entry"
    dir="$work/${name// /-}"
    mkdir "$dir"
    status=0
    # shellcheck disable=SC2086 # the settings are separate env arguments
    (cd "$dir" && ulimit -c unlimited && exec env -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$work/runtime" env $settings timeout 20 "$program" >"$dir/out" 2>"$dir/err") || status=$?
    expected="quillmoor-shipping-rates: needs a graphical desktop session, $line"
    problems=()
    [ "$status" -eq 1 ] || problems+=("status $status, not 1")
    [ "$(cat "$dir/err")" = "$expected" ] || problems+=("stderr is not the one line expected")
    [ ! -s "$dir/out" ] || problems+=("it wrote to stdout")
    if compgen -G "$dir/core*" >/dev/null; then problems+=("it left a core file"); fi
    if [ "${#problems[@]}" -gt 0 ]; then
        failures=$((failures + 1))
        printf 'FAIL: %s: %s\n  expected: %s\n  stderr:\n' "$name" "${problems[*]}" "$expected" >&2
        sed 's/^/    /' "$dir/err" >&2
    fi
done
[ "$failures" -eq 0 ] || { echo "e2e no display: $failures case(s) failed" >&2; exit 1; }
echo "e2e no display: OK"
