#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Builds the Debian package from a configured and built tree and prints its path.
#   packaging/build-deb.sh BUILD_DIR [OUTPUT_DIR]    OUTPUT_DIR defaults to BUILD_DIR
set -euo pipefail
build=${1:?usage: packaging/build-deb.sh BUILD_DIR [OUTPUT_DIR]}
out=${2:-$build}
build=$(cd "$build" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

[ -f "$build/CPackConfig.cmake" ] || {
    echo "$build is not a configured build tree (no CPackConfig.cmake)" >&2
    exit 1
}
# Without it CPack would leave the shared-library dependencies out silently.
command -v dpkg-shlibdeps >/dev/null || { echo "dpkg-shlibdeps is missing (install dpkg-dev)" >&2; exit 1; }

log=$out/cpack.log
if ! (cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out") >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
# The one line that names the package written.
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$log")
[ -n "$deb" ] && [ -f "$deb" ] || { cat "$log" >&2; echo "CPack named no .deb" >&2; exit 1; }
echo "$deb"
