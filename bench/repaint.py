#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Repaint times of the real main window (GTK, under Xvfb), from the toolkit's paint log.

  repaint.py <quillon binary> [rounds]

With TESSEL_PAINT_LOG=1 the paint manager logs each paint's dirty size and the time from
BeginPaint to EndPaint. Full repaint: the 1200 x 800 window is unmapped and mapped again
`rounds` times (default 30) on HOME and on the KEY page; each map paints the whole window.
Key update: the pointer moves from key to key along the keyboard drawing of the KEY page, and
each move repaints the keys whose hover state changed; after that, clicks select key after key
(the selection and the editor beside it). Prints p50 and p95 of each. Goals: full <= 8 ms p95,
key update <= 1.5 ms.
"""
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import quillon_e2e as e2e  # noqa: E402

PAINT = re.compile(r"paint (\d+)x(\d+) in (\d+) us \(cpu (\d+) us\)")


def paints(session, mark):
    """(width, height, wall ms, cpu ms) of each paint logged after the mark."""
    return [(int(w), int(h), int(us) / 1000, int(cpu) / 1000)
            for w, h, us, cpu in PAINT.findall(session.output()[mark:])]


def p(values, q):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(q * (len(values) - 1))))]


def full_repaints(session, rounds):
    window = subprocess.run(["xdotool", "search", "--name", "^%s$" % e2e.MAIN_TITLE], env=session.env,
                            capture_output=True, text=True).stdout.split()[0]
    times = []
    for _ in range(rounds):
        mark = len(session.output())
        session.xdotool("windowunmap", "--sync", window)
        session.xdotool("windowmap", "--sync", window)
        e2e.wait_until(lambda: any(p[0] == 1200 and p[1] == 800 for p in paints(session, mark)), "a full paint")
        times += [p for p in paints(session, mark) if p[0] == 1200 and p[1] == 800]
        time.sleep(0.1)
    return times


def main():
    binary = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    e2e.require_tools("Xvfb", "xdotool")
    with e2e.Session(binary) as session:
        session.env["TESSEL_PAINT_LOG"] = "1"
        session.start()
        e2e.wait_until(lambda: "full synchronisation complete" in session.output(), "the synchronisation", 30)
        time.sleep(1)
        home = full_repaints(session, rounds)
        session.tab(41)
        session.click(60)
        time.sleep(0.5)
        key_page = full_repaints(session, rounds)

        drawing = session.wait_window(e2e.MAIN_TITLE).control(64, "KeyboardCtrl")
        codes = [k["code"] for k in drawing["keys"]][:60]
        hover = []
        for code in codes:
            x, y = session.key_point(code)
            mark = len(session.output())
            session.xdotool("mousemove", "--sync", x, y)
            time.sleep(0.15)
            hover += paints(session, mark)
        select = []
        for code in codes[:20]:
            x, y = session.key_point(code)
            mark = len(session.output())
            session.click_point(x, y)
            time.sleep(0.2)
            select += paints(session, mark)
    def figures(paint_list):
        wall = [p[2] for p in paint_list]
        cpu = [p[3] for p in paint_list]
        return "p50 %.2f / p95 %.2f ms wall, p50 %.2f / p95 %.2f ms UI-thread CPU" % (
            statistics.median(wall), p(wall, 0.95), statistics.median(cpu), p(cpu, 0.95))

    sizes = sorted(w * h for w, h, _, _ in hover)
    print("repaint of the real window: full 1200x800 on HOME %s, on KEY %s (goal p95 <= 8; %d each); "
          "key update (hover moving from key to key, median dirty area %d px) %s (goal <= 1.5; %d paints); "
          "key selection with its editor %s (%d paints)"
          % (figures(home), figures(key_page), rounds, sizes[len(sizes) // 2], figures(hover), len(hover),
             figures(select), len(select)))


if __name__ == "__main__":
    main()
