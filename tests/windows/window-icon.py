#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""Compares a window's _NET_WM_ICON (xprop -notype 32c) with the icon it is
made from, a 48x48 RGBA PNG.

  window-icon.py XPROP.txt ICON.png

Windows asks for a 16 and a 32 pixel icon. The 16 pixel one is the PNG
shrunk by three, each pixel the mean of a 3x3 block; the 32 pixel one is
compared by its mean colour, which shrinking keeps whatever the filter.
Colours are compared premultiplied: a clear pixel's colour is no colour."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, chunks, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert (depth, colour, interlace) == (8, 6, 0), "expected 8-bit RGBA, not interlaced"
    raw, stride, rows, prev = zlib.decompress(chunks), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([premultiplied(*line[x * 4:x * 4 + 4]) for x in range(width)])
        prev = line
    return rows


def premultiplied(r, g, b, a):
    return (a, r * a / 255, g * a / 255, b * a / 255)


def read_icons(path):
    text = open(path).read()
    numbers = [int(n) & 0xFFFFFFFF for n in text.split("=", 1)[1].replace(",", " ").split()]
    icons = {}
    while len(numbers) >= 2:
        width, height = numbers[0], numbers[1]
        pixels = numbers[2:2 + width * height]
        numbers = numbers[2 + width * height:]
        icons[(width, height)] = [
            [premultiplied((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24) for p in pixels[y * width:(y + 1) * width]]
            for y in range(height)]
    return icons


def mean(pixels):
    flat = [p for row in pixels for p in row]
    return [sum(p[i] for p in flat) / len(flat) for i in range(4)]


def main():
    icons = read_icons(sys.argv[1])
    png = read_png(sys.argv[2])
    print("icons on the window:", ", ".join(f"{w}x{h}" for w, h in sorted(icons)))
    failures = []
    for size in (16, 32):
        if (size, size) not in icons:
            failures.append(f"no {size}x{size} icon")
    if (16, 16) in icons:
        shrunk = [[[sum(png[3 * y + j][3 * x + i][c] for j in range(3) for i in range(3)) / 9 for c in range(4)]
                   for x in range(16)] for y in range(16)]
        worst = max(abs(icons[(16, 16)][y][x][c] - shrunk[y][x][c])
                    for y in range(16) for x in range(16) for c in range(4))
        print(f"16x16: largest difference from the PNG shrunk by three {worst:.1f}")
        if worst > 8:
            failures.append(f"the 16x16 icon is not the program's (a channel {worst:.1f} off)")
    if (32, 32) in icons:
        expected, shown = mean(png), mean(icons[(32, 32)])
        worst = max(abs(a - b) for a, b in zip(expected, shown))
        print(f"32x32: mean colour {[round(v, 1) for v in shown]}, the PNG's {[round(v, 1) for v in expected]}")
        if worst > 3:
            failures.append(f"the 32x32 icon is not the program's (its mean colour {worst:.1f} off)")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
