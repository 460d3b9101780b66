#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start to first paint of the main window, warm and cold.

  first_paint.py <quillon binary> [runs] [--cold]

Warm (default): runs the program under a private Xvfb with the simulated keyboard `runs` times
(default 9) on one account; the first run (which creates the database and fills the caches) is
not counted. Each run measures from just before the program is started to the monotonic time the
program logs at its first paint of the main window. Prints the median, the fastest and the
slowest run.

Cold (--cold): each run on a fresh account (no database, no font or settings caches of its own),
and before it every file the program mapped in an earlier run (the program, its libraries, GTK
and the rest), its images and fonts are dropped from the page cache with
posix_fadvise(DONTNEED), so they are read from the disk again. Files other processes keep in use
may stay cached; nothing else of the system is touched.
"""
import glob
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


def mapped_files(pid):
    files = set()
    with open("/proc/%d/maps" % pid) as f:
        for line in f:
            parts = line.split(None, 5)
            if len(parts) == 6 and parts[5].startswith("/"):
                files.add(parts[5].strip())
    return files


def drop_from_cache(paths):
    dropped = 0
    for path in paths:
        try:
            fd = os.open(path, os.O_RDONLY)
        except OSError:
            continue
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            dropped += 1
        finally:
            os.close(fd)
    return dropped


def cold(binary, runs):
    data = os.path.dirname(os.path.realpath(binary))
    files = set(glob.glob(os.path.join(data, "images", "*")) + glob.glob(os.path.join(data, "fonts", "*")))
    files.add(os.path.join(data, "config.ini"))
    with e2e.Session(binary) as session:
        session.start()
        files |= mapped_files(session.program.pid)
        session.stop()
    times = []
    for _ in range(runs):
        with e2e.Session(binary) as session:
            drop_from_cache(files)
            times.append(one_run(session))
    return times


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    binary = arguments[0]
    runs = int(arguments[1]) if len(arguments) > 1 else 9
    e2e.require_tools("Xvfb", "xdotool")
    if "--cold" in sys.argv:
        times = cold(binary, runs)
        kind = "cold: fresh account, program files dropped from the page cache"
    else:
        with e2e.Session(binary) as session:
            one_run(session)  # warm-up: database, font and image caches
            times = [one_run(session) for _ in range(runs)]
        kind = "warm"
    print("start to first paint (%s, %d runs): median %.0f ms, fastest %.0f ms, slowest %.0f ms%s"
          % (kind, runs, statistics.median(times), min(times), max(times),
             " (goal <= 300)" if kind == "warm" else ""))


if __name__ == "__main__":
    main()
