#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The manual page and the changelog as Debian wants them: gzipped at the
# highest level without a name or time stamp, the page renders without a
# warning and tells what a user needs, the changelog is of this version.
#   check-docs.sh SHARE_DIR PACKAGE PROGRAM_NAME VERSION
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
. "$here/common.sh"
share=$1 package=$2 program=$3 version=$4
page=$share/man/man1/$program.1.gz
changelog=$share/doc/$package/changelog.gz
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Byte 3 holds the flags (8: a file name follows), 4-7 the time, 8 is 2 after -9.
check_gzip() {
    local file=$1 header
    gzip -t "$file" 2>/dev/null || { fail "$file is not gzip data"; return; }
    header=$(od -An -tx1 -N9 "$file" | tr -d ' \n')
    (((0x${header:6:2} & 8) == 0)) || fail "$file carries a file name (gzip -n)"
    [ "${header:8:8}" = 00000000 ] || fail "$file carries a time stamp (gzip -n)"
    [ "${header:16:2}" = 02 ] || fail "$file is not compressed at level 9"
}

# The rendered text of one section, by its heading.
section() {
    awk -v want="$1" '/^[^ ]/ { inside = ($0 == want); next } inside' "$tmp/page.txt"
}

for file in "$page" "$changelog"; do
    if [ -f "$file" ]; then check_gzip "$file"; else fail "$file is missing"; fi
done

if [ -f "$page" ]; then
    LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" >/dev/null 2>"$tmp/warnings"
    status=$?
    [ "$status" -eq 0 ] && [ ! -s "$tmp/warnings" ] || fail "man warns about $page (exit $status):
$(cat "$tmp/warnings")"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx >"$tmp/page.txt"
    section NAME | grep -q "^ *$program - ." || fail "NAME does not start with '$program - '"
    [ "$(section SYNOPSIS | tr -d ' ')" = "$program" ] || fail "SYNOPSIS is not the bare program name:
$(section SYNOPSIS)"
    section OPTIONS | grep -qi 'no options' || fail "OPTIONS does not say the program takes none"
    for variable in LC_ALL LC_MONETARY LANG CUPS_SERVER; do
        section ENVIRONMENT | grep -qw "$variable" || fail "ENVIRONMENT does not name $variable"
    done
fi

if [ -f "$changelog" ]; then
    gzip -dc "$changelog" >"$tmp/changelog"
    for field in Source:"$package" Version:"$version"; do
        value=$(dpkg-parsechangelog -l "$tmp/changelog" -S "${field%%:*}" 2>>"$tmp/parse")
        [ "$value" = "${field#*:}" ] || fail "the changelog's ${field%%:*} is '$value', not '${field#*:}'"
    done
    [ ! -s "$tmp/parse" ] || fail "dpkg-parsechangelog warns: $(sort -u "$tmp/parse")"
fi

finish
