#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""While a box is open, the actions an assistive technology calls on the
window's buttons do nothing; once it is closed they work.

Run by blocked-actions.sh on the private stack screen-reader.sh uses, with the
program started and focused; reuses screen-reader.py's helpers."""

import importlib.util
import os
import sys

import pyatspi

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("screen_reader", os.path.join(here, "screen-reader.py"))
sr = importlib.util.module_from_spec(spec)
spec.loader.exec_module(sr)

BUTTONS = ("FindRate", "Clear", "Print Summary", "Exit")


def find_all(root, match):
    found = [root] if match(root) else []
    for child in root:
        if child is not None:
            found += find_all(child, match)
    return found


def press_action(button):
    """Calls the button's press action and waits until Qt has clicked it: the
    action presses the button down and clicks it from a timer."""
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        sr.fail("%r has no Press action, only %r" % (button.name, names))
        return
    action.doAction(names.index("Press"))
    if not sr.pump(lambda: not sr.has_state(button, pyatspi.STATE_PRESSED)):
        sr.fail("%r stayed pressed after its action" % button.name)


def main():
    w = sr.Window(sr.the_application())
    buttons = {name: sr.find(w.frame, sr.role_named(pyatspi.ROLE_PUSH_BUTTON, name)) for name in BUTTONS}
    if None in buttons.values():
        sr.fail("buttons not found: %r" % buttons)
        return 1

    # FindRate with nothing chosen: the warning box, over the window.
    sr.press("Return")
    sr.expect(lambda: w.alert("Missing Data") is not None, "no Missing Data box")
    # Exit last: were it to run, nothing after it could be asked.
    for name in BUTTONS:
        press_action(buttons[name])
        box = w.alert("Missing Data")
        others = [o.name for o in find_all(w.app, lambda o: o.getRole() == pyatspi.ROLE_ALERT
                                            and sr.has_state(o, pyatspi.STATE_SHOWING))]
        if box is None or others != ["Missing Data"]:
            sr.fail("the %s action under the open box left the boxes %r" % (name, others))

    sr.focus_window("^Missing Data$")
    sr.press("Return")
    sr.expect(lambda: w.alert("Missing Data") is None, "the Missing Data box did not close")
    sr.focus_window("^%s$" % sr.TITLE)

    # With no box open the same actions work: Print Summary has nothing to print.
    press_action(buttons["Print Summary"])
    sr.expect(lambda: w.alert("Error") is not None, "the Print Summary action did nothing with no box open")
    sr.focus_window("^Error$")
    sr.press("Return")
    sr.expect(lambda: w.alert("Error") is None, "the Error box did not close")
    press_action(buttons["Exit"])
    return 1 if sr.failures else 0

if __name__ == "__main__":
    sys.exit(main())
