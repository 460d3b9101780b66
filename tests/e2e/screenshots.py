#!/usr/bin/env python3
"""Screenshots of every page and dialog of the main window.

  screenshots.py <quillon binary> <out folder> [languages] [scales]

Languages default to 1033,2052 and scales to 1,2. Each picture is named
<language>-<scale>x-<what>.png. A missing-image line in the program's log fails the run.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quillon_e2e as e2e  # noqa: E402

PAGES = [("home", None), ("key", 41), ("light", 61), ("macro", 42), ("music", 43), ("setting", 44)]


def settle():
    time.sleep(0.6)  # the inspector writes at most five times a second; let the paint land


def shoot(session, out, prefix):
    main = session.wait_window(e2e.MAIN_TITLE)
    for name, control in PAGES:
        if control == 61:
            session.click(61)
        elif control:
            session.tab(control)
            if control == 41:
                session.click(60)
        settle()
        session.screenshot(os.path.join(out, "%s-%s.png" % (prefix, name)), e2e.MAIN_TITLE)
    # The key page's editor with the capture boxes, and with the program chooser's box.
    session.tab(41)
    session.click(60)
    for index, name in ((1, "key-keyboard"), (6, "key-program"), (3, "key-mouse")):
        session.choose_index(75, index)
        settle()
        session.screenshot(os.path.join(out, "%s-%s.png" % (prefix, name)), e2e.MAIN_TITLE)
    # The dialogs: settings, the name dialog, a message box.
    session.click(36)
    session.wait_window("DeviceSysSetDlg")
    settle()
    session.screenshot(os.path.join(out, "%s-settings.png" % prefix), "DeviceSysSetDlg")
    session.click(32, "DeviceSysSetDlg")
    session.wait_gone("DeviceSysSetDlg")
    session.tab(41)
    session.click(60)
    session.click(67)
    session.wait_window("NameEditDlg")
    settle()
    session.screenshot(os.path.join(out, "%s-name.png" % prefix), "NameEditDlg")
    session.click(33, "NameEditDlg")
    session.wait_gone("NameEditDlg")
    session.tab(44)
    session.click(166)
    session.wait_window("MessageBox")
    settle()
    session.screenshot(os.path.join(out, "%s-question.png" % prefix), "MessageBox")
    session.click(34, "MessageBox")
    session.wait_gone("MessageBox")


def main():
    binary, out = sys.argv[1], sys.argv[2]
    languages = [int(x) for x in (sys.argv[3] if len(sys.argv) > 3 else "1033,2052").split(",")]
    scales = [int(x) for x in (sys.argv[4] if len(sys.argv) > 4 else "1,2").split(",")]
    e2e.require_tools("Xvfb", "xdotool", "import")
    failed = False
    for language in languages:
        for scale in scales:
            with e2e.Session(binary, 190, 199, language=language, scale=scale,
                             screen="1600x1000" if scale == 1 else "3000x2000") as session:
                session.start()
                shoot(session, out, "%d-%dx" % (language, scale))
                missing = [line for line in session.output().splitlines() if "missing" in line.lower()]
                if missing:
                    print("missing images (%d %dx):\n  %s" % (language, scale, "\n  ".join(missing)))
                    failed = True
                print("%d %dx: done" % (language, scale))
    print("pictures in " + out)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
