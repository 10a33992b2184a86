#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""line-pitch.py, then page-text.py, read a page as Ghostscript makes it of
Wine's PostScript: each baseline rounded to the printer's dots, each word
only as tall as its glyphs. The lines come back as drawn, blank ones too, and
a line out of place is seen or refused.
"""
import html
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).parent
PITCH = HERE / "line-pitch.py"
READER = HERE.parent / "e2e" / "page-text.py"

PAGE = [
    "Weight        Zone          Price",
    "",
    "<=   3 lb     B             $2.00",
    "<=   1 lb     A             $1.00",
    "",
    "Total Shipping Charges:     $3.00",
]
ONE = ["Weight        Zone          Price", "", "<=   3 lb     B             $2.00", "",
       "Total Shipping Charges:     $2.00"]
LONG = ["Weight        Zone          Price", ""] + \
    [f"<=  {n:2} lb     {'ABCD'[n % 4]}             ${n}.00" for n in range(1, 22)] + \
    ["", "Total Shipping Charges:     $231.00"]


def bbox(lines, dots, moved=None):
    """The page as pdftotext -bbox prints it: 25 dots a character at 300 dpi,
    DOTS a line, every baseline rounded to a dot; MOVED = (LINE, LINES)."""
    point = 72 / 300
    out = ['<page width="595.000000" height="842.000000">']
    for number, line in enumerate(lines):
        shift = moved[1] if moved and moved[0] == number else 0
        top = round(340 + (number + shift) * dots) * point - 7.5
        column = 0
        for word in line.split(" "):
            if word:
                left = (161 + column * 25) * point
                out.append(f'<word xMin="{left:f}" yMin="{top:f}" xMax="{left + len(word) * 25 * point:f}" '
                           f'yMax="{top + 9.38:f}">{html.escape(word, quote=False)}</word>')
            column += len(word) + 1
    out.append("</page>")
    return "\n".join(out) + "\n"


def read(page):
    pitched = subprocess.run([sys.executable, PITCH], input=page.encode(), capture_output=True, check=False)
    if pitched.returncode != 0:
        return None
    done = subprocess.run([sys.executable, READER], input=pitched.stdout, capture_output=True, check=True)
    return done.stdout.decode().splitlines()


# name, lines, drawing, what the reading must give: the lines, others, or a refusal
CASES = [
    ("two rows at 47.5 dots a line", PAGE, dict(dots=47.5), "same"),
    ("two rows at 47.25 dots a line", PAGE, dict(dots=47.25), "same"),
    ("21 rows: no drift", LONG, dict(dots=47.5), "same"),
    # The nearest two lines are a whole dot closer than the pitch.
    ("21 rows at 20.5 dots a line", LONG, dict(dots=20.5), "same"),
    ("the second row a line late", PAGE, dict(dots=47.5, moved=(3, 1)), "other"),
    ("the total a line early", LONG, dict(dots=47.5, moved=(24, -1)), "other"),
    ("a row half a line late", PAGE, dict(dots=47.5, moved=(2, 0.5)), "refused"),
    # No two lines are next to each other: the blank ones cannot be told.
    ("one row", ONE, dict(dots=47.5), "other"),
]

failures = 0
for name, lines, drawing, want in CASES:
    got = read(bbox(lines, **drawing))
    outcome = "refused" if got is None else "same" if got == lines else "other"
    if outcome != want:
        failures += 1
        print(f"FAIL: {name}: {outcome}, not {want}", file=sys.stderr)
        print("\n".join(f"  |{line}|" for line in got or []), file=sys.stderr)
sys.exit(1 if failures else 0)
