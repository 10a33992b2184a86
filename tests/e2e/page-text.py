#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""The words of `pdftotext -bbox` output (stdin) as fixed-pitch text.

Each word starts at the column and on the line that its place on the page
makes in the page's own character pitch and line height, counted from the
leftmost and topmost word; the pitch is measured, not assumed: Qt draws a
10 point fixed-pitch face at an advance of its own choosing (6.0122 pt for
Liberation Mono), and its page margin moves by a fraction of a point between
releases, which a grid fixed at the page's edge turns into a whole column.
"""
import html
import re
import statistics
import sys

WORD = re.compile(r'<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*?)</word>')


def page_lines(page):
    words = [(float(x0), float(y0), float(x1), float(y1), html.unescape(text))
             for x0, y0, x1, y1, text in WORD.findall(page)]
    if not words:
        return []
    # Most words are in the page's own face; a fallback glyph (a CJK yen
    # sign) is wider, so the middle value is the face's.
    pitch = statistics.median((x1 - x0) / len(text) for x0, _, x1, _, text in words)
    height = statistics.median(y1 - y0 for _, y0, _, y1, _ in words)
    left = min(w[0] for w in words)
    top = min(w[1] for w in words)
    rows = {}
    for x0, y0, _, _, text in words:
        rows.setdefault(round((y0 - top) / height), []).append((round((x0 - left) / pitch), text))
    lines = []
    for row in range(max(rows) + 1):
        line = ""
        for column, text in sorted(rows.get(row, [])):
            # Words never run together, even where one was drawn too wide.
            line = line.ljust(column) if column > len(line) else line + (" " if line else "")
            line += text
        lines.append(line)
    return lines


def main():
    pages = re.split(r"<page ", sys.stdin.buffer.read().decode("utf-8"))[1:]
    text = "".join(line + "\n" for page in pages for line in page_lines(page))
    sys.stdout.buffer.write(text.encode("utf-8"))


if __name__ == "__main__":
    main()
