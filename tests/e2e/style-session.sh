#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The built program under a desktop's style, as its users start it: on a
# private X server and AT-SPI stack, read by style-check.py through AT-SPI
# extents and a picture of the screen.
#   style-session.sh PROGRAM CASE SCALE
# CASE is a style name for QT_STYLE_OVERRIDE (adwaita, adwaita-dark, ...), or
# plasma-light / plasma-dark: KDE's platform theme with a kdeglobals of the
# test's own naming Breeze, Noto Sans 10 and a light or a dark colour scheme.
# Exits 77 (skipped) where the style or the platform theme is not installed.
set -euo pipefail
program=$1
case_name=$2
scale=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() {
    echo "SKIP: $*"
    exit 77
}

plugins=$(find /usr/lib -maxdepth 4 -type d -path '*/qt6/plugins' 2>/dev/null | head -n 1)
has_plugin() { compgen -G "$plugins/$1" >/dev/null; }
case $case_name in
plasma-*)
    has_plugin 'styles/breeze*.so' || skip "Qt 6's Breeze style is not installed here (kde-style-breeze)"
    has_plugin 'platformthemes/KDEPlasmaPlatformTheme*.so' ||
        skip "KDE's platform theme is not installed here (plasma-integration)"
    ;;
breeze) has_plugin 'styles/breeze*.so' || skip "Qt 6's Breeze style is not installed here (kde-style-breeze)" ;;
adwaita*) has_plugin 'styles/adwaita*.so' || skip "the Adwaita style is not installed here (adwaita-qt6)" ;;
esac

# shellcheck source=tests/e2e/e2e-session.sh
. "$here/e2e-session.sh"
# shellcheck source=tests/support/atspi-session.sh
. "$here/../support/atspi-session.sh"
# shellcheck source=tests/support/private-fonts.sh
. "$here/../support/private-fonts.sh"
trap 'x_stop; atspi_stop; e2e_cleanup' EXIT

python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "$python cannot import pyatspi (python3-pyatspi)"

# Liberation, which the window asks for, and Noto, which Plasma's settings name.
fonts_private "$work/fonts" noto
sed -i "s|<dir>|<dir>/usr/share/fonts/truetype/liberation</dir>\n  <dir>|" "$work/fonts/fonts.conf"

x_start "$work"
atspi_start "$work/atspi"
export CUPS_SERVER="$work/no-cups.sock"
unset QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME

# A Plasma session's settings, in this test's own configuration folder.
kdeglobals() {
    local window=$1 view=$2 text=$3 button=$4 selection=$5
    cat >"$XDG_CONFIG_HOME/kdeglobals" <<EOF
[General]
font=Noto Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1
fixed=Noto Sans Mono,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1
smallestReadableFont=Noto Sans,8,-1,5,400,0,0,0,0,0,0,0,0,0,0,1

[KDE]
widgetStyle=Breeze

[Colors:Window]
BackgroundNormal=$window
ForegroundNormal=$text

[Colors:View]
BackgroundNormal=$view
ForegroundNormal=$text

[Colors:Button]
BackgroundNormal=$button
ForegroundNormal=$text

[Colors:Selection]
BackgroundNormal=$selection
ForegroundNormal=255,255,255
EOF
}

mkdir -p "$XDG_CONFIG_HOME"
case $case_name in
plasma-light)
    kdeglobals 239,240,241 255,255,255 35,38,39 252,252,252 61,174,233
    export QT_QPA_PLATFORMTHEME=kde
    ;;
plasma-dark)
    kdeglobals 32,35,38 20,22,24 252,252,252 41,44,48 61,174,233
    export QT_QPA_PLATFORMTHEME=kde
    ;;
*) export QT_STYLE_OVERRIDE=$case_name ;;
esac

X_APP_STDERR=$log
LC_ALL=en_US.UTF-8 QT_FONT_DPI=96 QT_SCALE_FACTOR=$scale QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 x_launch "$program"

read -r window_width window_height < <(xwininfo -id "$X_APP_WINDOW" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
STYLE_CASE=$case_name STYLE_SCALE=$scale STYLE_WINDOW_SIZE="${window_width}x$window_height" STYLE_SHOT=$work/screen \
    timeout 90 "$python" "$here/style-check.py" || fail "the window under $case_name at ${scale}x (above)"
echo "e2e style $case_name at ${scale}x: OK"
