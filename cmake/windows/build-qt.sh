#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# build-qt.sh: prints the folder of Qt for 64-bit Windows, building it first
# when the cache has none for this Qt version and these options.
# The cache is $QUILLMOOR_WINDOWS_CACHE, by default ~/.cache/quillmoor/windows.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=cmake/windows/cached-build.sh
. "$here/cached-build.sh"
# The host tools (moc, rcc, uic) are the machine's Qt: the same version is built.
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)

# What the program uses and no more. The +dfsg source strips wintab.h, so no
# tablet events; bundled third-party code, so nothing is looked for on the host.
options="-DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
-DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
-DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
-DFEATURE_tabletevent=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF
-DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
-DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release"

# $prefix is set by cached_build.
# shellcheck disable=SC2154
build() {
    echo "Building Qt $version for Windows into $prefix (once; a few minutes)" >&2
    # shellcheck disable=SC2086
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
        -DCMAKE_INSTALL_PREFIX="$3" $options >"$2.configure.log" 2>&1 ||
        { tail -n 60 "$2.configure.log" >&2; exit 1; }
    if ! cmake --build "$2" >"$2.log" 2>&1; then
        cp "$2.log" "$prefix.log"
        grep -A3 -e '^FAILED:' -e ' error:' "$2.log" | head -n 60 >&2
        echo "The whole log: $prefix.log" >&2
        exit 1
    fi
    cmake --install "$2" >/dev/null
}
cached_build qt qt6-base "$version" "$options" build
