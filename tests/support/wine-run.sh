#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Runs a Windows program under wine64 in a Wine prefix of its own, made in
# TMPDIR for this run and removed after: two runs sharing a prefix spoil
# each other, and ending the prefix's server ends every program in it.
#   wine-run.sh PROGRAM.exe [ARG...]
# The MinGW runtime's DLLs are found beside the cross-compiler; folders in
# QUILLMOOR_WINE_DLL_PATH (':' between them) are searched as well. Without
# a DISPLAY of the caller's own (a private Xvfb) no display is used at all.
set -u
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/wine-prefix.XXXXXX") || exit 1
export WINEPREFIX="$prefix" WINEARCH=win64
# No Mono or Gecko download offer, and none of Wine's own chatter in the log.
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=${WINEDEBUG:--all}
cleanup() {
    "$wineserver" -k 2>/dev/null
    "$wineserver" -w 2>/dev/null
    rm -rf "$prefix"
}
trap cleanup EXIT
[ -n "${QUILLMOOR_PRIVATE_DISPLAY:-}" ] || unset DISPLAY WAYLAND_DISPLAY

# Wine's search path takes Windows paths; the whole Unix tree is drive Z:.
dirs=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
dirs="$dirs:$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")"
dirs="$dirs${QUILLMOOR_WINE_DLL_PATH:+:$QUILLMOOR_WINE_DLL_PATH}"
winepath=""
IFS=: read -r -a parts <<<"$dirs"
for dir in "${parts[@]}"; do
    dir=$(realpath -m "$dir")
    winepath="$winepath${winepath:+;}Z:${dir//\//\\}"
done
export WINEPATH="$winepath"

# The prefix is made on first use; made apart, so that the program's own
# output is not mixed with the making's.
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w
# In the background, so that a signal to this script ends the prefix's
# programs at once rather than once the program has ended by itself.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
"$wine" "$@" &
status=0
wait $! || status=$?
exit "$status"
