#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# build-googletest.sh: prints the folder of GoogleTest for 64-bit Windows,
# built from Debian's source of the machine's own version when the cache
# ($QUILLMOOR_WINDOWS_CACHE, as build-qt.sh) has none yet.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cache=${QUILLMOOR_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmoor/windows}
version=$(dpkg-query -W -f='${source:Version}' libgtest-dev)
# Static, so that each test program carries it and needs no DLL beside it.
options="-DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -Dgtest_force_shared_crt=ON"
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
key=$(printf '%s\n' "$options" "$compiler" "$(cat "$here/mingw-w64.cmake")" | sha256sum | cut -c1-12)
prefix="$cache/googletest-$version-$key"

if [ ! -f "$prefix/.complete" ]; then
    mkdir -p "$cache"
    exec 9>"$cache/.googletest.lock"
    flock 9
    if [ ! -f "$prefix/.complete" ]; then
        work=$(mktemp -d "$cache/.googletest-build.XXXXXX")
        trap 'rm -rf "$work"' EXIT
        sh "$here/debian-source.sh" googletest "$version" "$work/src"
        # shellcheck disable=SC2086
        cmake -S "$work/src/googletest-$version" -B "$work/build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
            -DCMAKE_INSTALL_PREFIX="$work/prefix" $options >"$work/build.log" 2>&1 &&
            cmake --build "$work/build" >>"$work/build.log" 2>&1 ||
            { tail -n 60 "$work/build.log" >&2; exit 1; }
        cmake --install "$work/build" >/dev/null
        touch "$work/prefix/.complete"
        rm -rf "$prefix"
        mv "$work/prefix" "$prefix"
    fi
fi
echo "$prefix"
