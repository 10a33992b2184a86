#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2016 # the $ in the charges is the currency sign
# End to end: the program under locale settings that are missing, minimal,
# unknown, garbage, not UTF-8 or carry an @ modifier. Each time it must start,
# look up two rates, print them to a private CUPS scheduler with the charge
# text that the setting means, every character drawn, and end with status 0
# on Alt+X. All of it twice: with a font set that has no CJK font, and with one
# that has.
#   hostile-environment.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"
# shellcheck source=tests/support/private-fonts.sh
. "$e2e_dir/../support/private-fonts.sh"

failures=0
failed_case=""
failed() {
    echo "FAIL: $case_name: $*" >&2
    echo "--- the program's stderr ---" >&2
    # The garbage locale names come back in warnings; keep escapes off the terminal.
    cat -v "$log" >&2
    if [ "$failed_case" != "$case_name" ]; then
        failed_case=$case_name
        failures=$((failures + 1))
    fi
}

# Every locale variable is taken away; each case sets only its own.
unset_locale=()
for var in LANG LANGUAGE LC_ALL LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES LC_PAPER \
    LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION $(compgen -e LC_); do
    unset_locale+=(-u "$var")
done

# run_case NAME CHARGE_A CHARGE_B TOTAL [VAR=VALUE...]: "<=   3 lb" in zone A
# (1.58) and then in zone B (2.00), printed; the charges as the page must show them.
run_case() {
    case_name="$1 ($font_set fonts)"
    local charge_a=$2 charge_b=$3 total=$4 before id job boxes
    shift 4
    : >"$log"
    before=$(cups_last_job_id)
    if ! X_APP_STDERR=$log x_launch env "${unset_locale[@]}" QT_LOGGING_RULES="quillmoor.messages.info=true" \
        "$@" "$program"; then
        failed "no window"
        x_stop_program
        return
    fi
    # Focus starts on FindRate; four Tabs reach the weight list.
    x_key Tab Tab Tab Tab Down Down Tab Down Return Down Return alt+p
    if ! id=$(wait_job_or_box "$before"); then
        failed "nothing printed"
        # The box would keep Alt+X from the main window.
        if grep -aq "$error_box" "$log"; then x_answer '^Error$' || true; fi
    elif ! job=$(cups_wait_job_file 10 "$id"); then
        failed "job $id did not complete"
    else
        summary_page "$total" "<=   3 lb|A|$charge_a" "<=   3 lb|B|$charge_b" >"$work/expected.txt"
        page_text "$job" >"$work/actual.txt" || true
        diff -u "$work/expected.txt" "$work/actual.txt" >&2 || failed "the printed page differs (above)"
        boxes=$(page_boxes "$job") || failed "job $id cannot be read as a PDF"
        [ "${boxes:-0}" -eq 0 ] || failed "the page shows $boxes character(s) as a missing-glyph box"
    fi
    x_key alt+x
    if ! x_wait_exit 10; then
        failed "Alt+X did not end the program"
        x_stop_program
    elif [ "$X_APP_STATUS" -ne 0 ]; then
        failed "the program ended with status $X_APP_STATUS"
    fi
}

error_box='^quillmoor.messages: Error |'

# Prints the id of the first job after $1; fails at once if the program shows
# an error or ends.
wait_job_or_box() {
    local _job=""
    wait_until 10 _job_or_box "$1" || return 1
    echo "$_job"
}

# Sets _job to a job after $1.
_job_or_box() {
    _job=$(cups_last_job_id)
    [ "$_job" -le "$1" ] || return 0
    if grep -aq "$error_box" "$log" || ! kill -0 "$X_APP_PID" 2>/dev/null; then wait_give_up; fi
    return 1
}

x_stop_program() {
    if [ -n "$X_APP_PID" ]; then
        kill "$X_APP_PID" 2>/dev/null || true
        wait "$X_APP_PID" 2>/dev/null || true
        X_APP_PID=""
    fi
}

run_cases() {
    #        case                        1.58      2.00      3.58      environment
    run_case "nothing set"               1.58      2.00      3.58
    run_case "C"                         1.58      2.00      3.58      LANG=C
    run_case "POSIX"                     1.58      2.00      3.58      LC_ALL=POSIX
    run_case "en_US.UTF-8"               '$1.58'   '$2.00'   '$3.58'   LANG=en_US.UTF-8
    run_case "unknown locale"            1.58      2.00      3.58      LANG=xx_YY.UTF-8
    run_case "unknown, with modifier"    1.58      2.00      3.58      LANG=de_XX@euro
    run_case "garbage bytes"             1.58      2.00      3.58      LANG=$'\xff\xfe\xfd'
    run_case "garbage in all three"      1.58      2.00      3.58      LC_ALL=$'\x01\xc3(_\xa0.\xff@' \
        LC_MONETARY=$'\x80\x80' LANG=$'de\x7f_\x1b[2J'
    run_case "ISO-8859-15, @euro"        '1,58 €'  '2,00 €'  '3,58 €'  LANG=de_DE@euro
    run_case "ISO-8859-1"                '1,58 EUR' '2,00 EUR' '3,58 EUR' LANG=de_DE
    # The yen sign only where a font draws it; its code where none does.
    run_case "EUC-JP, no decimals"       "${yen}2" "${yen}2" "${yen}4" LANG=ja_JP.eucJP
    run_case "LC_MONETARY over LANG"     '1,58 €'  '2,00 €'  '3,58 €'  LANG=en_US.UTF-8 LC_MONETARY=de_DE.UTF-8
    run_case "empty means unset"         '1,58 €'  '2,00 €'  '3,58 €'  LC_ALL= LC_MONETARY= LANG=de_DE.UTF-8
    run_case "LC_ALL over everything"    1.58      2.00      3.58      LANG=en_US.UTF-8 LC_MONETARY=de_DE.UTF-8 LC_ALL=C
    run_case "messages with modifier"    '$1.58'   '$2.00'   '$3.58'   LANG=en_US.UTF-8 LC_MESSAGES=ca_ES@valencia
}

cups_start "$work/cups"
cups_add_raw_queue quillmoor
cups_set_default quillmoor
x_start "$work"

for font_set in latin cjk; do
    fonts_private "$work/fonts-$font_set" "$font_set"
    case $font_set in latin) yen='JPY ' ;; cjk) yen='￥' ;; esac
    run_cases
done

[ "$failures" -eq 0 ] || { echo "e2e hostile environment: $failures case(s) failed" >&2; exit 1; }
echo "e2e hostile environment: OK"
