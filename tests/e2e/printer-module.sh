#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: the program in a tree of its own (bin/ and lib/, as installed)
# whose printer module is missing, cut short or not this program's at start.
# The program must live through the load after its first paint, Print Summary
# must name the file and say what is wrong with it, and once the whole module
# is in place the next Print Summary must print, in the same running program.
#   printer-module.sh PROGRAM MODULE NO_ENTRY_MODULE
set -euo pipefail
program=$(realpath "$1") module=$(realpath "$2") no_entry=$(realpath "$3")
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

tree=$work/tree
installed=$tree/lib/quillmoor-shipping-rates/quillmoor-printer.so

cups_start "$work/cups"
cups_add_raw_queue quillmoor
cups_set_default quillmoor
x_start "$work"
X_APP_STDERR=$log

print_ok() {
    local what=$1 before id job
    before=$(cups_last_job_id)
    x_key alt+p
    id=$(cups_wait_new_job 30 "$before") || fail "$what: Print Summary sent no job"
    job=$(cups_wait_job_file 30 "$id") || fail "$what: job $id did not complete"
    # shellcheck disable=SC2016 # dollars of the page, not the shell's
    summary_page '$2.00' '<=   3 lb|B|$2.00' >"$work/expected.txt"
    page_text "$job" >"$work/actual.txt" || fail "$what: job $id cannot be read as a PDF"
    diff -u "$work/expected.txt" "$work/actual.txt" >&2 || fail "$what: the printed page differs from the expected one (above)"
}

# NAME | what is at the module's place at start ("" for nothing) | the cause
cases=(
    "missing|| is missing."
    "cut short|cut| is damaged: it ends early, cut short."
    "no entry|$no_entry| is not this program's printing support: it has no printer entry."
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name start cause <<<"$entry"
    rm -rf "$tree"
    mkdir -p "$tree/bin" "$(dirname "$installed")"
    cp "$program" "$tree/bin/"
    case $start in
    "") ;;
    cut) head -c "$(($(stat -c %s "$module") / 2))" "$module" >"$installed" ;;
    *) cp "$start" "$installed" ;;
    esac
    QT_LOGGING_RULES="quillmoor.messages.info=true" LC_ALL=en_US.UTF-8 x_launch "$tree/bin/$(basename "$program")" ||
        fail "$name: the window did not appear"
    # FindRate has the focus; four Tabs reach the weight list: "<=   3 lb", "B".
    x_key Tab Tab Tab Tab Down Down Tab Down Down Return
    # The box names the file and the cause.
    print_fails "$name" "$installed$cause" -F
    print_fails "$name, a second time" "$installed$cause" -F
    cp "$module" "$installed"
    print_ok "$name, then whole"
    x_key alt+x
    x_wait_exit 10 || fail "$name: the program did not end on Alt+X"
    [ "$X_APP_STATUS" -eq 0 ] || fail "$name: the program ended with status $X_APP_STATUS"
done
echo "e2e printer module: OK"
