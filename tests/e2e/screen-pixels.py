#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""Prints, one a line, the AT-SPI screen extents of the running window and of
every object in it a magnifier or a reader's mouse review follows: the frame,
the buttons, the lists, their items and the charge display.
   ROLE|NAME|X|Y|WIDTH|HEIGHT
Run by screen-pixels.sh on a private X server and accessibility bus, once
the window was moved off the screen's origin: the frame's extents are read
until they have left it."""

import sys
import time

import pyatspi

APP_NAME = "quillmoor-shipping-rates"
ROLES = {
    pyatspi.ROLE_FRAME: "frame",
    pyatspi.ROLE_PUSH_BUTTON: "button",
    pyatspi.ROLE_LIST: "list",
    pyatspi.ROLE_LIST_ITEM: "item",
}


def application():
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == APP_NAME:
                return app
        time.sleep(0.05)
    sys.exit("FAIL: %s is not on the accessibility bus" % APP_NAME)


def walk(obj, parent_name=""):
    role = ROLES.get(obj.getRole())
    name = obj.name
    if role == "item":
        name = parent_name + "/" + name
    # The display of the charge: the one label with a name of the caption's buddy, empty at first.
    if obj.getRole() == pyatspi.ROLE_LABEL and name == "":
        role = "charge"
    if role:
        box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print("%s|%s|%d|%d|%d|%d" % (role, name, box.x, box.y, box.width, box.height))
    for child in obj:
        if child is not None:
            walk(child, obj.name)


def main():
    app = application()
    frames = [w for w in app if w is not None and w.getRole() == pyatspi.ROLE_FRAME]
    if not frames:
        sys.exit("FAIL: no frame")
    deadline = time.monotonic() + 15
    while True:
        box = frames[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if (box.x, box.y) != (0, 0):
            break
        if time.monotonic() > deadline:
            sys.exit("FAIL: the window's extents stayed at the screen's origin")
        time.sleep(0.05)
    walk(frames[0])


if __name__ == "__main__":
    main()
