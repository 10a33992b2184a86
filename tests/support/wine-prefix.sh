# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A Wine prefix of one's own for Windows programs; source it.
#   wine_start DIR   makes a 64-bit prefix in DIR/prefix and exports WINEPREFIX
#                    and WINEPATH (the MinGW runtime's DLLs, and the folders in
#                    QUILLMOOR_WINE_DLL_PATH, ':' between them); sets WINE
#   wine_stop        ends every program of the prefix and waits for them
# Two runs sharing a prefix spoil each other, and ending a prefix's server
# ends every program in it: each test makes its own. Without a DISPLAY of
# the caller's own (QUILLMOOR_PRIVATE_DISPLAY set) no display is used.

_wine_bin=$(command -v wine64 || echo /usr/lib/wine/wine64)
_wine_server_bin=$(command -v wineserver || echo /usr/lib/wine/wineserver)
WINE=$_wine_bin
WINESERVER=$_wine_server_bin
_wine_prefix=""

wine_start() {
    _wine_prefix="$1/prefix"
    mkdir -p "$_wine_prefix"
    export WINEPREFIX="$_wine_prefix" WINEARCH=win64
    # No Mono or Gecko download offer, and none of Wine's own chatter in the log.
    export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=${WINEDEBUG:--all}
    [ -n "${QUILLMOOR_PRIVATE_DISPLAY:-}" ] || unset DISPLAY WAYLAND_DISPLAY
    # Wine's search path takes Windows paths; the whole Unix tree is drive Z:.
    local dirs winepath="" dir
    dirs=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
    dirs="$dirs:$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")"
    dirs="$dirs${QUILLMOOR_WINE_DLL_PATH:+:$QUILLMOOR_WINE_DLL_PATH}"
    local -a parts
    IFS=: read -r -a parts <<<"$dirs"
    for dir in "${parts[@]}"; do
        dir=$(realpath -m "$dir")
        winepath="$winepath${winepath:+;}Z:${dir//\//\\}"
    done
    export WINEPATH="$winepath"
    # Debian's Wine 10 frees the string getenv gave it for TMPDIR when it
    # picks the server's folder (debian/patches/fixes/temporary-directory.patch),
    # so every Wine program aborts where TMPDIR is set: Wine runs without it,
    # its server folder in /tmp under a random name kept in the prefix, and
    # wine_stop removes that folder.
    mkdir -p "$1/wine-bin"
    local tool
    for tool in wine64 wineserver; do
        local bin=$_wine_bin
        [ "$tool" = wine64 ] || bin=$_wine_server_bin
        printf '#!/bin/sh\nunset TMPDIR\nexec %s "$@"\n' "$bin" >"$1/wine-bin/$tool"
        chmod +x "$1/wine-bin/$tool"
    done
    WINE="$1/wine-bin/wine64" WINESERVER="$1/wine-bin/wineserver"
    # Made apart, so that a program's own output is not mixed with the making's.
    "$WINE" wineboot --init >/dev/null 2>&1
    "$WINESERVER" -w
}

wine_stop() {
    [ -n "$_wine_prefix" ] || return 0
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    # The name is written with no newline at its end.
    local server_dir
    server_dir=$(cat "$_wine_prefix/wineserver" 2>/dev/null || true)
    case $server_dir in wine-??????) rm -rf "/tmp/$server_dir" ;; esac
}

# A Unix path as the prefix's programs name it.
wine_path() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }

# A Qt Test program's status under Wine, given its logs: once a process's
# threads are gone Wine's server gives it about half a second to leave and
# then kills it (server/process.c, process_sigkill); on a busy machine that
# comes after the last test, and the logs have the verdict.
#   wine_qtest_status STATUS LOG...   prints the status to take
wine_qtest_status() {
    local status=$1 log
    shift
    if [ "$status" -eq 137 ] && [ $# -gt 0 ]; then
        for log in "$@"; do
            if ! grep -q '^\*\{9\} Finished testing' "$log" || ! grep -q '^Totals: .*, 0 failed,' "$log"; then
                echo "$status"
                return
            fi
        done
        echo "the program was killed by Wine's server after its tests ended" >&2
        status=0
    fi
    echo "$status"
}
