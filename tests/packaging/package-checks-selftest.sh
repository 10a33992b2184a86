#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The documentation, binary and lintian checks pass on good input and fail on input
# with one fault each, so a check that cannot fail is caught.
#   package-checks-selftest.sh SOURCE_DIR PACKAGE PROGRAM_NAME VERSION CXX
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$1 package=$2 program=$3 version=$4 cxx=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
n=0

# expect CHECK WHAT: the check (a command line) passes, or with WHAT set fails.
expect() {
    local what=$2
    if bash -c "$1" >"$tmp/log" 2>&1; then
        [ -z "$what" ] && return
        echo "FAIL: the checks passed despite: $what" >&2
    else
        if [ -n "$what" ]; then
            echo "caught: $what ($(grep -m 1 FAIL "$tmp/log"))"
            return
        fi
        cat "$tmp/log" >&2
        echo "FAIL: the checks fail on good input" >&2
    fi
    failures=$((failures + 1))
}

# docs WHAT FILE SED-SCRIPT [GZIP-OPTIONS]: a share tree from the packaging
# sources, FILE (page or changelog) edited, both gzipped.
docs() {
    local what=$1 file=$2 script=$3 gzip_options=${4:--n -9} share
    n=$((n + 1))
    share=$tmp/$n/share
    mkdir -p "$share/man/man1" "$share/doc/$package"
    cp "$src/packaging/$program.1" "$share/man/man1/$program.1"
    cp "$src/packaging/changelog" "$share/doc/$package/changelog"
    case $file in
    page) file=$share/man/man1/$program.1 ;;
    changelog) file=$share/doc/$package/changelog ;;
    esac
    cp "$file" "$tmp/unedited"
    sed -i "$script" "$file"
    if [ -n "$what" ] && [ "$script" != "" ] && cmp -s "$file" "$tmp/unedited"; then
        echo "FAIL: the edit for '$what' changed nothing" >&2
        failures=$((failures + 1))
        return
    fi
    # shellcheck disable=SC2086
    gzip $gzip_options "$share/man/man1/$program.1" "$share/doc/$package/changelog"
    expect "bash '$here/check-docs.sh' '$share' '$package' '$program' '$version'" "$what"
}

docs "" page ""
docs "no CUPS_SERVER in ENVIRONMENT" page '/^\.B CUPS_SERVER$/d'
docs "no LC_MONETARY in ENVIRONMENT" page 's/LC_MONETARY ", " //'
# shellcheck disable=SC2016 # sed's own $, the last line
docs "an undefined macro" page '$a .FOO bar'
docs "an option in SYNOPSIS" page '/^\.B quillmoor-shipping-rates$/{n;s/^\.SH DESCRIPTION/.RB [ \\-h ]\n&/}'
docs "OPTIONS not saying there are none" page 's/takes no options and no arguments/takes one file name/'
docs "a NAME line without its summary" page 's/ \\- look up mail-order shipping charges$//'
docs "a changelog of another version" changelog "1s/($version)/(0.9.0)/"
docs "a changelog of another package" changelog "1s/^$package /quillmoor /"
docs "a changelog not in Debian's form" changelog '1s/^/Version 1.0.0\n\n/'
docs "files gzipped with their name and time" page "" "-9"
docs "files gzipped below level 9" page "" "-n -1"
n=$((n + 1))
mkdir -p "$tmp/$n/share"
expect "bash '$here/check-docs.sh' '$tmp/$n/share' '$package' '$program' '$version'" "no manual page or changelog"

# elf WHAT PROGRAM-LINK-FLAGS MODULE-LINK-FLAGS [STRIP-OPTIONS]: a tiny program
# and module, linked and stripped as given.
hardened="-Wl,-z,relro -Wl,-z,now"
lean="--strip-all --remove-section=.comment --remove-section=.note"
elf() {
    local what=$1 program_flags=$2 module_flags=$3 strip_options=${4-$lean} d
    n=$((n + 1))
    d=$tmp/$n
    mkdir -p "$d"
    echo 'int answer() { return 42; }' >"$d/module.cpp"
    echo 'int main() { return 0; }' >"$d/program.cpp"
    # shellcheck disable=SC2086
    "$cxx" -O2 -fPIE $program_flags -o "$d/program" "$d/program.cpp" &&
        "$cxx" -O2 -fPIC -shared $module_flags -o "$d/module.so" "$d/module.cpp" || {
        echo "FAIL: $cxx could not build the fixture for '$what'" >&2
        failures=$((failures + 1))
        return
    }
    if [ -n "$strip_options" ]; then
        # shellcheck disable=SC2086
        strip $strip_options "$d/program" "$d/module.so"
    fi
    expect "bash '$here/check-elf.sh' '$d/program' '$d/module.so'" "$what"
}

elf "" "-pie $hardened" "$hardened"
elf "a program without bind-now" "-pie -Wl,-z,relro" "$hardened"
elf "a module without bind-now" "-pie $hardened" "-Wl,-z,relro -Wl,-z,lazy"
elf "a program without RELRO" "-pie -Wl,-z,norelro -Wl,-z,now" "$hardened"
elf "a program that is not position-independent" "-no-pie $hardened" "$hardened"
elf "binaries not stripped" "-pie $hardened" "$hardened" ""
elf "binaries keeping .comment" "-pie $hardened" "$hardened" "--strip-all"

# A package that lacks what Debian requires of every package.
n=$((n + 1))
mkdir -p "$tmp/$n/DEBIAN" "$tmp/$n/usr/bin"
printf '#!/bin/sh\n' >"$tmp/$n/usr/bin/$program"
chmod 755 "$tmp/$n/usr/bin/$program"
printf '%s\n' "Package: $package" "Version: $version" "Architecture: all" \
    "Maintainer: Quillmoor <dev@quillmoor.example>" "Description: fixture" >"$tmp/$n/DEBIAN/control"
if dpkg-deb --root-owner-group --build "$tmp/$n" "$tmp/$n.deb" >/dev/null; then
    expect "bash '$here/check-lintian.sh' '$tmp/$n.deb'" "a package without copyright, changelog or manual page"
else
    echo "FAIL: could not build the lintian fixture" >&2
    failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures self-check(s) failed" >&2
    exit 1
fi
echo "every fault was caught"
