#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The desktop entry, metainfo and icon checks pass on the real files and fail
# on copies with one fault each, so a check that cannot fail is caught.
#   checks-selftest.sh SOURCE_DIR DESKTOP_FILE METAINFO_FILE APP_ID PROGRAM_NAME VERSION
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$1 desktop=$2 metainfo=$3 id=$4 program=$5 version=$6
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
n=0

# A fresh copy of the real files in its own folder; prints the folder.
fresh() {
    n=$((n + 1))
    local d=$tmp/$n
    mkdir -p "$d"
    cp "$desktop" "$metainfo" "$src/packaging/icon.svg" "$src/packaging/icon-48.png" "$d/"
    echo "$d"
}

run_checks() {
    local d=$1
    bash "$here/check-desktop-entry.sh" "$d/$id.desktop" "$id" "$program" &&
        bash "$here/check-metainfo.sh" "$d/$id.metainfo.xml" "$d/$id.desktop" "$id" "$program" "$version" &&
        bash "$here/check-icon.sh" "$d/icon.svg" "$d/icon-48.png"
}

# expect_fault WHAT FILE SED-SCRIPT: the checks must fail once FILE is edited.
expect_fault() {
    local what=$1 file=$2 script=$3 d
    d=$(fresh)
    cp "$d/$file" "$d/unedited"
    sed -i "$script" "$d/$file"
    if cmp -s "$d/$file" "$d/unedited"; then
        echo "FAIL: the edit for '$what' changed nothing" >&2
        failures=$((failures + 1))
    elif run_checks "$d" >"$d/log" 2>&1; then
        echo "FAIL: the checks passed despite: $what" >&2
        failures=$((failures + 1))
    else
        echo "caught: $what ($(grep -m 1 -E 'FAIL|error' "$d/log"))"
    fi
}

d=$(fresh)
if ! run_checks "$d" >"$d/log" 2>&1; then
    cat "$d/log" >&2
    echo "FAIL: the checks fail on the real files" >&2
    exit 1
fi

expect_fault "an unregistered category" "$id.desktop" 's/^Categories=Office;/Categories=Offize;/'
expect_fault "a second main category" "$id.desktop" 's/^Categories=/Categories=Utility;/'
expect_fault "no Qt category" "$id.desktop" 's/Qt;//'
expect_fault "a field code in Exec" "$id.desktop" 's/^Exec=.*/& %U/'
expect_fault "an icon of another name" "$id.desktop" 's/^Icon=.*/Icon=quillmoor/'
expect_fault "no StartupWMClass" "$id.desktop" '/^StartupWMClass=/d'
expect_fault "a terminal program" "$id.desktop" 's/^Terminal=false/Terminal=true/'
expect_fault "a window class other than the program's" "$id.desktop" 's/^StartupWMClass=.*/StartupWMClass=Quillmoor/'
expect_fault "no launchable" "$id.metainfo.xml" '/<launchable /d'
expect_fault "a launchable of another name" "$id.metainfo.xml" 's|\(<launchable [^>]*>\)[^<]*|\1quillmoor.desktop|'
expect_fault "no release for the project version" "$id.metainfo.xml" "s/release version=\"$version\"/release version=\"0.9.0\"/"
expect_fault "a screenshot without a caption" "$id.metainfo.xml" '/<caption>/d'
expect_fault "a name unlike the desktop entry's" "$id.metainfo.xml" 's|<name>[^<]*</name>|<name>Shipping Rates</name>|'
expect_fault "no developer" "$id.metainfo.xml" '/<developer /,/<\/developer>/d'
expect_fault "the deprecated developer_name" "$id.metainfo.xml" 's|<developer |<developer_name>Quillmoor</developer_name>\n  &|'
expect_fault "an unknown element" "$id.metainfo.xml" 's|<content_rating |<developer_url>https://quillmoor.example/</developer_url>\n  &|'
expect_fault "no content rating" "$id.metainfo.xml" '/<content_rating/d'
expect_fault "broken XML" "$id.metainfo.xml" 's|</description>||'
expect_fault "an SVG edited after the PNG was rendered" icon.svg 's/#d9432f/#2f6fd9/'
expect_fault "a non-square SVG" icon.svg 's/height="128"/height="96"/'

d=$(fresh)
convert "$d/icon-48.png" -resize 32x32 "$d/icon-48.png"
if run_checks "$d" >"$d/log" 2>&1; then
    echo "FAIL: the checks passed with a 32x32 PNG" >&2
    failures=$((failures + 1))
else
    echo "caught: a 32x32 PNG"
fi

[ "$failures" -eq 0 ] || { echo "$failures fault(s) went unnoticed" >&2; exit 1; }
echo "every fault was caught"
