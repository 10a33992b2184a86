#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end with the Orca screen reader itself, headless: what it would speak
# is taken from its SPEECH OUTPUT debug lines. Orca runs on the private X
# server, session bus and AT-SPI stack, with its settings in the scratch folder.
#   orca.sh PROGRAM        exits 77 (skipped) where Orca is not installed
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/e2e-session.sh
. "$here/e2e-session.sh"
# shellcheck source=tests/support/atspi-session.sh
. "$here/../support/atspi-session.sh"
# shellcheck source=tests/e2e/orca-session.sh
. "$here/orca-session.sh"
orca_require
trap 'orca_stop; x_stop; atspi_stop; e2e_cleanup' EXIT

lines() { wc -l <"$spoken"; }

# Announcements of text $2 that reached Orca after line $1, spoken or not.
announced_since() {
    local line count=0
    while IFS= read -r line; do
        [[ $line != *"EVENT MANAGER: object:announcement for "*", $2)" ]] || count=$((count + 1))
    done < <(tail -n +"$(($1 + 1))" "$spoken")
    echo "$count"
}

# Presses the keys, then waits until Orca says a line starting with one of the texts.
expect_speech() {
    local text=$1 mark status=0
    shift
    mark=$(lines)
    x_key "$@"
    wait_until 20 has_said "$mark" "$text" || status=$?
    [ "$status" -ne 2 ] || fail "Orca ended"
    [ "$status" -eq 0 ] || fail "after $* Orca did not say \"$text\""
}

x_start "$work"
atspi_start "$work/atspi"
export CUPS_SERVER="$work/no-cups.sock" GSETTINGS_BACKEND=memory
X_APP_STDERR=$log
LC_ALL=en_US.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 x_launch "$program"

orca_start
# The window is read by its title and as a frame: Orca 43 and 48 say its
# role, Orca 51 leaves the role out when it goes on to the control with the
# focus, so the role is the one Orca took the active window to have.
[ "$(said_since 0 "Quillmoor Shipping Rates frame|Quillmoor Shipping Rates'")" -gt 0 ] || fail "the window's title is not read"
grep -qE "Active window is (\(hopefully\) |believed to be )?\[frame( \| |: ')Quillmoor Shipping Rates[]']" "$spoken" || fail "the window is not read as a frame"

# Entering a list says what is selected in it; the first Down says the row.
# Orca 48 says the selected row of a list it enters as the row itself; Orca 51
# ends no utterance with a full stop.
expect_speech "nothing selected.|Weight List with 5 items nothing selected.|Weight List with 5 items nothing selected'" \
    Tab Tab Tab Tab
expect_speech "<=   1 lb.|<=   1 lb'" Down
expect_speech "A.|A'" Tab Down
expect_speech "<=   1 lb selected.|<=   1 lb.|<=   1 lb'" shift+Tab

# Keypad Enter is Orca's Where Am I: it speaks, and no lookup is made. The
# charge is announced: a notification before Qt 6.8, an announcement from it
# (Orca 48 does not speak the label's own name change, so this is the
# announcement or nothing).
charge="notification \$1.00.|\$1.00'"
mark=$(lines)
expect_speech "<=   1 lb selected.|<=   1 lb list item.|<=   1 lb list item'" KP_Enter
expect_speech "$charge" Return
# Orca 48 drops an announcement that comes within 0.1 s of the program's last
# one (its flood guard); no one clears a charge that fast. A second lookup
# could be dropped so too: its announcement is counted as it reaches Orca.
sleep 0.2
expect_speech "notification Charge and choice cleared.|Charge and choice cleared'" Escape
[ "$(said_since "$mark" "$charge")" -eq 1 ] || fail "keypad Enter reached the program: two lookups"
[ "$(announced_since "$mark" "\$1.00")" -le 1 ] || fail "keypad Enter reached the program: two lookups announced"

x_key alt+x
x_wait_exit 10 || fail "the program did not end on Alt+X"
[ "$X_APP_STATUS" -eq 0 ] || fail "the program ended with status $X_APP_STATUS"
orca_stop
# With no speech server factory Orca has no reason to start one; its socket would be here.
[ ! -e "$XDG_RUNTIME_DIR/speech-dispatcher" ] || fail "a speech-dispatcher was started"
echo "e2e Orca: OK"
