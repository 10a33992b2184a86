#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""Reads the running window over AT-SPI as a screen reader does and drives it
with real key events, holding some of them in a keystroke listener.

Run by screen-reader.sh on a private X server and accessibility bus, with the
program started and focused. Exits non-zero with a FAIL line per fault."""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

APP_NAME = "quillmoor-shipping-rates"
TITLE = "Quillmoor Shipping Rates"
WAIT_SECS = 15
KEYSYMS = {"Return": 0xFF0D, "KP_Enter": 0xFF8D, "Escape": 0xFF1B}

events = []  # (kind, role, name, detail1) as the reader was told
keys_seen = []  # key names as the keystroke listener saw them, in order
consume = set()  # key names the listener takes
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, flush=True)


def pump(done, secs=WAIT_SECS):
    """Runs the main loop until done() holds; False at the deadline."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + secs
    while True:
        while context.pending():
            context.iteration(False)
        if done():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.002)


def key_name(event):
    for name, keysym in KEYSYMS.items():
        if event.id == keysym:
            return name
    return event.event_string


def on_key(event):
    if event.type != pyatspi.KEY_PRESSED_EVENT:
        return False
    name = key_name(event)
    keys_seen.append(name)
    return name in consume


def on_event(event):
    try:
        source = event.source
        events.append((event.type, source.getRoleName(), source.name, event.detail1))
    except Exception:  # the source may be gone already
        events.append((event.type, "", "", event.detail1))


def press(*keys):
    # The loop keeps running meanwhile: Qt hands a key on as unconsumed when
    # the listener has not answered within a tenth of a second.
    for key in keys:
        xdotool = subprocess.Popen(["xdotool", "key", "--clearmodifiers", key])
        if not pump(lambda: xdotool.poll() is not None) or xdotool.returncode != 0:
            fail("xdotool could not press " + key)


def focus_window(pattern):
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], capture_output=True, text=True)
    if not ids.stdout.split():
        fail("no window titled " + pattern)
        return
    subprocess.run(["xdotool", "windowfocus", "--sync", ids.stdout.split()[0]], check=True)


def find(root, match):
    if match(root):
        return root
    for child in root:
        if child is not None:
            found = find(child, match)
            if found is not None:
                return found
    return None


def targets(obj, relation):
    found = []
    for rel in obj.getRelationSet():
        if rel.getRelationType() == relation:
            found += [rel.getTarget(i) for i in range(rel.getNTargets())]
    return found


def has_state(obj, state):
    return obj.getState().contains(state)


def role_named(role, name):
    return lambda o: o.getRole() == role and o.name == name


def the_application():
    found = []

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        found[:] = [a for a in desktop if a is not None and a.name == APP_NAME]
        return bool(found)

    if not pump(look):
        fail("the program is not on the accessibility bus")
        sys.exit(1)
    return found[0]


def focused_since(mark, role, name):
    return any(
        kind == "object:state-changed:focused" and detail == 1 and r == role and n == name
        for kind, r, n, detail in events[mark:]
    )


def expect_focus(keys, role, name, what):
    mark = len(events)
    press(*keys)
    if not pump(lambda: focused_since(mark, role, name)):
        fail("%s: no focus event for the %s %r; seen: %s" % (what, role, name, events[mark:]))


def expect(done, what):
    if not pump(done):
        fail(what)


class Window:
    def __init__(self, app):
        self.app = app
        self.frame = None
        if not pump(lambda: self._find_frame() is not None):
            fail("the window is not a frame named %r" % TITLE)
            sys.exit(1)
        self.frame = self._find_frame()
        self.weights = find(self.frame, role_named(pyatspi.ROLE_LIST, "Weight"))
        self.zones = find(self.frame, role_named(pyatspi.ROLE_LIST, "Zone"))
        self.caption = find(self.frame, lambda o: o.getRole() == pyatspi.ROLE_LABEL and o.name == "Charge"
                            and targets(o, pyatspi.RELATION_LABEL_FOR))
        self.charge = (targets(self.caption, pyatspi.RELATION_LABEL_FOR) or [None])[0] if self.caption else None
        if None in (self.weights, self.zones, self.charge):
            fail("lists or charge display not found")
            sys.exit(1)

    def _find_frame(self):
        return find(self.app, role_named(pyatspi.ROLE_FRAME, TITLE))

    def alert(self, title):
        return find(self.app, lambda o: o.getRole() == pyatspi.ROLE_ALERT and o.name == title
                    and has_state(o, pyatspi.STATE_SHOWING))


def check_structure(w):
    for caption_name, control in (("Weight", w.weights), ("Zone", w.zones), ("Charge", w.charge)):
        caption = find(w.frame, lambda o: o.getRole() == pyatspi.ROLE_LABEL and o.name == caption_name
                       and control in targets(o, pyatspi.RELATION_LABEL_FOR))
        if caption is None:
            fail("no caption %r is label-for its control" % caption_name)
    if targets(w.charge, pyatspi.RELATION_LABELLED_BY) != [w.caption]:
        fail("the charge display is not labelled by its caption")
    for lst in (w.weights, w.zones):
        if lst.description != "nothing selected":
            fail("%s list at start describes %r" % (lst.name, lst.description))


