#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end with the Orca screen reader itself, headless: what it would speak
# is taken from its SPEECH OUTPUT debug lines, and what a synthesizer would be
# handed at punctuation level "none" from a private speech-dispatcher. Orca
# runs on the private X server, session bus and AT-SPI stack, with its
# settings in the scratch folder.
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
# shellcheck source=tests/support/private-speech.sh
. "$here/../support/private-speech.sh"
orca_require
trap 'orca_stop; speech_stop; x_stop; atspi_stop; e2e_cleanup' EXIT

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

# Orca 43 and 48 are pointed at the private speech-dispatcher here
# (orca-headless.py); Orca 51, whose settings are GSettings, is not yet.
if "$python" -c 'import importlib.util, sys; sys.exit(importlib.util.find_spec("orca.settings_manager") is None)'; then
    speech_start "$work/speech" || fail "no speech-dispatcher"
    orca_start none
else
    echo "NOTE: this Orca is not pointed at a speech-dispatcher: what reaches the synthesizer is not checked"
    orca_start
fi
# The window is read by its title and as a frame: Orca 43 and 48 say its
# role, Orca 51 leaves the role out when it goes on to the control with the
# focus, so the role is the one Orca took the active window to have.
[ "$(said_since 0 "Quillmoor Shipping Rates frame|Quillmoor Shipping Rates'")" -gt 0 ] || fail "the window's title is not read"
grep -qE "Active window is (\(hopefully\) |believed to be )?\[frame( \| |: ')Quillmoor Shipping Rates[]']" "$spoken" || fail "the window is not read as a frame"

# What Orca said after line $1 up to line $2 (or its end), one utterance a
# line: without its voice, the full stop Orca 43 and 48 end it with, or the
# echo of a key.
utterances_since() {
    sed -n "$(($1 + 1)),${2:-\$}p" "$spoken" | sed -n "s/^.*SPEECH OUTPUT: '\(.*\)'[ {].*$/\1/p" |
        sed -e 's/\.$//' | grep -v -x -E '(tab|left shift|shift|escape|return|down|up|home|end) ?' || true
}

# move KEY TEXT presses KEY and waits for Orca to say TEXT, and for the
# synthesizer to be handed it; the utterances from then to the next step's
# are checked by moved_once, the synthesizer's text is kept by item name.
move_marks=()
move_names=()
declare -A synthesized=()
synthesized_count() { speech_texts | wc -l; }
# A text as it is heard: spaces and a closing full stop make no other word.
heard() { tr -s ' ' | sed -e 's/^ //' -e 's/ $//' -e 's/\.$//'; }
_synthesized_since() { [ "$(synthesized_count)" -gt "$1" ]; }
move() {
    local before
    move_marks+=("$(lines)")
    move_names+=("$2")
    if [ -z "$speech_pid" ]; then
        expect_speech "$2.|$2'" "$1"
        return
    fi
    before=$(synthesized_count)
    expect_speech "$2.|$2'" "$1"
    # Before the next key, which would cut it short.
    wait_until 20 _synthesized_since "$before" || fail "after $1 the synthesizer was handed nothing"
    # The first text is the item's, on the first move to it; what else the
    # move brought is moved_once's.
    [ -n "${synthesized[$2]+set}" ] || synthesized[$2]=$(speech_texts | sed -n "$((before + 1))p" | heard)
}

# Each move is said once: its item's name, nothing after it until the next
# key, pressed once line $1 was written (Orca 48 said "B" and then the
# list's new description "B selected").
moved_once() {
    local i next said
    for i in "${!move_marks[@]}"; do
        next=${move_marks[$((i + 1))]:-$1}
        said=$(utterances_since "${move_marks[$i]}" "$next")
        [ "$said" = "${move_names[$i]}" ] ||
            fail "move $((i + 1)) to ${move_names[$i]} was said as: $(echo "$said" | paste -sd '|')"
    done
    move_marks=()
    move_names=()
}

# Entering a list says the list once, what is selected in it, and no item:
# no key has moved to one yet.
mark=$(lines)
expect_speech "nothing selected.|Weight List with 5 items nothing selected.|Weight List with 5 items nothing selected'" \
    Tab Tab Tab Tab
said=$(utterances_since "$mark")
[ "$(grep -c "^Weight" <<<"$said")" -eq 1 ] || fail "entering the weight list it was said: $(paste -sd '|' <<<"$said")"
! grep -q "lb" <<<"$said" || fail "entering the weight list an item was said: $(paste -sd '|' <<<"$said")"
# The weight classes in words, each move once; then the zone list the same way.
weights=("up to 1 lb" "up to 3 lb" "up to 5 lb" "up to 10 lb" "over 10 lb")
for weight in "${weights[@]}"; do move Down "$weight"; done
move Up "up to 10 lb"
move Home "up to 1 lb"
move End "over 10 lb"
move Home "up to 1 lb"
# With punctuation off the five reach the synthesizer as five different
# texts: none is told from another by its signs alone.
for weight in "${weights[@]}"; do
    for other in "${weights[@]}"; do
        [ -n "$speech_pid" ] || continue
        [ "$weight" = "$other" ] || [ "${synthesized[$weight]}" != "${synthesized[$other]}" ] ||
            fail "\"$weight\" and \"$other\" both reached the synthesizer as \"${synthesized[$weight]}\""
    done
done
mark=$(lines)
expect_speech "nothing selected.|Zone List with 4 items nothing selected.|Zone List with 4 items nothing selected'" Tab
moved_once "$mark"
said=$(utterances_since "$mark")
[ "$(grep -c "^Zone" <<<"$said")" -eq 1 ] || fail "entering the zone list it was said: $(paste -sd '|' <<<"$said")"
! grep -q -x -E "[ABCD]" <<<"$said" || fail "entering the zone list an item was said: $(paste -sd '|' <<<"$said")"
move Down A
move Down B
move Up A
move End D
move Home A
mark=$(lines)
expect_speech "up to 1 lb selected.|up to 1 lb.|up to 1 lb'|Weight" shift+Tab
moved_once "$mark"

# Keypad Enter is Orca's Where Am I: it speaks, and no lookup is made. The
# charge is announced: a notification before Qt 6.8, an announcement from it
# (Orca 48 does not speak the label's own name change, so this is the
# announcement or nothing).
charge="notification \$1.00.|\$1.00'"
mark=$(lines)
expect_speech "up to 1 lb selected.|up to 1 lb list item.|up to 1 lb list item'" KP_Enter
expect_speech "$charge" Return
# Orca 48 drops an announcement that comes within 0.1 s of the program's last
# one (its flood guard); no one clears a charge that fast. A second lookup
# could be dropped so too: its announcement is counted as it reaches Orca.
sleep 0.2
[ "$(said_since "$mark" "$charge")" -eq 1 ] || fail "keypad Enter reached the program: two lookups"
[ "$(announced_since "$mark" "\$1.00")" -le 1 ] || fail "keypad Enter reached the program: two lookups announced"

# Esc in a list says what it did, and not the list the user is in; the next
# Down says the item it reaches.
mark=$(lines)
expect_speech "notification Charge and choice cleared.|Charge and choice cleared'" Escape
move Down "up to 1 lb"
said=$(utterances_since "$mark" "${move_marks[0]}")
[ "${said#notification }" = "Charge and choice cleared" ] ||
    fail "Escape was said as: $(paste -sd '|' <<<"$said")"
move_marks=()
move_names=()

# A zone, then lookups until the log is full: the 22nd lookup's charge is
# said before the box that tells the log is full.
expect_speech "Zone" Tab
move Down A
moved_once "$(lines)"
# Each charge said before the next lookup, and past the flood guard of Orca 48.
for lookup in $(seq 2 21); do
    mark=$(lines)
    x_key Return
    wait_until 20 has_said "$mark" "notification \$1.00|\$1.00" || fail "lookup $lookup was not told"
    sleep 0.15
done
mark=$(lines)
expect_speech "alert Log Full|Log Full" Return
wait_until 20 has_said "$mark" "OK" || fail "the Log Full box's button was not said"
said=$(utterances_since "$mark")
charge_line=$(grep -n -m1 -x -F -e "\$1.00" -e "notification \$1.00" <<<"$said" | cut -d: -f1)
box_line=$(grep -n -m1 -E "^(alert )?Log Full" <<<"$said" | cut -d: -f1)
[ -n "$charge_line" ] || fail "the 22nd lookup's charge was not said: $(paste -sd '|' <<<"$said")"
[ "$charge_line" -lt "$box_line" ] || fail "the box was said before the charge: $(paste -sd '|' <<<"$said")"
x_answer "^Log Full$" || fail "the Log Full box did not close on Return"

x_key alt+x
x_wait_exit 10 || fail "the program did not end on Alt+X"
[ "$X_APP_STATUS" -eq 0 ] || fail "the program ended with status $X_APP_STATUS"
orca_stop
# Pointed at the private one, Orca has no reason to start another; its socket would be here.
[ ! -e "$XDG_RUNTIME_DIR/speech-dispatcher" ] || fail "a speech-dispatcher was started"
echo "e2e Orca: OK"
