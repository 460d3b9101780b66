#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the control inspector's file of the keyboard demo.

  inspect_keyboard.py <folder> check              the demo's controls are listed, the keyboard with its 88 keys
  inspect_keyboard.py <folder> key-centre <code>  prints the screen point in the middle of the key with the code
  inspect_keyboard.py <folder> control-centre <id> prints the screen point in the middle of a control
  inspect_keyboard.py <folder> selected <code>    succeeds when the keyboard's selected key has the code
  inspect_keyboard.py <folder> checked <id> <0|1> succeeds when the button's check is as given
  inspect_keyboard.py <folder> checked-keys <n>   succeeds when n keys are checked
"""
import glob
import json
import sys

EXPECTED = {
    10: "MTabLayout", 64: "KeyboardCtrl", 101: "CSelectButton", 104: "CSelectButton", 110: "CCheckButton",
    120: "CRadioButton", 130: "CColorButton", 140: "CTextButton", 141: "CImageButton", 142: "CHelpButton",
    150: "LayerButton", 152: "MButton2",
}


def load(folder):
    files = glob.glob(folder + "/*.json")
    # The balloons are windows of their own; the dialog's file is the one titled so.
    for name in files:
        with open(name) as f:
            tree = json.load(f)
        if tree["window"]["title"] == "Tessel keyboard":
            return tree
    raise SystemExit("no inspector file of the keyboard demo among %d" % len(files))


def walk(controls):
    for control in controls:
        yield control
        yield from walk(control["children"])


def find(tree, control_id):
    return next(c for c in walk(tree["controls"]) if c["id"] == control_id)


def centre(tree, rect):
    client = tree["window"]["client"]
    left, top, right, bottom = rect
    return client[0] + (left + right) // 2, client[1] + (top + bottom) // 2


def main():
    folder, command = sys.argv[1], sys.argv[2]
    tree = load(folder)
    board = find(tree, 64)
    if command == "check":
        for control_id, name in EXPECTED.items():
            assert find(tree, control_id)["class"] == name, control_id
        assert len(board["keys"]) == 88, len(board["keys"])
        assert len({k["code"] for k in board["keys"]}) == 88
        print("%d controls listed" % sum(1 for _ in walk(tree["controls"])))
    elif command == "key-centre":
        code = int(sys.argv[3])
        key = next(k for k in board["keys"] if k["code"] == code)
        # Key rectangles are in the keyboard's own coordinates.
        bx, by = board["rect"][0], board["rect"][1]
        left, top, right, bottom = key["rect"]
        print(*centre(tree, [bx + left, by + top, bx + right, by + bottom]))
    elif command == "control-centre":
        print(*centre(tree, find(tree, int(sys.argv[3]))["rect"]))
    elif command == "selected":
        index = board["selected"]
        sys.exit(0 if index >= 0 and board["keys"][index]["code"] == int(sys.argv[3]) else 1)
    elif command == "checked":
        sys.exit(0 if find(tree, int(sys.argv[3]))["checked"] == (sys.argv[4] == "1") else 1)
    elif command == "checked-keys":
        sys.exit(0 if sum(1 for k in board["keys"] if k["checked"]) == int(sys.argv[3]) else 1)
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main()
