#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The window's AT-SPI extents in screen pixels at every scale: the program at
# 1x, then at 2x by QT_SCALE_FACTOR and by Xft.dpi 192 (as a high-DPI X11
# desktop sets it). At 2x the window's extents are its real X geometry, and
# every control's, relative to the window, twice what they are at 1x; so too
# a box's, whose button lies in the box's X geometry at twice its size.
#   screen-pixels.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/reader-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/reader-session.sh"

# The geometry of X window $1 as X has it: X Y WIDTH HEIGHT.
x_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# Moves X window $1, titled $2, to an odd place (at 2x half a logical pixel
# off any the program can name), and writes what X and AT-SPI say of it to
# $3.x and $3.atspi.
measure_window() {
    local id=$1 title=$2 out=$3
    xdotool windowmove --sync "$id" 143 101
    x_geometry "$id" >"$out.x"
    "$python" "$e2e_dir/screen-pixels.py" "$title" 143 101 >"$out.atspi" || fail "screen-pixels.py: $(cat "$out.atspi")"
}

# Runs the program with the environment given and measures its window, then
# the box FindRate opens with nothing chosen: $1.window.* and $1.box.*.
measure() {
    local out=$1 box
    shift
    LC_ALL=en_US.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 x_launch env "$@" "$program"
    measure_window "$X_APP_WINDOW" "Quillmoor Shipping Rates" "$out.window"
    x_key Return
    box=$(x_wait_window "^Missing Data$" "$X_APP_PID") || fail "no Missing Data box"
    measure_window "$box" "Missing Data" "$out.box"
    x_answer "^Missing Data$" || fail "the Missing Data box did not close"
    x_key alt+x
    x_wait_exit 10 || fail "the program did not end on Alt+X"
}

# Compares the measure $2 at scale $3 with the one at 1x ($1); $5 is window or
# box, for what must have been measured.
check() {
    local one=$1 run=$2 scale=$3 what=$4 kind=$5
    read -r wx wy ww wh <"$run.x"
    awk -F'|' -v scale="$scale" -v what="$what" -v kind="$kind" -v wx="$wx" -v wy="$wy" -v ww="$ww" -v wh="$wh" '
        function off(a, b) { return a - b > 1 || b - a > 1 }
        NR == FNR { ox[$1 "|" $2] = $3; oy[$1 "|" $2] = $4; ow[$1 "|" $2] = $5; oh[$1 "|" $2] = $6; next }
        $1 == "frame" {
            frame = 1
            if (off($3, wx) || off($4, wy) || off($5, ww) || off($6, wh)) {
                printf "FAIL: %s: AT-SPI puts the window at %d,%d %dx%d, X at %d,%d %dx%d\n", what, $3, $4, $5, $6, wx, wy, ww, wh
                bad = 1
            }
            fx = $3; fy = $4; f1x = ox["frame|" $2]; f1y = oy["frame|" $2]
        }
        $1 != "frame" {
            key = $1 "|" $2
            if (!(key in ox)) { printf "FAIL: %s: %s is not there at 1x\n", what, key; bad = 1; next }
            x = ox[key] - f1x; y = oy[key] - f1y
            if (kind == "box") {
                # Qt lays a box out anew at each scale, its text by the
                # fonts at that size: its button lies in the box as X has
                # it, about twice as large at 2x.
                if ($3 < wx - 1 || $4 < wy - 1 || $3 + $5 > wx + ww + 1 || $4 + $6 > wy + wh + 1 ||
                    $5 < 0.9 * ow[key] * scale || $5 > 1.1 * ow[key] * scale ||
                    $6 < 0.9 * oh[key] * scale || $6 > 1.1 * oh[key] * scale) {
                    printf "FAIL: %s: %s at %d,%d %dx%d, the box at %d,%d %dx%d, at 1x %dx%d\n", what, key, $3, $4, $5, $6, wx, wy, ww, wh, ow[key], oh[key]
                    bad = 1
                }
            } else if (off($3 - fx, x * scale) || off($4 - fy, y * scale) || off($5, ow[key] * scale) || off($6, oh[key] * scale)) {
                printf "FAIL: %s: %s at %d,%d %dx%d in the window, at 1x %d,%d %dx%d\n", what, key, $3 - fx, $4 - fy, $5, $6, x, y, ow[key], oh[key]
                bad = 1
            }
            seen[$1]++
        }
        END {
            if (!frame) { printf "FAIL: %s: no frame\n", what; bad = 1 }
            if (kind == "window" && (seen["button"] < 4 || seen["list"] < 2 || seen["item"] < 9 || seen["charge"] < 1 || seen["caption"] < 3 || seen["group"] < 1) ||
                kind == "box" && seen["button"] < 1) {
                printf "FAIL: %s: not every control was measured\n", what; bad = 1
            }
            exit bad
        }' "$one.atspi" "$run.atspi"
}

# Every run against the one at 1x, the window and the box.
check_run() {
    local run=$1 scale=$2 what=$3
    check "$work/1x.window" "$work/$run.window" "$scale" "$what" window &&
        check "$work/1x.box" "$work/$run.box" "$scale" "$what, the box" box
}

measure "$work/1x"
# At 1x the extents are the window's X geometry: the measure itself holds.
check_run 1x 1 "at 1x" || fail "the extents at 1x are not the drawn ones"
measure "$work/scaled" QT_SCALE_FACTOR=2
check_run scaled 2 "QT_SCALE_FACTOR=2" || fail "the extents at QT_SCALE_FACTOR=2 are not in screen pixels"
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192"
measure "$work/xft"
check_run xft 2 "Xft.dpi 192" || fail "the extents at Xft.dpi 192 are not in screen pixels"
echo "e2e screen pixels: OK"
