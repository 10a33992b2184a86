# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""A proxy in front of the private scheduler's socket that answers some IPP
operations late, or refuses them as the scheduler would, for end-to-end tests.

    ipp-proxy.py LISTEN_SOCKET SCHEDULER_SOCKET RULE...

RULE is OPERATION=ACTION, OPERATION an IPP operation's name such as
Release-Job, ACTION one of
  late:SECONDS   the scheduler gets the request at once, its answer is held
                 back that long;
  delay:SECONDS  the request reaches the scheduler that much later, even if
                 the client has gone meanwhile;
  refuse         the request never reaches the scheduler; the client gets
                 client-error-not-possible;
  drop           the scheduler gets the request and answers; the client's
                 connection is closed without the answer;
  cut            the same, after the first half of the answer;
  lose           the request never reaches the scheduler; the connection is
                 closed without an answer;
  hang           the scheduler gets the request, the client never an answer;
  jobid:VALUE    the scheduler's answer with its job-id made VALUE: a number,
                 "text" (a text value) or "none" (no job-id at all);
  state:NAME     the request never reaches the scheduler; the client is told
                 the job's state is NAME (held, stopped, canceled, aborted,
                 completed);
  status:CODE    the request never reaches the scheduler; the client gets the
                 HTTP status CODE (401 asks for Basic credentials);
  redirect:URL   the same with "301 Moved Permanently" to URL;
  auth:USER:PASSWORD  the request reaches the scheduler only with these Basic
                 credentials, and without them; otherwise the client gets
                 "401 Unauthorized".
"once:ACTION" applies ACTION to the first such request only; the others are
passed on. Each connection carries one request, as the program sends them. Runs until
killed; logs one line a request to stderr.
"""
import base64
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
OPERATIONS.update({"CUPS-Get-Default": 0x4001, "CUPS-Get-Printers": 0x4002})
NOT_POSSIBLE = 0x0404
SEEN = {}
SEEN_LOCK = threading.Lock()
JOB_STATES = {"held": 4, "stopped": 6, "canceled": 7, "aborted": 8, "completed": 9}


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


def attribute(tag, name, value):
    return struct.pack(">BH", tag, len(name)) + name + struct.pack(">H", len(value)) + value


def ipp_answer(status, request_id, groups=b""):
    body = struct.pack(">BBHI", 2, 0, status, request_id) + b"\x01"
    body += attribute(0x47, b"attributes-charset", b"utf-8")
    body += attribute(0x48, b"attributes-natural-language", b"en")
    if status == NOT_POSSIBLE:
        body += attribute(0x41, b"status-message", b"Job is not held for release.")
    body += groups + b"\x03"
    return http_answer("200 OK", body)


def http_answer(status, body=b"", fields=""):
    head = f"HTTP/1.1 {status}\r\nContent-Type: application/ipp\r\nContent-Length: {len(body)}\r\n{fields}"
    return head.encode() + b"Connection: close\r\n\r\n" + body


def refusal(request_id):
    return ipp_answer(NOT_POSSIBLE, request_id)


def job_state(request_id, name):
    return ipp_answer(0, request_id, b"\x02" + attribute(0x23, b"job-state", struct.pack(">i", JOB_STATES[name])))


def read_answer(scheduler, client):
    """The scheduler's final answer, head and body, whole; an interim
    "100 Continue" goes on to the client at once."""
    data = b""
    while True:
        while data.startswith(b"HTTP/1.1 100") and b"\r\n\r\n" in data:
            end = data.find(b"\r\n\r\n") + 4
            client.sendall(data[:end])
            data = data[end:]
        end = data.find(b"\r\n\r\n")
        if end >= 0 and not data.startswith(b"HTTP/1.1 100"):
            head, rest = data[:end + 4], data[end + 4:]
            fields = head.lower()
            if b"chunked" in fields:
                body, complete = dechunked(rest)
                if complete:
                    return head, body
            else:
                length = int(fields.split(b"content-length:")[1].split(b"\r\n")[0]) \
                    if b"content-length:" in fields else 0
                if len(rest) >= length:
                    return head, rest[:length]
        chunk = scheduler.recv(65536)
        if not chunk:
            return data, b""
        data += chunk


def dechunked(data):
    body = b""
    while True:
        line_end = data.find(b"\r\n")
        if line_end < 0:
            return body, False
        size = int(data[:line_end].split(b";")[0], 16)
        if size == 0:
            return body, True
        if len(data) < line_end + 2 + size + 2:
            return body, False
        body += data[line_end + 2:line_end + 2 + size]
        data = data[line_end + 2 + size + 2:]


def with_job_id(body, value):
    """The IPP answer with its job-id attribute replaced by VALUE."""
    out, at = body[:8], 8
    while at < len(body):
        tag = body[at]
        if tag < 0x10:
            out += body[at:at + 1]
            at += 1
            continue
        name_len = struct.unpack(">H", body[at + 1:at + 3])[0]
        name = body[at + 3:at + 3 + name_len]
        value_len = struct.unpack(">H", body[at + 3 + name_len:at + 5 + name_len])[0]
        end = at + 5 + name_len + value_len
        if name == b"job-id":
            if value == "text":
                out += attribute(0x41, b"job-id", b"job seventeen")
            elif value != "none":
                out += attribute(0x21, b"job-id", struct.pack(">i", int(value)))
        else:
            out += body[at:end]
        at = end
    return out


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


def job_id_in(data):
    """The request's job-id, as far as the bytes read so far tell."""
    mark = data.find(b"\x21\x00\x06job-id\x00\x04")
    if mark < 0 or len(data) < mark + 15:
        return ""
    return f" job-id {struct.unpack('>i', data[mark + 11:mark + 15])[0]}"


