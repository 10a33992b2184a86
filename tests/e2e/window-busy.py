#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""Waits until the program's frame is busy, or no longer busy, as AT-SPI tells
it to a screen reader; exits 1 if it is not within SECONDS.
   window-busy.py busy|idle SECONDS"""

import sys
import time

import pyatspi

APP_NAME = "quillmoor-shipping-rates"


def frame():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP_NAME:
            for child in app:
                if child is not None and child.getRole() == pyatspi.ROLE_FRAME:
                    return child
    return None


def main():
    want_busy = sys.argv[1] == "busy"
    deadline = time.monotonic() + float(sys.argv[2])
    while time.monotonic() < deadline:
        window = frame()
        if window is not None and window.getState().contains(pyatspi.STATE_BUSY) == want_busy:
            return 0
        time.sleep(0.05)
    print(f"the frame was not {sys.argv[1]} within {sys.argv[2]} s", file=sys.stderr)
    return 1


sys.exit(main())
