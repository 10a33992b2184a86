#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# No binary makes the loader search a folder it needs nothing from. An empty
# entry in RPATH or RUNPATH is the current folder and a relative one is taken
# from it, so a library planted there would run inside the program; an entry
# the binary needs no library from only widens what can be planted.
#   check-runpath.sh PATH...                    every ELF file under each PATH
#   check-runpath.sh --install CMAKE BUILD_DIR  the build tree, then what
#                                               `cmake --install` puts in place
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
. "$here/common.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

ldconfig=$(command -v ldconfig || echo /sbin/ldconfig)
# soname -> its real path, for what the loader finds without any RUNPATH.
"$ldconfig" -p 2>/dev/null | sed -n 's/^[[:space:]]*\([^ ]*\) (.*) => \(.*\)$/\1 \2/p' |
    while read -r soname path; do echo "$soname $(realpath -e "$path" 2>/dev/null)"; done >"$tmp/system"

# Whether an entry earns its place: a library the binary needs is there, and
# the loader would not find that same file without the entry.
needed_from() {
    local dir=$1 lib real
    shift
    for lib in "$@"; do
        real=$(realpath -e "$dir/$lib" 2>/dev/null) || continue
        grep -qxF "$lib $real" "$tmp/system" || return 0
    done
    return 1
}

check_file() {
    local file=$1 name origin tag rest entry dir empty
    local -a needed
    name=${file#"$root"/}
    origin=$(dirname "$(realpath "$file")")
    LC_ALL=C readelf -dW "$file" >"$tmp/dynamic" 2>/dev/null || return 0
    mapfile -t needed < <(sed -n 's/.*(NEEDED) *Shared library: \[\(.*\)\]$/\1/p' "$tmp/dynamic")
    while read -r tag rest; do
        # A trailing ':' so that an empty last entry is split off too.
        rest=$rest:
        empty=0
        while [ -n "$rest" ]; do
            entry=${rest%%:*}
            rest=${rest#*:}
            # shellcheck disable=SC2016 # $ORIGIN is the loader's, not the shell's
            case $entry in
            '') empty=$((empty + 1)); continue ;;
            '$ORIGIN'*) dir=$origin${entry#'$ORIGIN'} ;;
            '${ORIGIN}'*) dir=$origin${entry#'${ORIGIN}'} ;;
            /*) dir=$entry ;;
            *) fail "$name: $tag entry '$entry' is relative to the current folder"; continue ;;
            esac
            needed_from "$dir" "${needed[@]}" || fail "$name: $tag entry '$entry' gives no library it needs"
        done
        [ "$empty" -eq 0 ] || fail "$name: $tag has $empty empty entries, each the current folder"
    done < <(sed -n 's/.*(\(RPATH\|RUNPATH\)) *Library r[a-z]*path: \[\(.*\)\]$/\1 \2/p' "$tmp/dynamic")
}

# Every ELF program and shared object under PATH; says how many it read.
check_tree() {
    local root=$1 count=0 file
    while IFS= read -r -d '' file; do
        [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue
        count=$((count + 1))
        check_file "$file"
    done < <(find "$root" -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) -print0)
    echo "$root: $count binaries read"
    [ "$count" -gt 0 ] || fail "$root holds no binary to check"
}

if [ "${1:-}" = --install ]; then
    cmake=$2 build=$3
    check_tree "$build"
    if DESTDIR="$tmp/dest" "$cmake" --install "$build" --prefix /usr >"$tmp/log" 2>&1; then
        check_tree "$tmp/dest"
    else
        fail "cmake --install failed: $(cat "$tmp/log")"
    fi
else
    for path in "$@"; do check_tree "$path"; done
fi
finish
