# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Sourced by build-qt.sh and build-googletest.sh, with $here their folder.
# cached_build NAME PACKAGE VERSION OPTIONS BUILD
# Prints the folder of NAME for 64-bit Windows in the cache
# ($QUILLMOOR_WINDOWS_CACHE, by default ~/.cache/quillmoor/windows), keyed by
# VERSION, OPTIONS, the compiler and the toolchain file. Where the cache has
# none, unpacks Debian's source of PACKAGE at VERSION and runs
# BUILD SOURCE BUILD_DIR PREFIX, which installs into PREFIX; $prefix is then
# the folder it will become, for its messages.
# shellcheck disable=SC2154 # $here is the caller's
cached_build() {
    name=$1 package=$2 version=$3 options=$4 build=$5
    cache=${QUILLMOOR_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmoor/windows}
    compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
    key=$(printf '%s\n' "$options" "$compiler" "$(cat "$here/mingw-w64.cmake")" | sha256sum | cut -c1-12)
    prefix="$cache/$name-$version-$key"
    if [ ! -f "$prefix/.complete" ]; then
        mkdir -p "$cache"
        # One build at a time per cache; a second caller waits and reuses it.
        exec 9>"$cache/.$name.lock"
        flock 9
        if [ ! -f "$prefix/.complete" ]; then
            work=$(mktemp -d "$cache/.$name-build.XXXXXX")
            trap 'rm -rf "$work"' EXIT
            sh "$here/debian-source.sh" "$package" "$version" "$work/src"
            "$build" "$work/src/$package-$version" "$work/build" "$work/prefix"
            touch "$work/prefix/.complete"
            rm -rf "$prefix"
            mv "$work/prefix" "$prefix"
        fi
    fi
    echo "$prefix"
}
