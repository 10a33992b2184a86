#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""Prints, one a line, the AT-SPI screen extents of a window of the running
program and of every object in it a magnifier or a reader's mouse review
follows: the window (as "frame", an alert too), its buttons, lists, their
items, the charge display, and the main window's captions and the frame
round its lists.
   ROLE|NAME|X|Y|WIDTH|HEIGHT
   screen-pixels.py TITLE X Y
Run by screen-pixels.sh on a private X server and accessibility bus, once
the window was moved to X,Y on the screen: its extents are read until they
are there, for up to 5 s, as Qt may not have been told of the move yet."""

import sys
import time

import pyatspi

APP_NAME = "quillmoor-shipping-rates"
ROLES = {
    pyatspi.ROLE_FRAME: "frame",
    pyatspi.ROLE_ALERT: "frame",
    pyatspi.ROLE_PUSH_BUTTON: "button",
    pyatspi.ROLE_LIST: "list",
    pyatspi.ROLE_LIST_ITEM: "item",
    pyatspi.ROLE_PANEL: "group",
}


def application():
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == APP_NAME:
                return app
        time.sleep(0.05)
    sys.exit("FAIL: %s is not on the accessibility bus" % APP_NAME)


def walk(obj, in_frame, parent_name=""):
    role = ROLES.get(obj.getRole())
    name = obj.name
    if role == "item":
        name = parent_name + "/" + name
    # The display of the charge: the one label with a name of the caption's buddy, empty at first.
    if obj.getRole() == pyatspi.ROLE_LABEL:
        role = "charge" if name == "" else "caption" if in_frame else None
    if role == "group" and not name:
        role = None
    if role:
        box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print("%s|%s|%d|%d|%d|%d" % (role, name, box.x, box.y, box.width, box.height))
    for child in obj:
        if child is not None:
            walk(child, in_frame, obj.name)


def main():
    title, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    app = application()
    deadline = time.monotonic() + 15
    windows = []
    while not windows:
        windows = [w for w in app if w is not None and w.name == title
                   and w.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)]
        if not windows and time.monotonic() > deadline:
            sys.exit("FAIL: no window %r" % title)
        time.sleep(0.05)
    window = windows[0]
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        box = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if abs(box.x - x) <= 1 and abs(box.y - y) <= 1:
            break
        time.sleep(0.05)
    walk(window, window.getRole() == pyatspi.ROLE_FRAME)


if __name__ == "__main__":
    main()