def serve(client, scheduler_path, rules):
    data, operation, request_id = read_request_head(client)
    name = next((n for n, o in OPERATIONS.items() if o == operation), hex(operation or 0))
    if name in ("Release-Job", "Cancel-Job", "Get-Job-Attributes"):
        client.settimeout(1)
        try:
            while not job_id_in(data) and (chunk := client.recv(65536)):
                data += chunk
        except socket.timeout:
            pass
        client.settimeout(None)
        name_logged = name + job_id_in(data)
    else:
        name_logged = name
    rule = rules.get(name, "")
    if rule.startswith("once:"):
        with SEEN_LOCK:
            SEEN[name] = SEEN.get(name, 0) + 1
            rule = rule[5:] if SEEN[name] == 1 else ""
    log(f"{name_logged} {rule or 'passed'}")
    if rule == "refuse":
        client.sendall(refusal(request_id or 1))
        client.close()
        return
    if rule.startswith("state:"):
        client.sendall(job_state(request_id or 1, rule.split(":", 1)[1]))
        client.close()
        return
    if rule.startswith("status:"):
        code = rule.split(":", 1)[1]
        fields = 'WWW-Authenticate: Basic realm="CUPS"\r\n' if code == "401" else ""
        client.sendall(http_answer(f"{code} Status", fields=fields))
        client.close()
        return
    if rule.startswith("redirect:"):
        client.sendall(http_answer("301 Moved Permanently", fields=f"Location: {rule.split(':', 1)[1]}\r\n"))
        client.close()
        return
    if rule.startswith("auth:"):
        wanted = "Basic " + base64.b64encode(rule.split(":", 1)[1].encode()).decode()
        head_end = data.find(b"\r\n\r\n")
        lines = data[:head_end].split(b"\r\n")
        given = [line for line in lines if line.lower().startswith(b"authorization:")]
        if not given or given[0].split(b":", 1)[1].strip().decode() != wanted:
            log(f"{name} asked for credentials{' again' if given else ''}")
            fields = 'WWW-Authenticate: Basic realm="CUPS"\r\n'
            client.sendall(http_answer("401 Unauthorized", fields=fields))
            client.shutdown(socket.SHUT_RDWR)
            client.close()
            return
        log(f"{name} credentials taken")
        data = b"\r\n".join(line for line in lines if line not in given) + data[head_end:]
        rule = ""
    if rule == "lose":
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
    pumping = threading.Thread(target=pump, args=(client, scheduler), daemon=True)
    pumping.start()
    if rule in ("drop", "cut", "hang") or rule.startswith("jobid:"):
        head, body = read_answer(scheduler, client)
        log(f"{name} answered by the scheduler, {len(body)} bytes")
        if rule.startswith("jobid:"):
            body = with_job_id(body, rule.split(":", 1)[1])
            client.sendall(http_answer("200 OK", body))
        elif rule == "cut":
            whole = http_answer("200 OK", body)
            client.sendall(whole[:len(whole) // 2])
        elif rule == "hang":
            pumping.join()  # until the client gives up
        # Shut, not only closed: the pump's read would keep the socket open.
        for sock in (client, scheduler):
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()
        return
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
