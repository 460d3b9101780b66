#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every view of the program in all five languages: no text larger than the box it is drawn in,
and no missing image.

  text_fit_e2e.py <quillon binary> [languages]

The inspector lists, for each control, the texts it drew with their box, drawing format and
natural size, measured by the toolkit's own text layout, and the ink it left (see "drawn" in
docs/development/shell-and-window.md). A text fails when it is wider than its box on one line, or when its ink
reaches above or below the box (wrapped or not), or when its box is empty.
Texts drawn with an ellipsis are cut on purpose and pass only in the controls that show names
the user chose (ALLOWED_ELLIPSIS); edit boxes scroll their text and are left out.
"""
import concurrent.futures
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quillon_e2e as e2e  # noqa: E402
import screenshots  # noqa: E402
import views  # noqa: E402

DT_WORDBREAK, DT_SINGLELINE, DT_END_ELLIPSIS, DT_WORD_ELLIPSIS = 0x10, 0x20, 0x8000, 0x40000
# Controls whose texts are the user's own names (profiles, macros): long ones end in "…".
ALLOWED_ELLIPSIS = {("MComboBox", 73), ("MacroListBox", 130)}
# Ink extents are rounded outwards to whole pixels.
SLACK = 1
SCROLLING = {"MEdit", "MRichEdit", "CSpinButton"}


def text_faults(window):
    """(control, text, what) for each drawn text of a visible control that does not fit."""
    faults = []
    for control in e2e.walk(window.data["controls"]):
        if not control.get("visible") or control["class"] in SCROLLING:
            continue
        for drawn in control.get("drawn", []):
            box_w, box_h = drawn["box"][2], drawn["box"][3]
            need_w, _ = drawn["natural"]
            _, ink_top, _, ink_h = drawn["ink"]
            form = drawn["format"]
            wraps = bool(form & DT_WORDBREAK) and not form & DT_SINGLELINE
            cut = bool(form & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
            what = None
            if box_w <= 0 or box_h <= 0:
                what = "no room (box %dx%d)" % (box_w, box_h)
            elif not wraps and need_w > box_w:
                what = ("ellipsized" if cut else "wider") + " (%d > %d)" % (need_w, box_w)
                if cut and (control["class"], control["id"]) in ALLOWED_ELLIPSIS:
                    what = None
            elif ink_top < -SLACK or ink_top + ink_h > box_h + SLACK:
                what = "taller (ink %d..%d in %d)" % (ink_top, ink_top + ink_h, box_h)
            if what:
                faults.append(("%s %d" % (control["class"], control["id"]), drawn["text"], what))
    return faults


def check_language(binary, language):
    """Walks every view in one language; gives the faults found and the image trouble."""
    found = {}
    with e2e.Session(binary, language=language) as session:
        def visit(name, title):
            for window in [session.wait_window(title)] + views.popups(session, title):
                for control, text, what in text_faults(window):
                    found.setdefault((language, window.title, control, text, what), name)
        views.walk(session, visit)
        trouble = ["%d: %s" % (language, line) for line in screenshots.image_trouble(session.output())]
    print("%d: walked" % language, flush=True)
    return found, trouble


def main():
    binary = sys.argv[1]
    languages = [int(x) for x in sys.argv[2].split(",")] if len(sys.argv) > 2 else list(screenshots.LANGUAGES)
    e2e.require_tools("Xvfb", "xdotool")
    # The languages run side by side, each with an Xvfb of its own, since the walks mostly wait.
    found, trouble = {}, []
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(languages)) as pool:
        for faults, lines in pool.map(lambda language: check_language(binary, language), languages):
            found.update(faults)
            trouble += lines
    for (language, title, control, text, what), view in sorted(found.items()):
        print("FAIL %d %s (%s) %s: %r %s" % (language, view, title, control, text, what))
    for line in trouble:
        print("FAIL missing image: " + line)
    if found or trouble:
        sys.exit(1)
    print("every text fits and every image is there")


if __name__ == "__main__":
    main()
