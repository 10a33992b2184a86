#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The Windows files as a user's system loads them: each loaded at a random
# address anywhere in the 64-bit space (ASLR, high-entropy VA) with its data
# never executable (DEP); the program carries its icon and its version.
#   check-pe.sh VERSION PROGRAM.exe [DLL...]
set -euo pipefail
version=$1
program=$2
shift 2
status=0
for file in "$program" "$@"; do
    flags=$(x86_64-w64-mingw32-objdump -p "$file")
    for flag in DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
        grep -qw "$flag" <<<"$flags" || { echo "$file: no $flag" >&2; status=1; }
    done
done
# The version resource's texts are UTF-16.
texts=$(strings -el "$program")
for text in ProductVersion "$version" "Quillmoor Shipping Rates" quillmoor-shipping-rates.exe; do
    grep -qxF "$text" <<<"$texts" || { echo "$program: no \"$text\" in its version resource" >&2; status=1; }
done
# Icon groups (type 14) and versions (type 16) at the resource directory's top.
resources=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n '/The .rsrc Resource Directory/,$p')
grep -Eq '^[0-9a-f]+   Entry: ID: 0x00000e,' <<<"$resources" || { echo "$program: no icon" >&2; status=1; }
grep -Eq '^[0-9a-f]+   Entry: ID: 0x000010,' <<<"$resources" || { echo "$program: no version resource" >&2; status=1; }
[ "$status" -ne 0 ] || echo "checked: $program $*"
exit "$status"
