# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What every end-to-end test starts with; source it. Brings the waiting,
# private CUPS, X session and summary page helpers, makes a scratch folder
# $work, and on exit ends the program, the X server and the scheduler and
# removes $work.
#   $log               the file for the program's stderr (X_APP_STDERR=$log)
#   fail MESSAGE       says FAIL, shows $log if anything is in it and then
#                      e2e_fail_details, and exits 1; a command that ends the
#                      script under set -e shows the same, naming the command
#   e2e_fail_details   what else a test shows on a failure; redefine it
#   log_mark           the size of $log now
#   log_since MARK     what the program wrote to $log after that mark
#   wait_message MARK  waits up to 10 s until the program has told of a message
#                      box since MARK; fails at once if the program ends
#   find_rate W Z      FindRate on the W-th weight and Z-th zone (from 0), from
#                      the zone list, which keeps the focus; Esc clears first,
#                      so the first Down picks the first item
#   print_fails WHAT CAUSE [GREP_FLAG]
#                      Print Summary must show an "Error" box whose text has
#                      CAUSE (an extended regex, any case; -F: a fixed string),
#                      the program must live on and no job may be printed
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/wait.sh
. "$e2e_dir/../support/wait.sh"
# shellcheck source=tests/support/private-cups.sh
. "$e2e_dir/../support/private-cups.sh"
# shellcheck source=tests/e2e/x-session.sh
. "$e2e_dir/x-session.sh"
# shellcheck source=tests/e2e/summary-page.sh
. "$e2e_dir/summary-page.sh"

work=$(mktemp -d)
log=$work/program.log
: >"$log"
X_APP_STDERR=${X_APP_STDERR:-$log}

# The first command that failed under set -e, also inside functions (-E);
# what failed in a subshell is noted there only, and the caller's command after it.
_e2e_failed=""
_e2e_error=""
set -E
trap '_e2e_note_error $? "${BASH_SOURCE[0]}" "$LINENO"' ERR
_e2e_note_error() {
    [ -z "$_e2e_error" ] || return 0
    _e2e_error="${2##*/} line $3 ended with status $1: $(sed -n "$3{s/^ *//;p}" "$2" 2>/dev/null)"
}

e2e_cleanup() {
    if [ -n "$_e2e_error" ] && [ -z "$_e2e_failed" ]; then
        _e2e_failed=1
        _e2e_report "$_e2e_error"
    fi
    x_stop
    cups_stop
    rm -rf "$work"
}
trap e2e_cleanup EXIT

e2e_fail_details() { :; }

# An ASan report runs long; its first and last lines tell the most.
_e2e_report() {
    echo "FAIL: $*" >&2
    if [ -s "$log" ]; then
        local lines
        lines=$(wc -l <"$log")
        echo "--- the program's stderr ($lines lines) ---" >&2
        if [ "$lines" -le 200 ]; then
            cat "$log" >&2
        else
            head -n 120 "$log" >&2
            echo "[... $((lines - 180)) lines ...]" >&2
            tail -n 60 "$log" >&2
        fi
    fi
    e2e_fail_details
}

fail() {
    _e2e_failed=1
    _e2e_report "$@"
    exit 1
}

log_mark() { stat -c %s "$log"; }
log_since() { tail -c +$(($1 + 1)) "$log"; }

_e2e_message_since() {
    grep -aq '^quillmoor.messages: ' <<<"$(log_since "$1")" && return 0
    kill -0 "$X_APP_PID" 2>/dev/null || { echo "the program ended" >&2; wait_give_up; }
    return 1
}

wait_message() {
    local status=0
    wait_until 10 _e2e_message_since "$1" || status=$?
    [ "$status" -ne 1 ] || echo "no message box within 10 s" >&2
    return "$status"
}

find_rate() {
    local keys=(Escape shift+Tab) i
    for ((i = 0; i <= $1; i++)); do keys+=(Down); done
    keys+=(Tab)
    for ((i = 0; i <= $2; i++)); do keys+=(Down); done
    x_key "${keys[@]}" Return
}

print_fails() {
    local what=$1 cause=$2 flag=${3:--Ei} before mark said
    before=$(cups_last_job_id)
    mark=$(log_mark)
    x_key alt+p
    wait_message "$mark" || fail "$what: Print Summary reported nothing"
    x_answer '^Error$' || fail "$what: no Error box"
    said=$(log_since "$mark")
    grep -Fq 'quillmoor.messages: Error | The summary could not be printed.' <<<"$said" ||
        fail "$what: the box says something else: $said"
    grep -q "$flag" -- "$cause" <<<"$said" || fail "$what: the box does not name the cause ($cause): $said"
    kill -0 "$X_APP_PID" 2>/dev/null || fail "$what: the program ended"
    [ "$(cups_last_job_id)" = "$before" ] || fail "$what: a job was printed all the same"
}
