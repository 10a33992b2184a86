#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# End to end: the program maps no printing library until a lookup is logged,
# then loads its printer module and readies what a first print needs, and
# still connects to no printing service until Print Summary is pressed; the
# press then connects, which shows that the check sees a connection.
#   quiet-start.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

# Stands for the scheduler: notes each connection, answers none, and ends
# by itself after two minutes.
service=$work/service.sock
connections=$work/connections
python3 - "$service" "$connections" <<'PY' &
import socket
import sys

server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
server.settimeout(120)
while True:
    client, _ = server.accept()
    with open(sys.argv[2], "a") as out:
        out.write("connection\n")
    client.close()
PY
listener=$!
trap 'kill "$listener" 2>/dev/null || true; e2e_cleanup' EXIT
wait_until 10 test -S "$service" || fail "the stand-in service did not start"

x_start "$work"
CUPS_SERVER=$service QT_LOGGING_RULES="quillmoor.printing.info=true;quillmoor.messages.info=true" x_launch "$program"
maps=/proc/$X_APP_PID/maps
x_key Tab Tab Tab Tab Down Down # a weight chosen: no lookup yet
# The first pause's work would have loaded it well within this second.
if wait_until 1 grep -q -e libcups -e quillmoor-printer "$maps"; then
    fail "a printing library was mapped before any lookup: $(grep -o -e 'libcups[^ ]*' -e 'quillmoor-printer[^ ]*' "$maps" | sort -u | tr '\n' ' ')"
fi
x_key Tab Down Down Return # a zone, and FindRate by Enter: a lookup logged
wait_until 10 grep -q '^quillmoor.printing: the printing support is loaded and ready' "$log" ||
    fail "the printer module was not loaded and readied after the first lookup"
grep -q libcups "$maps" || fail "the printer module is ready, but libcups is not mapped: the check cannot see it"
# A connection made by the readying would come within this second.
if wait_until 1 test -s "$connections"; then
    fail "connected to the printing service before Print Summary ($(wc -l <"$connections") times)"
fi
x_key alt+p
wait_until 10 test -s "$connections" || fail "Print Summary made no connection: the check cannot see one"
kill -0 "$X_APP_PID" 2>/dev/null || fail "the program ended"
echo "PASS: no connection before Print Summary, $(wc -l <"$connections") after it"
