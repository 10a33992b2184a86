#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# build-googletest.sh: prints the folder of GoogleTest for 64-bit Windows,
# built from Debian's source of the machine's own version when the cache
# (as build-qt.sh) has none yet.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=cmake/windows/cached-build.sh
. "$here/cached-build.sh"
version=$(dpkg-query -W -f='${source:Version}' libgtest-dev)
# Static, so that each test program carries it and needs no DLL beside it.
options="-DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -Dgtest_force_shared_crt=ON"

build() {
    # shellcheck disable=SC2086
    if ! cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$3" $options >"$2.log" 2>&1 ||
        ! cmake --build "$2" >>"$2.log" 2>&1; then
        tail -n 60 "$2.log" >&2
        exit 1
    fi
    cmake --install "$2" >/dev/null
}
cached_build googletest googletest "$version" "$options" build
