#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""Reads the running window over AT-SPI and in a picture of the screen: every
list item inside its list and drawn there, every caption and item drawn at a
legible size and contrast. The lists show a scroll bar only where their items do not fit:
AT-SPI names none, but the item that does not fit lies outside its list or is
drawn cut, under the bar.

Run by style-session.sh, with the program started on a private X server and
accessibility bus. Exits non-zero with a FAIL line per fault."""

import os
import subprocess
import sys
import time

import pyatspi

APP_NAME = "quillmoor-shipping-rates"
TITLE = "Quillmoor Shipping Rates"
ZONES = ["A", "B", "C", "D"]
WEIGHT_CLASSES = 5
BUTTONS = ["FindRate", "Clear", "Print Summary", "Exit"]
LABELS = ["Weight", "Zone", "Charge"]
SCALE = float(os.environ["STYLE_SCALE"])
# 7 pt at 96 DPI is 9.3 px to the em; capitals are some 0.7 em high. A
# caption's ink lower than this is below a legible size.
LEGIBLE_INK = 0.65 * 7 * 96 / 72 * SCALE
# Text that reads, as WCAG has it.
LEGIBLE_CONTRAST = 4.5

failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, flush=True)


def find_frame():
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == APP_NAME:
                for child in app:
                    if child is not None and child.name == TITLE:
                        return child
        time.sleep(0.1)
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


class Picture:
    """The screen as ImageMagick hands it over, in PPM."""

    def __init__(self, data):
        fields = []
        at = 0
        while len(fields) < 4:
            end = at
            while data[end:end + 1] not in (b" ", b"\n", b"\t", b"\r"):
                end += 1
            if end > at:
                fields.append(data[at:end])
            at = end + 1
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[at:]

    def colour(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.pixels[at:at + 3])


def screen_picture(path):
    """A picture of the screen once two in a row are the same: the window painted."""
    previous = None
    for _ in range(50):
        subprocess.run(["import", "-window", "root", path + ".png"], check=True)
        data = subprocess.run(["convert", path + ".png", "ppm:-"], check=True, capture_output=True).stdout
        if data == previous:
            return Picture(data)
        previous = data
        time.sleep(0.1)
    return Picture(previous)


def luminance(colour):
    def linear(c):
        c = c / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = colour
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def ink(picture, box):
    """The bounding box (x, y, w, h) of what stands out from the most common
    colour in box and its strongest contrast against it, or None."""
    x0, y0, w, h = box
    counts = {}
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            c = picture.colour(x, y)
            counts[c] = counts.get(c, 0) + 1
    if not counts:
        return None
    background = max(counts, key=counts.get)
    xs, ys = [], []
    strongest = 1.0
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            c = picture.colour(x, y)
            ratio = contrast(c, background) if c != background else 1.0
            if ratio >= 2.0:
                xs.append(x)
                ys.append(y)
                strongest = max(strongest, ratio)
    if not xs:
        return None
    return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, strongest)


def main():
    frame = find_frame()
    if frame is None:
        print("FAIL: no window titled %r on the accessibility bus" % TITLE)
        return 1
    nodes = list(walk(frame))

    # Extents in screen pixels or, where Qt's bridge leaves them unscaled, in
    # logical ones: the window's real width says which.
    window_width = int(os.environ["STYLE_WINDOW_SIZE"].split("x")[0])
    frame_box = extents(frame)
    factor = window_width / frame_box[2]
    picture = screen_picture(os.environ["STYLE_SHOT"])

    def on_screen(box, inset=0):
        x, y, w, h = (round(v * factor) for v in box)
        x, y, w, h = x + inset, y + inset, w - 2 * inset, h - 2 * inset
        x, y = max(x, 0), max(y, 0)
        return (x, y, min(w, picture.width - x), min(h, picture.height - y))

    lists = {node.name: node for node in nodes if node.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX)}
    for name, count in (("Weight", WEIGHT_CLASSES), ("Zone", len(ZONES))):
        if name not in lists:
            fail("no list named %r" % name)
            continue
        lst = lists[name]
        items = [child for child in lst if child is not None and child.getRole() == pyatspi.ROLE_LIST_ITEM]
        if len(items) != count:
            fail("%s list: %d items, not %d" % (name, len(items), count))
        if name == "Zone" and [item.name for item in items] != ZONES:
            fail("Zone list: items %r" % [item.name for item in items])
        list_box = extents(lst)
        for item in items:
            box = extents(item)
            if box[2] <= 0 or box[3] <= 0 or not inside(box, list_box):
                fail("%s list: item %r at %r lies outside the list at %r" % (name, item.name, box, list_box))
                continue
            drawn = ink(picture, on_screen(box))
            if drawn is None:
                fail("%s list: item %r shows no letter" % (name, item.name))
            elif drawn[3] < LEGIBLE_INK:
                fail("%s list: item %r is drawn %d px high, below a legible size" % (name, item.name, drawn[3]))
            elif drawn[4] < LEGIBLE_CONTRAST:
                fail("%s list: item %r stands out %.1f:1 from the list" % (name, item.name, drawn[4]))

    # A button's caption away from its frame and focus ring.
    captions = [(node, round(4 * SCALE)) for node in nodes
                if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name.replace("&", "") in BUTTONS]
    captions += [(node, 0) for node in nodes if node.getRole() == pyatspi.ROLE_LABEL and node.name in LABELS]
    found = sorted(node.name.replace("&", "") for node, _ in captions)
    if found != sorted(BUTTONS + LABELS):
        fail("captions found: %r" % found)
    for node, inset in captions:
        drawn = ink(picture, on_screen(extents(node), inset))
        if drawn is None:
            fail("%r shows no caption" % node.name)
        elif drawn[3] < LEGIBLE_INK:
            fail("%r is drawn %d px high, below a legible size (%.1f px)" % (node.name, drawn[3], LEGIBLE_INK))
        elif drawn[4] < LEGIBLE_CONTRAST:
            fail("%r stands out %.1f:1 from its control" % (node.name, drawn[4]))
    if not failures:
        print("the window under %s at %sx: every item inside its list and drawn, captions legible"
              % (os.environ["STYLE_CASE"], os.environ["STYLE_SCALE"]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
