#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# configure.sh PRESET: configures a Windows preset against Qt and GoogleTest
# for Windows, building them first where the cache has none.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
preset=${1:-windows}
googletest=$(sh "$here/build-googletest.sh")
prefixes=$googletest
# The core alone needs no Qt.
case $preset in
*-core) ;;
*) prefixes="$(sh "$here/build-qt.sh");$prefixes" ;;
esac
cmake --preset "$preset" -DCMAKE_PREFIX_PATH="$prefixes"
