#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: the built program, started from a folder that holds libraries
# of the same names as the ones it loads, takes the system's own. The planted
# libcups.so.2 is a stand-in of this test's making that leaves a mark when it
# is loaded; the planted libQt6Widgets.so.6 is a copy, told apart by its path.
# A first run that points the loader at the folder on purpose shows that a
# library taken from there would be seen.
#   planted-library.sh PROGRAM MODULE CXX
set -euo pipefail
program=$(realpath "$1") module=$(realpath "$2") cxx=$3
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

plant=$work/plant
marker=$work/stand-in-ran
mkdir -p "$plant" "$work/elsewhere"

# Where the loader finds them without any help, asked from an empty folder.
system_lib() { (cd "$work/elsewhere" && ldd "$2") | awk -v lib="$1" '$1 == lib { print $3 }'; }
real_cups=$(system_lib libcups.so.2 "$module")
real_widgets=$(system_lib libQt6Widgets.so.6 "$program")
if [ ! -f "$real_cups" ] || [ ! -f "$real_widgets" ]; then
    fail "libcups.so.2 or libQt6Widgets.so.6 not found through ldd"
fi

# The stand-in defines every libcups function the module calls, so that the
# module loads with it as it would with the real one.
nm -D --defined-only "$real_cups" | awk '{ sub(/@.*/, "", $3); print $3 }' | sort -u >"$work/cups-defines"
nm -D --undefined-only "$module" | awk '{ sub(/@.*/, "", $2); print $2 }' | sort -u >"$work/module-needs"
comm -12 "$work/cups-defines" "$work/module-needs" >"$work/stubs"
[ -s "$work/stubs" ] || fail "the module calls no libcups function that nm could see"
{
    echo '#include <fcntl.h>'
    echo '#include <unistd.h>'
    echo "__attribute__((constructor)) static void planted() { close(open(\"$marker\", O_WRONLY | O_CREAT, 0600)); }"
    sed 's/.*/extern "C" void &() {}/' "$work/stubs"
} >"$work/stand-in.cpp"
"$cxx" -fPIC -shared -Wl,-soname,libcups.so.2 -o "$plant/libcups.so.2" "$work/stand-in.cpp" ||
    fail "could not build the stand-in libcups.so.2"
cp "$real_widgets" "$plant/libQt6Widgets.so.6"

x_start "$work"
X_APP_STDERR=$log

# Started, and its printer module (with libcups) loaded after a lookup.
_cups_mapped() { grep -q '/libcups\.so\.2$' "/proc/$X_APP_PID/maps"; }
run() {
    x_launch "$@" || fail "the window did not appear"
    x_key Tab Tab Tab Tab Down Tab Down Return
    wait_until 10 _cups_mapped || fail "the printer module and libcups were not loaded after a lookup"
    # cat, not cp: a copy keeps the mode 0444 of maps, and the second could not overwrite it.
    cat "/proc/$X_APP_PID/maps" >"$work/maps"
    x_stop_program
}
x_stop_program() {
    kill "$X_APP_PID" 2>/dev/null || true
    wait "$X_APP_PID" 2>/dev/null || true
    X_APP_PID=""
}

# The folder on the loader's path on purpose: both planted libraries are seen.
run env LD_LIBRARY_PATH="$plant" "$program"
if ! grep -qF "$plant/libQt6Widgets.so.6" "$work/maps" || ! grep -qF "$plant/libcups.so.2" "$work/maps" ||
    [ ! -e "$marker" ]; then
    fail "with LD_LIBRARY_PATH set to the folder the planted libraries were not loaded, so this test could not see them"
fi
rm -f "$marker"

# Started from inside the folder, as `make run` and the tests start it.
cd "$plant"
run "$program"
cd /
if grep -F "$plant/" "$work/maps" >"$work/planted-maps"; then
    fail "started from the folder, the program loaded: $(awk '{ print $6 }' "$work/planted-maps" | sort -u | tr '\n' ' ')"
fi
[ ! -e "$marker" ] || fail "the planted libcups.so.2 ran its code inside the program"
grep -qF "$(realpath "$real_widgets")" "$work/maps" || grep -qF "$real_widgets" "$work/maps" ||
    fail "the system's libQt6Widgets.so.6 is not the one loaded"
echo "e2e planted library: OK"
