#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# `cmake --install` honours the prefix and DESTDIR, installs exactly the listed
# files, and the installed tree validates as a whole.
#   check-install.sh CMAKE BUILD_DIR EXPECTED_FILES PROGRAM_NAME VERSION
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
. "$here/common.sh"
cmake=$1 build=$2 expected=$3 program=$4 version=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

prefix=/opt/quillmoor-test
if ! DESTDIR="$tmp/dest" "$cmake" --install "$build" --prefix "$prefix" >"$tmp/log" 2>&1; then
    cat "$tmp/log" >&2
    echo "FAIL: cmake --install failed" >&2
    exit 1
fi
# A path outside the prefix keeps its DESTDIR-relative form and shows in the diff.
(cd "$tmp/dest" && find . -type f -o -type l) | sed "s|^\./${prefix#/}/||; s|^\./|/|" | sort >"$tmp/installed"
sort "$expected" >"$tmp/expected"
diff -u "$tmp/expected" "$tmp/installed" >"$tmp/diff" || fail "installed files differ from $expected:
$(cat "$tmp/diff")"

root=$tmp/dest$prefix
[ -x "$root/bin/$program" ] || fail "bin/$program is not executable"
case $(file -b "$root/bin/$program") in ELF*) ;; *) fail "bin/$program is not an ELF program" ;; esac

bash "$here/check-docs.sh" "$root/share" quillmoor-shipping-rates "$program" "$version" >"$tmp/docs.log" 2>&1 ||
    fail "documentation: $(cat "$tmp/docs.log")"

appstreamcli validate-tree --no-net --pedantic --explain "$tmp/dest$prefix" >"$tmp/report" 2>&1
status=$?
issues=$(appstream_issues "$tmp/report")
[ "$status" -eq 0 ] && [ -z "$issues" ] || fail "appstreamcli validate-tree (exit $status):
$(cat "$tmp/report")"

finish
