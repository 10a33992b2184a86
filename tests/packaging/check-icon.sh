#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The scalable icon is a square SVG and the committed 48x48 PNG is a current
# rendering of it.
#   check-icon.sh ICON.svg ICON.png
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
. "$here/common.sh"
svg=$1 png=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if xmllint --noout "$svg"; then
    [ "$(xmllint --xpath 'local-name(/*)' "$svg")" = svg ] || fail "root element is not svg"
    width=$(xmllint --xpath 'string(/*/@width)' "$svg")
    height=$(xmllint --xpath 'string(/*/@height)' "$svg")
    [ -n "$width" ] && [ "$width" = "$height" ] || fail "the SVG is not square ($width x $height)"
    [ -n "$(xmllint --xpath 'string(/*/@viewBox)' "$svg")" ] || fail "the SVG has no viewBox"
else
    fail "$svg is not well-formed XML"
fi

size=$(identify -format '%m %wx%h' "$png" 2>&1)
[ "$size" = "PNG 48x48" ] || fail "$png is '$size', want a 48x48 PNG"
corner=$(convert "$png" -format '%[fx:p{0,0}.a]' info: 2>&1)
[ "$corner" = 0 ] || fail "the PNG's corner is not transparent (alpha $corner)"

# Edit the SVG, then: rsvg-convert -w 48 -h 48 ICON.svg -o ICON.png
if rsvg-convert -w 48 -h 48 "$svg" -o "$tmp/fresh.png"; then
    rmse=$(compare -metric RMSE "$png" "$tmp/fresh.png" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p')
    awk -v e="${rmse:-1}" 'BEGIN { exit !(e < 0.01) }' ||
        fail "the PNG differs from a fresh rendering of the SVG (RMSE ${rmse:-?})"
else
    fail "rsvg-convert could not render $svg"
fi

finish
