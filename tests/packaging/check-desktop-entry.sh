#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The desktop entry validates and agrees with the program it starts.
#   check-desktop-entry.sh DESKTOP_FILE APP_ID PROGRAM_NAME
# The program names itself PROGRAM_NAME to Qt, which makes it the X11 window class.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
. "$here/common.sh"
desktop=$1 id=$2 program=$3

[ -f "$desktop" ] || { echo "FAIL: no file $desktop" >&2; exit 1; }
[ "$(basename "$desktop")" = "$id.desktop" ] || fail "file is $(basename "$desktop"), the app id says $id.desktop"

# Hints count too: they are how it reports a category without its main category.
report=$(desktop-file-validate "$desktop" 2>&1)
status=$?
[ "$status" -eq 0 ] && [ -z "$report" ] || fail "desktop-file-validate (exit $status): $report"

[ "$(desktop_value "$desktop" Type)" = Application ] || fail "Type is not Application"
for key in Name GenericName Comment Keywords; do
    [ -n "$(desktop_value "$desktop" "$key")" ] || fail "$key is empty"
done
exec_line=$(desktop_value "$desktop" Exec)
[ "$exec_line" = "$program" ] || fail "Exec is '$exec_line', want '$program' alone: no arguments, no field codes"
try_exec=$(desktop_value "$desktop" TryExec)
[ -z "$try_exec" ] || [ "$try_exec" = "$program" ] || fail "TryExec is '$try_exec'"
[ "$(desktop_value "$desktop" Icon)" = "$id" ] || fail "Icon is not $id"
[ "$(desktop_value "$desktop" Terminal)" = false ] || fail "Terminal is not false"

[ "$(desktop_value "$desktop" StartupWMClass)" = "$program" ] ||
    fail "StartupWMClass is not '$program', the program's window class"

categories=$(desktop_value "$desktop" Categories)
main_categories=""
IFS=';' read -ra items <<<"$categories"
for c in "${items[@]}"; do
    case $c in
    AudioVideo | Audio | Video | Development | Education | Game | Graphics | Network | Office | Science | Settings | System | Utility)
        main_categories="$main_categories $c" ;;
    esac
done
[ "$main_categories" = " Office" ] || fail "main categories are '$main_categories', want Office alone"
case ";$categories" in *";Qt;"*) ;; *) fail "Categories lack Qt" ;; esac

finish