def read_box(w, title, text_start, icon):
    """Checks the box a reader would read, then answers it."""
    box = []
    if not pump(lambda: box.append(w.alert(title)) or box[-1] is not None):
        fail("no alert %r" % title)
        return
    alert = box[-1]
    texts = [o.name for o in alert if o is not None and o.getRole() == pyatspi.ROLE_LABEL]
    if not any(t.startswith(text_start) for t in texts):
        fail("alert %r reads %r, not %r" % (title, texts, text_start))
    icons = [o.name for o in alert if o is not None and o.getRole() in (pyatspi.ROLE_IMAGE, pyatspi.ROLE_ICON)
             and has_state(o, pyatspi.STATE_SHOWING)]
    if icons != ([icon] if icon else []):
        fail("alert %r has icons %r" % (title, icons))
    if not has_state(alert, pyatspi.STATE_MODAL):
        fail("alert %r is not modal" % title)
    focus_window("^%s$" % title)
    press("Return")
    expect(lambda: w.alert(title) is None, "alert %r did not close" % title)
    focus_window("^%s$" % TITLE)


def held_key(key, probe, unchanged, what):
    """A key the listener consumes has no effect; the probe key after it shows
    that the program has handled everything before."""
    consume.add(key)
    mark = len(keys_seen)
    press(key)
    expect(lambda: key in keys_seen[mark:], "the keystroke listener never saw %s" % key)
    consume.discard(key)
    expect_focus([probe[0]], probe[1], probe[2], "after a consumed %s" % key)
    if not unchanged():
        fail("a consumed %s %s" % (key, what))


def main():
    pyatspi.Registry.registerKeystrokeListener(on_key, mask=pyatspi.allModifiers(),
                                               kind=(pyatspi.KEY_PRESSED_EVENT,), synchronous=True,
                                               preemptive=True)
    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused",
                                           "object:property-change:accessible-name",
                                           "object:property-change:accessible-description")
    w = Window(the_application())
    check_structure(w)
    charge = lambda: w.charge.name

    # Focus starts on FindRate; with nothing chosen Return warns, Alt+P has nothing to print.
    mark = len(keys_seen)
    press("Return")
    read_box(w, "Missing Data", "Please select the weight and zone.", "Warning")
    if keys_seen[mark:mark + 1] != ["Return"]:
        fail("the keystroke listener saw %r for Return" % keys_seen[mark:])
    press("alt+p")
    read_box(w, "Error", "No data to summarize", None)

    # Four Tabs reach the weight list; what it has selected is said on entry.
    expect_focus(["Tab"] * 4, "list", "Weight", "Tab into the weight list")
    if w.weights.description != "nothing selected":
        fail("entering the weight list it describes %r" % w.weights.description)
    expect_focus(["Down"], "list item", "up to 1 lb", "the first Down in the weight list")
    expect(lambda: w.weights.description == "up to 1 lb selected",
           "the weight list describes %r after Down" % w.weights.description)
    expect_focus(["Tab"], "list", "Zone", "Tab into the zone list")
    expect_focus(["Down"], "list item", "A", "the first Down in the zone list")
    expect_focus(["shift+Tab"], "list", "Weight", "back into the weight list")
    if w.weights.description != "up to 1 lb selected":
        fail("re-entering the weight list it describes %r" % w.weights.description)

    # The reader takes keypad Enter (Where Am I): no lookup.
    held_key("KP_Enter", ("Tab", "list", "Zone"), lambda: charge() == "", "ran FindRate")
    mark = len(events)
    press("KP_Enter")
    expect(lambda: charge() == "$1.00", "keypad Enter did not show the charge, it reads %r" % charge())
    if not any(kind == "object:property-change:accessible-name" and name == "$1.00"
               for kind, _, name, _ in events[mark:]):
        fail("no name change was sent for the charge")

    expect_focus(["Down"], "list item", "B", "Down in the zone list")
    held_key("Return", ("shift+Tab", "list", "Weight"), lambda: charge() == "$1.00", "ran FindRate")
    press("Return")
    expect(lambda: charge() == "$1.50", "Return did not show the new charge, it reads %r" % charge())
    held_key("Escape", ("Tab", "list", "Zone"), lambda: charge() == "$1.50" and w.zones.description == "B selected",
             "cleared the choice")
    press("Escape")
    expect(lambda: charge() == "" and w.zones.description == "nothing selected"
           and w.weights.description == "nothing selected", "Escape did not clear")
    if not has_state(w.frame, pyatspi.STATE_SHOWING):
        fail("Escape closed the window")

    # Two lookups are recorded; 19 more fill the log, one more finds it full.
    expect_focus(["Down"], "list item", "A", "the first Down after Escape")
    expect_focus(["shift+Tab"], "list", "Weight", "back into the weight list")
    expect_focus(["Down"], "list item", "up to 1 lb", "the first Down after Escape")
    press(*["Return"] * 19)
    expect_focus(["Tab"], "list", "Zone", "after 19 lookups")
    if w.alert("Log Full") is not None:
        fail("the log was full before 21 lookups: a consumed key recorded one")
    press("Return")
    read_box(w, "Log Full", "The shipment log is full", "Warning")

    press("alt+x")
    if failures or os.environ.get("SCREEN_READER_VERBOSE"):
        print("keys the listener saw:", keys_seen)
        print("events:", *events, sep="\n  ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
