#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The program and the printer module are built hardened and shipped lean:
# full RELRO (relro and bind-now), a position-independent program, stripped,
# and without the .comment and .note sections.
#   check-elf.sh PROGRAM MODULE
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
. "$here/common.sh"
program=$1 module=$2

check_lean_and_bound() {
    local file=$1 name
    name=$(basename "$file")
    LC_ALL=C readelf -lW "$file" | grep -q '^ *GNU_RELRO ' || fail "$name has no RELRO segment"
    LC_ALL=C readelf -dW "$file" | grep -Eq '\((FLAGS|FLAGS_1)\) .*\b(BIND_NOW|NOW)\b' ||
        fail "$name is not linked with -z now"
    LC_ALL=C readelf -SW "$file" >"$tmp/sections"
    ! grep -q ' \.symtab ' "$tmp/sections" || fail "$name is not stripped"
    ! grep -Eq ' \.(comment|note) ' "$tmp/sections" || fail "$name keeps a .comment or .note section"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for file in "$program" "$module"; do
    case $(LC_ALL=C file -b "$file") in
    ELF*) check_lean_and_bound "$file" ;;
    *) fail "$file is not an ELF file" ;;
    esac
done
LC_ALL=C readelf -dW "$program" | grep -q '(FLAGS_1) .*\bPIE\b' || fail "$(basename "$program") is not position-independent"

finish
