#!/usr/bin/env bash
# Starts the built program on a private Xvfb server and saves a picture of its window.
#   docs/screenshot.sh [OUTPUT.png] [SCALE]    e.g. docs/screenshot.sh docs/window@2x.png 2
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/docs/window.png}
scale=${2:-1}
program=${PROGRAM:-$here/build/default/app/quillmoor-shipping-rates}
[ -x "$program" ] || { echo "build the program first (make build)" >&2; exit 1; }

tmp=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/display")"

LC_ALL=${LC_ALL:-en_US.UTF-8} QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$program" &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillmoor Shipping Rates$' | head -n 1)
xdotool windowfocus --sync "$window"
# Let the first frame be painted before it is captured.
for _ in $(seq 50); do
    import -window "$window" "$tmp/shot.png" 2>/dev/null && [ -s "$tmp/shot.png" ] && break
    sleep 0.1
done
sleep 0.3
import -window "$window" "$out"
echo "saved $out"
