# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What every end-to-end test starts with; source it. Brings the waiting,
# private CUPS, X session and summary page helpers, makes a scratch folder
# $work, and on exit ends the program, the X server and the scheduler and
# removes $work.
#   $log               the file for the program's stderr (X_APP_STDERR=$log)
#   fail MESSAGE       says FAIL, shows the end of $log if anything is in it and
#                      then e2e_fail_details, and exits 1
#   e2e_fail_details   what else a test shows on a failure; redefine it
#   log_mark           the size of $log now
#   log_since MARK     what the program wrote to $log after that mark
#   wait_message MARK  waits up to 10 s until the program has told of a message
#                      box since MARK; fails at once if the program ends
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
e2e_cleanup() {
    x_stop
    cups_stop
    rm -rf "$work"
}
trap e2e_cleanup EXIT

log=$work/program.log
: >"$log"

e2e_fail_details() { :; }

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$log" ]; then
        echo "--- the program's stderr ---" >&2
        tail -n 40 "$log" >&2
    fi
    e2e_fail_details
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
