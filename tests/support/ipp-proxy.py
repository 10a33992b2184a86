# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""A proxy in front of the private scheduler's socket that answers some IPP
operations late, or refuses them as the scheduler would, for end-to-end tests.

    ipp-proxy.py LISTEN_SOCKET SCHEDULER_SOCKET RULE...

RULE is OPERATION=late:SECONDS (the scheduler gets the request at once, its
answer is held back that long), OPERATION=delay:SECONDS (the request reaches
the scheduler that much later, even if the client has gone meanwhile) or
OPERATION=refuse (the request never reaches the scheduler; the client gets
client-error-not-possible). OPERATION is an IPP
operation's name, such as Release-Job. Each connection carries one request, as
the program sends them. Runs until killed; logs one line a request to stderr.
"""
import os
import socket
import struct
import sys
import threading
import time

OPERATIONS = {
    "Print-Job": 0x0002,
    "Cancel-Job": 0x0008,
    "Get-Job-Attributes": 0x0009,
    "Get-Jobs": 0x000A,
    "Get-Printer-Attributes": 0x000B,
    "Release-Job": 0x000D,
}
NOT_POSSIBLE = 0x0404


def log(text):
    print(f"ipp-proxy: {text}", file=sys.stderr, flush=True)


def read_request_head(client):
    """The bytes read so far and the IPP operation id, once known."""
    data = b""
    while True:
        end = data.find(b"\r\n\r\n")
        if end >= 0:
            body = data[end + 4:]
            if b"chunked" in data[:end].lower():
                line_end = body.find(b"\r\n")
                if line_end < 0:
                    body = b""
                else:
                    body = body[line_end + 2:]
            if len(body) >= 8:
                return data, struct.unpack(">H", body[2:4])[0], struct.unpack(">I", body[4:8])[0]
        chunk = client.recv(65536)
        if not chunk:
            return data, None, None
        data += chunk


def refusal(request_id):
    def attribute(tag, name, value):
        return struct.pack(">BH", tag, len(name)) + name + struct.pack(">H", len(value)) + value

    body = struct.pack(">BBHI", 2, 0, NOT_POSSIBLE, request_id) + b"\x01"
    body += attribute(0x47, b"attributes-charset", b"utf-8")
    body += attribute(0x48, b"attributes-natural-language", b"en")
    body += attribute(0x41, b"status-message", b"Job is not held for release.")
    body += b"\x03"
    head = f"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: {len(body)}\r\n"
    return head.encode() + b"Connection: close\r\n\r\n" + body


def pump(source, target):
    """The client's bytes to the scheduler; at their end the scheduler may
    still answer, so only the sending side is closed."""
    try:
        while chunk := source.recv(65536):
            target.sendall(chunk)
        target.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def late_answers(scheduler, client, seconds):
    """The scheduler's answers to the client, the first final one late; an
    interim "100 Continue" goes on at once, even when the answer follows it in
    the same read."""
    held = False
    try:
        while chunk := scheduler.recv(65536):
            while not held and chunk.startswith(b"HTTP/1.1 100"):
                end = chunk.find(b"\r\n\r\n")
                if end < 0:
                    break
                client.sendall(chunk[:end + 4])
                chunk = chunk[end + 4:]
            if chunk and not held and not chunk.startswith(b"HTTP/1.1 100"):
                held = True
                time.sleep(seconds)
            client.sendall(chunk)
    except OSError:
        pass
    for sock in (scheduler, client):
        try:
            sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve(client, scheduler_path, rules):
    data, operation, request_id = read_request_head(client)
    name = next((n for n, o in OPERATIONS.items() if o == operation), hex(operation or 0))
    rule = rules.get(name, "")
    log(f"{name} {rule or 'passed'}")
    if rule == "refuse":
        client.sendall(refusal(request_id or 1))
        client.close()
        return
    if rule.startswith("delay:"):
        # The whole request first, as a server busy elsewhere would have it
        # buffered; a chunked body ends with an empty chunk.
        while not data.endswith(b"0\r\n\r\n") and (chunk := client.recv(65536)):
            data += chunk
        log(f"{name} read whole, {len(data)} bytes")
        time.sleep(float(rule.split(":", 1)[1]))
    scheduler = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    scheduler.connect(scheduler_path)
    scheduler.sendall(data)
    threading.Thread(target=pump, args=(client, scheduler), daemon=True).start()
    seconds = float(rule.split(":", 1)[1]) if rule.startswith("late:") else 0.0
    late_answers(scheduler, client, seconds)


def main():
    listen_path, scheduler_path = sys.argv[1], sys.argv[2]
    rules = dict(rule.split("=", 1) for rule in sys.argv[3:])
    if os.path.exists(listen_path):
        os.unlink(listen_path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(listen_path)
    server.listen(16)
    while True:
        client, _ = server.accept()
        threading.Thread(target=serve, args=(client, scheduler_path, rules), daemon=True).start()


if __name__ == "__main__":
    main()
