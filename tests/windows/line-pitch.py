#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""`pdftotext -bbox` output (stdin) with each word as tall as the page's line
pitch, for page-text.py, which counts lines in word heights.

A page that Ghostscript made of a PostScript job gives each word the height
of the glyphs it drew, not the line's, so the pitch is measured off the
page's baselines instead: the nearest two are one line apart, and every
other gap must be a whole number of lines. Wine rounds each baseline to the
printer's dots, so the pitch is the mean over all gaps. A page whose lines
are nowhere one pitch apart is refused, as its blank lines could not be told.
"""
import re
import sys

WORD = re.compile(r'(<word xMin="[-0-9.]+" yMin=")([-0-9.]+)(" xMax="[-0-9.]+" yMax=")([-0-9.]+)(">)')
# How far a gap may be from a whole number of lines: Wine's rounding to the
# printer's dots moves a baseline by half a dot, about a hundredth of a line.
SLACK = 0.2


def line_pitch(tops):
    rows = sorted(set(round(top, 1) for top in tops))
    gaps = [below - above for above, below in zip(rows, rows[1:])]
    if not gaps:
        return None
    nearest = min(gaps)
    steps = [round(gap / nearest) for gap in gaps]
    for gap, step in zip(gaps, steps):
        if abs(gap / nearest - step) > SLACK:
            raise ValueError(f"a line {gap:.2f} pt below the one above is not a whole number of "
                             f"{nearest:.2f} pt lines")
    return sum(gaps) / sum(steps)


def with_pitch(page):
    pitch = line_pitch(float(match.group(2)) for match in WORD.finditer(page))
    if pitch is None:
        return page
    return WORD.sub(lambda m: f"{m.group(1)}{m.group(2)}{m.group(3)}{float(m.group(2)) + pitch:f}{m.group(5)}", page)


def main():
    text = sys.stdin.buffer.read().decode("utf-8")
    parts = re.split(r"(?=<page )", text)
    try:
        out = parts[0] + "".join(with_pitch(page) for page in parts[1:])
    except ValueError as error:
        print(f"line-pitch.py: {error}", file=sys.stderr)
        return 1
    sys.stdout.buffer.write(out.encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
