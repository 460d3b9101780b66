#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the control inspector's files of the entry demo (the dialog, and a pop-up while open).

  inspect_entry.py <folder> check                     the dialog lists the demo's controls
  inspect_entry.py <folder> centre <id>               the screen point in the middle of control <id>
  inspect_entry.py <folder> value <id> <key>          prints control <id>'s value of <key> as JSON
  inspect_entry.py <folder> popup <class>             succeeds while a window of that class is open
  inspect_entry.py <folder> row <class> <row>         the screen point of a row of the pop-up's list
  inspect_entry.py <folder> item <class> <id>         the screen point of a menu item
"""
import glob
import json
import sys

EXPECTED = {
    101: "MEdit", 102: "MEdit", 103: "MEdit", 104: "MEdit", 110: "MComboBox", 111: "MComboBox2",
    112: "CColorCombo", 120: "MListBox", 130: "MEditEx", 131: "CSpinButton", 1: "MText",
}


def windows(folder):
    found = []
    for name in glob.glob(folder + "/*.json"):
        try:
            with open(name) as f:
                found.append(json.load(f))
        except (OSError, ValueError):
            pass  # a window going away
    return found


def window(folder, cls):
    for tree in windows(folder):
        if tree["window"]["class"] == cls:
            return tree
    raise SystemExit("no %s window" % cls)


def walk(controls):
    for control in controls:
        yield control
        yield from walk(control["children"])


def find(tree, control_id):
    return next(c for c in walk(tree["controls"]) if c["id"] == control_id)


def centre(tree, control):
    left, top, right, bottom = control["rect"]
    x, y = tree["window"]["client"][:2]
    return "%d %d" % (x + (left + right) // 2, y + (top + bottom) // 2)


def main():
    folder, command = sys.argv[1], sys.argv[2]
    if command == "check":
        tree = window(folder, "MDialog")
        listed = {}
        for control in walk(tree["controls"]):
            listed.setdefault(control["id"], control)  # a top-level id before the bars of panels
        for control_id, name in EXPECTED.items():
            assert control_id in listed, "control %d is missing" % control_id
            assert listed[control_id]["class"] == name, (control_id, listed[control_id]["class"])
        assert listed[110]["items"][2] == "Wave"
        assert listed[104]["text"] == "\u25cf" * 6, "a password must not be written out"
        assert listed[101]["editing"] is False
        print("%d controls listed" % len(listed))
    elif command == "centre":
        tree = window(folder, "MDialog")
        print(centre(tree, find(tree, int(sys.argv[3]))))
    elif command == "value":
        print(json.dumps(find(window(folder, "MDialog"), int(sys.argv[3]))[sys.argv[4]]))
    elif command == "popup":
        window(folder, sys.argv[3])
    elif command == "row":
        tree = window(folder, sys.argv[3])
        lists = [c for c in walk(tree["controls"]) if c["class"].startswith("CComboBoxList")]
        left, top, right, bottom = lists[0]["rect"]
        row = int(sys.argv[4]) - lists[0]["top"]
        x, y = tree["window"]["client"][:2]
        height = lists[0].get("itemHeight", 25)
        print("%d %d" % (x + (left + right) // 2, y + top + row * height + height // 2))
    elif command == "item":
        tree = window(folder, sys.argv[3])
        print(centre(tree, find(tree, int(sys.argv[4]))))
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main()
