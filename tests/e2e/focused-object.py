#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""Walks the focus through every control of the window and every box, and
checks at each step that exactly one object of the program says it is
focused, the right one, and that the last focus event named it.

Run by screen-reader.sh on its private stack, with the program started and
focused; reuses screen-reader.py's helpers."""

import importlib.util
import os
import sys

import pyatspi

here = os.path.dirname(os.path.abspath(__file__))
reader_spec = importlib.util.spec_from_file_location("screen_reader", os.path.join(here, "screen-reader.py"))
sr = importlib.util.module_from_spec(reader_spec)
reader_spec.loader.exec_module(sr)

WINDOW = sr.TITLE
BUTTON, LIST, ITEM = pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_ITEM


def everything(root):
    found = [root]
    for child in root:
        if child is not None:
            found += everything(child)
    return found


def top_level_name(obj):
    while obj.parent is not None and obj.parent.getRole() != pyatspi.ROLE_APPLICATION:
        obj = obj.parent
    return obj.name


def describe(obj):
    """(window or box title, role, name); an item's name carries its list's."""
    name = obj.name
    if obj.getRole() == ITEM:
        name = "%s/%s" % (obj.parent.name, obj.name)
    return (top_level_name(obj), obj.getRole(), name)


def focused(app):
    found = []
    for obj in everything(app):
        try:
            if sr.has_state(obj, pyatspi.STATE_FOCUSED):
                found.append(describe(obj))
        except Exception:  # an object gone meanwhile
            pass
    return found


def last_focus_event(mark):
    told = [(role, name) for kind, role, name, detail in sr.events[mark:]
            if kind == "object:state-changed:focused" and detail == 1]
    return told[-1] if told else None


class Walk:
    def __init__(self, w):
        self.w = w
        self.now = [(WINDOW, BUTTON, "FindRate")]

    def step(self, keys, where, role, name, what, mark=None):
        """Presses keys; then one object, and only it, is focused."""
        mark = len(sr.events) if mark is None else mark
        sr.press(*keys)
        want = [(where, role, name)]
        seen = []
        if not sr.pump(lambda: seen.append(focused(self.w.app)) or seen[-1] == want):
            sr.fail("%s: focused %r, not %r" % (what, seen[-1], want))
        # The reader follows the events: a move of the focus comes with one
        # naming the object now focused.
        if want != self.now:
            short = name.split("/")[-1]
            if not sr.pump(lambda: last_focus_event(mark) is not None and last_focus_event(mark)[1] == short):
                sr.fail("%s: the last focus event named %r, not %r" % (what, last_focus_event(mark), short))
        self.now = want

    def box(self, keys, title, what):
        """Keys that open the box titled title, or any box with title None;
        its OK button has the focus, and keeps it on Tab. Returns the mark of
        the events since the box began to close."""
        mark = len(sr.events)
        sr.press(*keys)
        alert = []

        def opened():
            alert[:] = [o for o in everything(self.w.app) if o.getRole() == pyatspi.ROLE_ALERT
                        and sr.has_state(o, pyatspi.STATE_SHOWING) and (title is None or o.name == title)]
            return bool(alert)

        if not sr.pump(opened):
            sr.fail("%s: no box %r" % (what, title))
            return len(sr.events)
        title = alert[0].name
        self.step([], title, BUTTON, "OK", "%s: the box %r" % (what, title), mark)
        sr.focus_window("^%s$" % title)
        self.step(["Tab"], title, BUTTON, "OK", "%s: Tab in the box %r" % (what, title))
        closing = len(sr.events)
        sr.press("Return")
        sr.expect(lambda: self.w.alert(title) is None, "the box %r did not close" % title)
        sr.focus_window("^%s$" % WINDOW)
        return closing


def main():
    pyatspi.Registry.registerEventListener(sr.on_event, "object:state-changed:focused")
    w = sr.Window(sr.the_application())
    walk = Walk(w)
    weight0, weight1, zone_a = "Weight/up to 1 lb", "Weight/up to 3 lb", "Zone/A"

    walk.step([], WINDOW, BUTTON, "FindRate", "at start")
    # Every control in the tab order. Entering a list, the list has the focus
    # (readers say what it has selected); a key in it gives it to the item.
    for key, role, name in (("Tab", BUTTON, "Clear"), ("Tab", BUTTON, "Exit"), ("Tab", BUTTON, "Print Summary"),
                            ("Tab", LIST, "Weight"), ("Down", ITEM, weight0), ("Down", ITEM, weight1),
                            ("Tab", LIST, "Zone"), ("Down", ITEM, zone_a), ("shift+Tab", LIST, "Weight"),
                            ("Tab", LIST, "Zone"), ("Down", ITEM, "Zone/B"),
                            # Esc clears both lists; the focus stays where the reader
                            # was last told it is, until a key moves it.
                            ("Escape", ITEM, "Zone/B"), ("shift+Tab", LIST, "Weight"), ("Tab", LIST, "Zone"),
                            ("Tab", BUTTON, "FindRate")):
        walk.step([key], WINDOW, role, name, "%s to %s" % (key, name))

    closing = walk.box(["Return"], "Missing Data", "FindRate with nothing chosen")
    walk.step([], WINDOW, BUTTON, "FindRate", "after Missing Data", closing)
    closing = walk.box(["alt+p"], "Error", "Print Summary with nothing looked up")
    walk.step([], WINDOW, BUTTON, "FindRate", "after Error", closing)

    # A lookup from the lists, then the boxes that open over a list: once one
    # closes, the list has the focus again.
    walk.step(["shift+Tab", "shift+Tab"], WINDOW, LIST, "Weight", "back to the weight list")
    walk.step(["Down"], WINDOW, ITEM, weight0, "Down in the weight list")
    walk.step(["Tab"], WINDOW, LIST, "Zone", "Tab to the zone list")
    walk.step(["Down"], WINDOW, ITEM, zone_a, "Down in the zone list")
    walk.step(["Return"], WINDOW, ITEM, zone_a, "a lookup")
    walk.step(["Down"], WINDOW, ITEM, "Zone/B", "Down in the zone list")
    walk.step(["Return"], WINDOW, ITEM, "Zone/B", "another lookup")
    closing = walk.box(["alt+p"], None, "Print Summary with no scheduler")
    walk.step([], WINDOW, LIST, "Zone", "after the printing box", closing)
    # Two lookups are recorded; 19 more fill the log, one more finds it full.
    sr.press(*["Return"] * 19)
    closing = walk.box(["Return"], "Log Full", "a lookup with the log full")
    walk.step([], WINDOW, LIST, "Zone", "after Log Full", closing)

    sr.press("alt+x")
    return 1 if sr.failures else 0


if __name__ == "__main__":
    sys.exit(main())
