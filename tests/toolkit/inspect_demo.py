#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the control inspector's file of the controls demo.

  inspect_demo.py <folder> check                 every control of the demo is listed with its class
  inspect_demo.py <folder> tab-centre <id> <i>   prints the screen point in the middle of tab i
  inspect_demo.py <folder> selected <id> <i>     succeeds when control <id> has tab i selected
"""
import glob
import json
import sys

# The demo's controls: id -> class.
EXPECTED = {
    10: "CArea", 11: "CTabCtrlEx", 20: "MTabLayout", 21: "MacroListBox", 22: "CRecordList",
    30: "MPanel", 31: "MTabCtrl", 32: "CColorSelect", 33: "CColorPalette", 40: "MSlider",
    41: "MProgress", 42: "MLevelCtrl", 43: "MSpinButton", 44: "CirclePalette", 45: "MPicture",
    46: "MPalette", 47: "CPhotoFrame", 48: "CSliderPicture", 49: "CGifPicture", 50: "CArea",
}


def load(folder):
    files = glob.glob(folder + "/*.json")
    if len(files) != 1:
        raise SystemExit("expected one inspector file, found %d" % len(files))
    with open(files[0]) as f:
        return json.load(f)


def walk(controls):
    for control in controls:
        yield control
        yield from walk(control["children"])


def find(tree, control_id):
    return next(c for c in walk(tree["controls"]) if c["id"] == control_id)


def main():
    folder, command = sys.argv[1], sys.argv[2]
    tree = load(folder)
    if command == "check":
        listed = {}
        for control in walk(tree["controls"]):
            listed.setdefault(control["id"], control)
            left, top, right, bottom = control["rect"]
            assert right >= left and bottom >= top, control
        for control_id, name in EXPECTED.items():
            assert control_id in listed, "control %d is missing" % control_id
            assert listed[control_id]["class"] == name, (control_id, listed[control_id]["class"])
        # Scroll bars of the lists, and the list items, are there too.
        assert find(tree, 21)["items"][1] == "Build"
        assert any(c["class"] == "CScrollVertical" and c["visible"] for c in find(tree, 22)["children"])
        assert tree["window"]["title"] == "Tessel controls"
        print("%d controls listed" % sum(1 for _ in walk(tree["controls"])))
    elif command == "tab-centre":
        strip = find(tree, int(sys.argv[3]))
        index = int(sys.argv[4])
        left, top, right, bottom = strip["rect"]
        width = (right - left) // len(strip["items"])
        origin_x, origin_y = tree["window"]["client"][:2]
        print(origin_x + left + index * width + width // 2, origin_y + (top + bottom) // 2)
    elif command == "selected":
        if find(tree, int(sys.argv[3]))["selected"] != int(sys.argv[4]):
            raise SystemExit(1)
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main()
