#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# package.sh BUILD_DIR: from a Windows build, the self-contained folder (the
# program, its printer module, the Qt and MinGW runtime DLLs they need and
# Qt's Windows platform and style plugins), a portable .zip of it and the
# NSIS installer, all in BUILD_DIR/dist.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
name=quillmoor-shipping-rates
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
qt_dir=$(sed -n 's/^Qt6_DIR:PATH=//p' "$build/CMakeCache.txt")
qt=$(cd "$qt_dir/../../.." && pwd)
triplet=x86_64-w64-mingw32
mingw_dirs=("$(dirname "$($triplet-g++-posix -print-file-name=libstdc++-6.dll)")"
    "$(dirname "$($triplet-g++-posix -print-file-name=libwinpthread-1.dll)")")

dist="$build/dist"
folder="$dist/QuillmoorShippingRates"
rm -rf "$dist"
mkdir -p "$folder/platforms" "$folder/styles"
cp "$build/$name.exe" "$build/quillmoor-printer.dll" "$folder/"
# The platform and the native style; the icon is PNG, which Qt reads itself.
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
# Qt 6.7 and later carry the native style (windowsvista, and windows11 on
# Windows 11) in a plugin of another name.
style=""
for plugin in qwindowsvistastyle.dll qmodernwindowsstyle.dll; do
    [ -f "$qt/plugins/styles/$plugin" ] && style=$plugin
done
[ -n "$style" ] || { echo "package.sh: no native style plugin in $qt/plugins/styles" >&2; exit 1; }
cp "$qt/plugins/styles/$style" "$folder/styles/"
cp "$source_dir/LICENSE" "$folder/LICENSE.txt"

# Every DLL these import that is Qt's or MinGW's, and theirs in turn; the
# rest are Windows' own.
find_dll() {
    local dir
    for dir in "$qt/bin" "${mingw_dirs[@]}"; do
        [ -f "$dir/$1" ] && { echo "$dir/$1"; return 0; }
    done
    return 1
}
pending=("$folder/$name.exe" "$folder/quillmoor-printer.dll" "$folder/platforms/qwindows.dll"
    "$folder/styles/$style")
while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
        [ -e "$folder/$dll" ] && continue
        found=$(find_dll "$dll") || continue
        cp "$found" "$folder/$dll"
        pending+=("$folder/$dll")
    done < <($triplet-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done

# Without their symbols: the runtime's DLLs carry tens of megabytes of them.
find "$folder" \( -name '*.dll' -o -name '*.exe' \) -exec $triplet-strip --strip-unneeded {} +

# The portable folder as a .zip, and the installer with the same files.
(cd "$dist" && zip -q -r -X "$name-$version-windows-x64.zip" QuillmoorShippingRates)
files="$dist/files.nsh"
removals="$dist/removals.nsh"
: >"$files"
: >"$removals"
(cd "$folder" && find . -type d | sort) | while read -r dir; do
    dir=${dir#./}
    [ "$dir" = . ] && continue
    echo "CreateDirectory \"\$INSTDIR\\${dir//\//\\}\"" >>"$files"
done
(cd "$folder" && find . -type f | sort) | while read -r file; do
    file=${file#./}
    win=${file//\//\\}
    echo "File \"/oname=$win\" \"$folder/$file\"" >>"$files"
    echo "Delete \"\$INSTDIR\\$win\"" >>"$removals"
done
(cd "$folder" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
    dir=${dir#./}
    echo "RMDir \"\$INSTDIR\\${dir//\//\\}\"" >>"$removals"
done
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$files" -DREMOVALS="$removals" \
    -DICON="$source_dir/packaging/windows/icon.ico" -DOUTFILE="$dist/$name-$version-setup.exe" \
    "$source_dir/packaging/windows/installer.nsi"
ls -l "$dist"
