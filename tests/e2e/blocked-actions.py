#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""While a box is open, the actions an assistive technology calls on the
window's buttons and list items, and the choices it makes through the lists'
table and selection, do nothing; once it is closed they work.

Run by screen-reader.sh on its private stack, with the
program started and focused; reuses screen-reader.py's helpers."""

import importlib.util
import os
import sys

import pyatspi

here = os.path.dirname(os.path.abspath(__file__))
reader_spec = importlib.util.spec_from_file_location("screen_reader", os.path.join(here, "screen-reader.py"))
sr = importlib.util.module_from_spec(reader_spec)
reader_spec.loader.exec_module(sr)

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


def toggle(item):
    action = item.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Toggle" not in names:
        sr.fail("the item %r has no Toggle action, only %r" % (item.name, names))
        return False
    return action.doAction(names.index("Toggle"))


def choices(lst):
    """Every way a reader can choose in the list: (what, call) pairs; the
    selection interface only where the toolkit's bridge offers one."""
    table = lst.queryTable()
    # Each answers whether it chose; Qt answers every action with yes.
    ways = [("the table's addRowSelection(2)", lambda: table.addRowSelection(2)),
            ("the table's removeRowSelection(0)", lambda: table.removeRowSelection(0)),
            ("Toggle on item 0", lambda: toggle(lst[0]) and False),
            ("Toggle on item 3", lambda: toggle(lst[3]) and False)]
    if "Selection" in lst.get_interfaces():
        selection = lst.querySelection()
        ways += [("the selection's selectChild(1)", lambda: selection.selectChild(1)),
                 ("the selection's deselectChild(0)", lambda: selection.deselectChild(0)),
                 ("the selection's deselectSelectedChild(0)", lambda: selection.deselectSelectedChild(0)),
                 ("the selection's clearSelection()", lambda: selection.clearSelection())]
    return ways


def selected(lst):
    return [item.name for item in lst if sr.has_state(item, pyatspi.STATE_SELECTED)]


def main():
    w = sr.Window(sr.the_application())
    buttons = {name: sr.find(w.frame, sr.role_named(pyatspi.ROLE_PUSH_BUTTON, name)) for name in BUTTONS}
    if None in buttons.values():
        sr.fail("buttons not found: %r" % buttons)
        return 1
    lists = (w.weights, w.zones)

    # A weight chosen from the keyboard, then FindRate with no zone: the
    # warning box, over the window.
    sr.press(*["Tab"] * 4, "Down")
    sr.expect(lambda: selected(w.weights) == ["up to 1 lb"], "Down chose %r" % selected(w.weights))
    sr.press("Return")
    sr.expect(lambda: w.alert("Missing Data") is not None, "no Missing Data box")

    # Neither list changes, whichever way a reader chooses in it.
    before = [(selected(lst), lst.description) for lst in lists]
    for lst in lists:
        for what, call in choices(lst):
            if call():
                sr.fail("%s in the %s list under the open box answered that it chose" % (what, lst.name))
            now = [(selected(one), one.description) for one in lists]
            if now != before:
                sr.fail("%s in the %s list under the open box made the choices %r, not %r"
                        % (what, lst.name, now, before))
                before = now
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

    # With no box open each of the same ways changes the list's first item chosen.
    for lst in lists:
        for what, call in choices(lst):
            lst.queryTable().addRowSelection(0)
            if not sr.pump(lambda: selected(lst) == [lst[0].name]):
                sr.fail("the %s list's addRowSelection(0) with no box open chose %r" % (lst.name, selected(lst)))
            call()
            if not sr.pump(lambda: selected(lst) != [lst[0].name]):
                sr.fail("%s in the %s list with no box open left the choice %r" % (what, lst.name, selected(lst)))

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
