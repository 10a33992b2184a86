#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""page-text.py reads the same page wherever Qt puts the grid, and still sees
a word that is a column or a line out of place.

Each case draws a page as `pdftotext -bbox` reports it: every word at
LEFT + column * PITCH, every line at TOP + line * HEIGHT.
"""
import html
import pathlib
import subprocess
import sys

READER = pathlib.Path(__file__).with_name("page-text.py")

PAGE = [
    "Weight        Zone          Price",
    "",
    "<=   3 lb     B             $2.00",
    "<=   1 lb     A             $1.00",
    "",
    "Total Shipping Charges:     $3.00",
]
LONG = ["Weight        Zone          Price", ""] + \
    [f"<=  {n:2} lb     {'ABCD'[n % 4]}             ${n}.00" for n in range(1, 22)] + \
    ["", "Total Shipping Charges:     $231.00"]
YEN = ["Weight        Zone          Price", "", "<=   3 lb     A             \uffe52", "",
       "Total Shipping Charges:     \uffe52"]


def bbox(lines, left, top, pitch, height, wide=None, moved=None):
    """The page as pdftotext -bbox prints it. WIDE maps a character to its own
    advance; MOVED = (LINE, WORD, COLUMNS, LINES) draws one word out of place."""
    wide = wide or {}
    out = ['<page width="612.000000" height="792.000000">']
    for number, line in enumerate(lines):
        column = index = 0
        for word in line.split(" "):
            if word:
                x0 = left + column * pitch
                y0 = top + number * height
                if moved and moved[:2] == (number, index):
                    x0 += moved[2] * pitch
                    y0 += moved[3] * height
                x1 = x0 + sum(wide.get(c, pitch) for c in word)
                out.append(f'<word xMin="{x0:f}" yMin="{y0:f}" xMax="{x1:f}" yMax="{y0 + height - 0.0005:f}">'
                           f'{html.escape(word, quote=False)}</word>')
                index += 1
            column += len(word) + 1
    out.append("</page>")
    return "\n".join(out) + "\n"


def read(page):
    done = subprocess.run([sys.executable, READER], input=page.encode(), capture_output=True, check=True)
    return done.stdout.decode().splitlines()


# name, lines, drawing, whether the reader must give back LINES unchanged
CASES = [
    ("Qt 6.4: grid from 57.0 pt", PAGE, dict(left=57.0, top=91.68, pitch=6.01216, height=11.35125), True),
    ("Qt 6.8: grid from 56.7 pt", PAGE, dict(left=56.7, top=91.38, pitch=6.01216, height=11.35125), True),
    ("a face of exactly 6 pt", PAGE, dict(left=85.04, top=85.04, pitch=6.0, height=11.3), True),
    ("21 rows: no drift", LONG, dict(left=56.7, top=91.38, pitch=6.01216, height=11.35125), True),
    ("a wide fallback yen sign", YEN,
     dict(left=56.7, top=91.38, pitch=6.01216, height=11.35125, wide={"\uffe5": 10.0}), True),
    ("the price a column late", PAGE,
     dict(left=56.7, top=91.38, pitch=6.01216, height=11.35125, moved=(2, 4, 1, 0)), False),
    ("the zone a column early", LONG,
     dict(left=57.0, top=91.68, pitch=6.01216, height=11.35125, moved=(22, 3, -1, 0)), False),
    ("the total a line late", PAGE,
     dict(left=56.7, top=91.38, pitch=6.01216, height=11.35125, moved=(5, 0, 0, 1)), False),
]

failures = 0
for name, lines, drawing, same in CASES:
    got = read(bbox(lines, **drawing))
    if (got == lines) != same:
        failures += 1
        print(f"FAIL: {name}: read back as" if same else f"FAIL: {name}: the fault went unseen:", file=sys.stderr)
        print("\n".join(f"  |{line}|" for line in got), file=sys.stderr)
sys.exit(1 if failures else 0)
