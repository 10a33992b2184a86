#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: a scheduler that stops answering just as the job is sent, and
# answers after the user was told. The job it takes then must be cancelled and
# never printed.
#   late-answer.sh LATE_ANSWER_CHECK
set -euo pipefail
check=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
cups_start "$work/cups"
cups_add_raw_queue quillmoor
cups_set_default quillmoor
# The scheduler's own account of the exchanges, should the check fail.
e2e_fail_details() {
    echo "--- the scheduler's log, without its debug lines ---" >&2
    grep -av '^D ' "$work/cups/log/error_log" | tail -n 20 >&2
}
id=$(QUILLMOOR_CUPSD_PID=$_PCUPS_PID QT_QPA_PLATFORM=offscreen LC_ALL=en_US.UTF-8 "$check" 2>>"$log") ||
    fail "the check program failed"
cat "$log"
state=$(cups_job_state "$id")
[ "$state" = canceled ] || fail "the late job $id is $state, not canceled"
! grep -Fq "[Job $id] Job completed." "$work/cups/log/error_log" || fail "the late job $id was printed"
echo "e2e late answer: OK (job $id cancelled)"
