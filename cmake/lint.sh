#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Formatting, clang-tidy and cppcheck over the project's own code.
#   cmake/lint.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]
# BUILD_DIR (build/default) holds the Linux build's compile_commands.json;
# clang-tidy sees the Windows-only sources through WINDOWS_BUILD_DIR's
# (build/windows) where that build is there, and says so where it is not.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
windows_build=${2:-build/windows}

mapfile -t sources < <(git ls-files '*.h' '*.cpp')
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

echo "clang-tidy"
# Every translation unit of ours in the build, none of the generated ones.
run-clang-tidy -quiet -p "$build" '^(?!.*/build/).*\.cpp$' >"$build/clang-tidy.log" 2>&1 || {
    grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u
    echo "clang-tidy found problems (full output in $build/clang-tidy.log)" >&2
    exit 1
}

# The sources a compilation database compiles, one a line.
compiled_files() { sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$1/compile_commands.json" | sort -u; }

# The Windows build's own translation units, those the Linux build does not
# compile, as clang would see them under MinGW-w64. Clang 14 does not find
# Debian's MinGW-w64 GCC by itself (it takes "12-posix" for no version, and
# then searches /usr/include), so it is handed that compiler's C++ headers
# and, after its own built-in ones, MinGW-w64's C headers.
windows_tidy() {
    local cxx target dir files regex args=()
    mapfile -t files < <(comm -23 <(compiled_files "$windows_build") <(compiled_files "$build") |
        grep -Fx -f <(git ls-files --full-name -- '*.cpp' | sed "s|^|$PWD/|"))
    [ "${#files[@]}" -gt 0 ] || {
        echo "no Windows-only sources in $windows_build/compile_commands.json" >&2
        exit 1
    }
    cxx=$(sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p' "$windows_build/compile_commands.json" | head -n 1)
    target=$("$cxx" -dumpmachine)
    args=(-extra-arg="--target=$target" -extra-arg=-nostdlibinc)
    while read -r dir; do
        dir=$(realpath -m "$dir")
        case $dir in
            */c++ | */c++/*) args+=(-extra-arg="-isystem$dir") ;;
            */lib/gcc/*) ;; # GCC's own built-ins: clang brings its own
            *) args+=(-extra-arg="-idirafter$dir") ;;
        esac
    done < <("$cxx" -E -v -x c++ /dev/null 2>&1 >/dev/null | sed -n '/^#include <...>/,/^End of search list/{/^ /p}')
    regex="^($(printf '%s\n' "${files[@]}" | sed 's/[].[\\^$*+?(){}|]/\\&/g' | paste -sd '|'))\$"
    echo "clang-tidy, Windows: ${#files[@]} files ($target)"
    run-clang-tidy -quiet -p "$windows_build" "${args[@]}" "$regex" >"$windows_build/clang-tidy.log" 2>&1 || {
        grep -E 'warning:|error:' "$windows_build/clang-tidy.log" | sort -u
        echo "clang-tidy found problems in the Windows sources (full output in $windows_build/clang-tidy.log)" >&2
        exit 1
    }
}
if [ -f "$windows_build/compile_commands.json" ]; then
    windows_tidy
else
    echo "clang-tidy, Windows: SKIPPED, no Windows build in $windows_build (make build PRESET=windows)"
fi

echo "cppcheck"
# Product code only: cppcheck 2.10 stops with an internal error on the tests'
# user-defined literals (1.58_cur) and misreads GoogleTest's parameter structs.
# Newer cppcheck (2.17) cuts its branch analysis short by default and, with
# --error-exitcode, fails on saying so: have it analyse every branch instead.
level=()
if [[ $(cppcheck --help 2>&1 || true) == *--check-level=* ]]; then
    level=(--check-level=exhaustive)
fi
cppcheck "${level[@]}" --enable=warning,performance,portability,style --error-exitcode=1 --inline-suppr -q --std=c++20 \
    --library=qt --suppress=missingIncludeSystem \
    -I . \
    money shipping report window loader printing app

echo "tests in a folder of their own"
# A bare add_test would let a test write to the machine's /tmp and HOME.
if git grep -n -E '^[[:space:]]*add_test\(' -- 'tests/*/CMakeLists.txt'; then
    echo "use quillmoor_add_test (tests/CMakeLists.txt) for these" >&2
    exit 1
fi
echo "includes point down"
# money < shipping < report < window and printing, which share only what is
# below them; the loader, above the window, loads printing/'s module, and
# app/ wires them. Only printing/ speaks to libcups.
includes=0
forbid_include() {
    local pattern=$1 why=$2
    shift 2
    if git grep -n -E "^[[:space:]]*#[[:space:]]*include[[:space:]]*$pattern" -- "$@"; then
        echo "$why" >&2
        includes=1
    fi
}
core=(money shipping report)
for folder in "${core[@]}"; do
    forbid_include '<Q' "$folder/ is standard library only: no Qt" "$folder/"
done
forbid_include '["<](shipping|report|window|loader|printing|app)/' "money/ includes nothing of the project's above it" money/
forbid_include '["<](report|window|loader|printing|app)/' "shipping/ includes only money/" shipping/
forbid_include '["<](window|loader|printing|app)/' "report/ includes only shipping/ and money/" report/
forbid_include '["<](printing|loader|app)/' "window/ does not include printing/ or the loader (app/ wires them)" window/
forbid_include '["<](window|loader|app)/' "printing/ does not include window/ (app/ wires them)" printing/
forbid_include '["<](printing|app)/|["<]window/([A-Z]|texts/|layout/|controls/|accessibility/)' \
    "the loader includes of the window only its start-up work, which says when it loads" loader/
# Inside window/: texts < layout < controls < accessibility < the window
# itself; start-up work stands apart. A file at the top is the window's.
window_top='["<]window/[A-Z]'
forbid_include "$window_top|[\"<]window/(layout|controls|accessibility|startup)/" "window/texts/ includes nothing of the window's" window/texts/
forbid_include "$window_top|[\"<]window/(controls|accessibility|startup)/" "window/layout/ includes only texts/" window/layout/
forbid_include "$window_top|[\"<]window/(accessibility|startup)/" "window/controls/ includes only layout/ and texts/" window/controls/
forbid_include "$window_top|[\"<]window/startup/" "window/accessibility/ includes only the controls and below" window/accessibility/
forbid_include "$window_top|[\"<]window/(layout|controls|accessibility)/" "window/startup/ includes only texts/" window/startup/
forbid_include '<cups/' "only printing/ uses libcups" ':(exclude)printing/' ':(exclude)tests/' ':(exclude)bench/'
[ "$includes" = 0 ] || exit 1
echo "lint: clean"
