#!/usr/bin/env python3
"""Start to first paint of the main window, warm.

  first_paint.py <quillon binary> [runs]

Runs the program under a private Xvfb with the simulated keyboard `runs` times (default 9) on one
account; the first run (which creates the database and fills the caches) is not counted. Each run
measures from just before the program is started to the monotonic time the program logs at its
first paint of the main window. Prints the median, the fastest and the slowest run.
"""
import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import quillon_e2e as e2e  # noqa: E402

PAINT = re.compile(r"first paint at monotonic (\d+) ms")


def one_run(session):
    before = len(PAINT.findall(session.output()))
    started = time.monotonic() * 1000
    session.start()
    e2e.wait_until(lambda: len(PAINT.findall(session.output())) > before, "the first paint")
    painted = int(PAINT.findall(session.output())[before])
    session.stop()
    return painted - started


def main():
    binary = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    e2e.require_tools("Xvfb", "xdotool")
    with e2e.Session(binary, 200, 209) as session:
        one_run(session)  # warm-up: database, font and image caches
        times = [one_run(session) for _ in range(runs)]
    print("start to first paint (warm, %d runs): median %.0f ms, fastest %.0f ms, slowest %.0f ms"
          % (runs, statistics.median(times), min(times), max(times)))


if __name__ == "__main__":
    main()
