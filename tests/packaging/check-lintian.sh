#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# lintian finds no error or warning in the package. Informational tags are
# shown, not failed: hardening-no-fortify-functions, for one, comes whenever
# the compiler could not see a buffer's size, as with std::string's copies.
#   check-lintian.sh DEB
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
. "$here/common.sh"
deb=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# lintian keeps nothing between runs; HOME and TMPDIR keep it inside this check.
mkdir -p "$tmp/home"
HOME=$tmp/home TMPDIR=$tmp lintian --display-info "$deb" >"$tmp/report" 2>"$tmp/errors"
status=$?
grep -E '^[EW]: ' "$tmp/report" >"$tmp/tags"
grep -E '^I: ' "$tmp/report" || true
[ "$status" -eq 0 ] && [ ! -s "$tmp/tags" ] || fail "lintian (exit $status) reports:
$(cat "$tmp/report" "$tmp/errors")"

finish
