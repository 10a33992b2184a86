#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# check-runpath.sh passes on binaries that search only where they need to and
# fails on each kind of entry that lets a planted library in.
#   runpath-selftest.sh CXX
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cxx=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
n=0

# A library of the fixtures' own, beside them in lib/.
mkdir -p "$tmp/lib"
echo 'int answer() { return 42; }' >"$tmp/answer.cpp"
echo 'int answer(); int main() { return answer() == 42 ? 0 : 1; }' >"$tmp/uses.cpp"
echo 'int main() { return 0; }' >"$tmp/alone.cpp"
"$cxx" -fPIC -shared -Wl,-soname,libanswer.so -o "$tmp/lib/libanswer.so" "$tmp/answer.cpp" || {
    echo "FAIL: $cxx could not build the fixture library" >&2
    exit 1
}
# Where the loader finds the C++ library by itself.
system_dir=$(dirname "$(realpath "$("$cxx" -print-file-name=libstdc++.so.6)")")

# case WHAT SOURCE LINK-FLAGS...: a program linked so; WHAT empty when it must pass.
case_() {
    local what=$1 source=$2 d
    shift 2
    n=$((n + 1))
    d=$tmp/$n
    mkdir -p "$d"
    local libs=()
    [ "$source" = alone ] || libs=(-L"$tmp/lib" -lanswer)
    "$cxx" -o "$d/program" "$tmp/$source.cpp" "$@" "${libs[@]}" || {
        echo "FAIL: $cxx could not build the fixture for '${what:-a good program}'" >&2
        failures=$((failures + 1))
        return
    }
    [ "$source" = alone ] || cp "$tmp/lib/libanswer.so" "$d/"
    if bash "$here/check-runpath.sh" "$d" >"$tmp/log" 2>&1; then
        [ -z "$what" ] && return
        echo "FAIL: the check passed despite: $what ($(readelf -dW "$d/program" | grep -E 'R(UN)?PATH'))" >&2
    else
        if [ -n "$what" ]; then
            echo "caught: $what ($(grep -m 1 FAIL "$tmp/log"))"
            return
        fi
        cat "$tmp/log" >&2
        echo "FAIL: the check fails on a good program (${*:-no flags})" >&2
    fi
    failures=$((failures + 1))
}

# shellcheck disable=SC2016 # $ORIGIN is the loader's, not the shell's
{
    case_ "" alone
    case_ "" uses -Wl,-rpath,'$ORIGIN'
    case_ "" uses -Wl,-rpath,'${ORIGIN}/../lib'
    case_ "" uses -Wl,-rpath,"$tmp/lib"
    case_ "" uses -Wl,--disable-new-dtags -Wl,-rpath,'$ORIGIN'
    case_ "an empty RUNPATH entry after a good one" uses -Wl,-rpath,'$ORIGIN:'
    case_ "RUNPATH padding, all empty" alone -Wl,-rpath,'::::'
    case_ "an empty RPATH entry" uses -Wl,--disable-new-dtags -Wl,-rpath,':$ORIGIN'
    case_ "a relative entry" uses -Wl,-rpath,'lib'
    case_ "a dot entry" uses -Wl,-rpath,'.'
    case_ "an entry that gives nothing" uses -Wl,-rpath,'$ORIGIN:$ORIGIN/../share'
    case_ "a folder the program needs nothing from" alone -Wl,-rpath,"$tmp/lib"
    case_ "the system's own library folder" uses -Wl,-rpath,"$system_dir"
}

# A shared object is read as well as a program.
n=$((n + 1))
mkdir -p "$tmp/$n"
"$cxx" -fPIC -shared -Wl,-rpath,'::' -o "$tmp/$n/module.so" "$tmp/answer.cpp"
if bash "$here/check-runpath.sh" "$tmp/$n" >"$tmp/log" 2>&1; then
    echo "FAIL: the check passed despite: a module with empty entries" >&2
    failures=$((failures + 1))
else
    echo "caught: a module with empty entries"
fi
# Nothing to read is a failure, not a pass.
mkdir -p "$tmp/empty"
if bash "$here/check-runpath.sh" "$tmp/empty" >/dev/null 2>&1; then
    echo "FAIL: the check passed on a folder without binaries" >&2
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures selftest case(s) failed" >&2; exit 1; }
echo "all selftest cases passed"
