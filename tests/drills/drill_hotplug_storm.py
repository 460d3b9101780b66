#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drill: a hot-plug storm while the window is open and a page writes.

  drill_hotplug_storm.py <quillon binary> [cycles] [seed]

After the first synchronisation the drill sends `cycles` unplug/plug pairs through the control
channel, a few ms apart (seeded jitter), in bursts of ten. Before each burst, once the program has
the keyboard again, it opens the SETTING page and ticks a game-mode box, which stores a value and
queues a settings write that the burst then meets (an unplug takes the window back to HOME, so a
page can only be written to between bursts). It samples the program's PSS and anonymous memory
(RssAnon) every 50 cycles and fits a line through the samples of the second half; with
TESSEL_STALL_LOG=50 it reports the longest time the UI thread did not look at its input. After the last plug the keyboard must be
synchronised: a box clicked afterwards reaches the keyboard in a settings write. Default: 500 cycles, seed 21. Prints one line; exits 1
when a check fails.
"""
import os
import random
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import quillon_e2e as e2e  # noqa: E402
from quillon_e2e import Failure, wait_until  # noqa: E402

CMD_WRITE_SETTINGS = 0x06
COMPLETE = re.compile(r"full synchronisation complete in (\d+) ms")
OPENED = "device: opened sim:keyboard"
BURST = 10
# A sanitizer build runs several times slower: QUILLON_DRILL_SLOW=4 stretches the drill's waits.
SLOW = float(os.environ.get("QUILLON_DRILL_SLOW", "1"))


def memory_kb(pid):
    """PSS, and the anonymous resident memory (heap and stacks): PSS and private counts move when
    other processes map the same libraries, the anonymous memory only with the program's own."""
    values = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            parts = line.split()
            if parts[0] == "Pss:":
                values["Pss"] = int(parts[1])
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("RssAnon:"):
                values["RssAnon"] = int(line.split()[1])
    return values["Pss"], values["RssAnon"]


def wait_back(session):
    """Waits until the program has opened the keyboard again and its log has been quiet for a
    second: the window has then handled every plug event of the burst (each removal may hold the
    UI thread up to a second, see the stall figure)."""
    wait_until(lambda: session.output().count(OPENED) > opened_before(session), "the keyboard back", 60)
    last = [len(session.output()), time.monotonic()]

    def quiet():
        now = len(session.output())
        if now != last[0]:
            last[0], last[1] = now, time.monotonic()
        return time.monotonic() - last[1] >= 1.0 * SLOW
    wait_until(quiet, "a quiet log", 60 * SLOW)


def open_setting_page(session, cycle, refusals):
    """Clicks the SETTING tab. A removal the window handles after the drill saw the keyboard back
    takes it to HOME again, or the click meets no keyboard and a box says so: such a click is
    noted, the box closed, and the click tried again a moment later (three times at most)."""
    for attempt in range(3):
        try:
            session.tab(44, expect_selected=False)
            session.wait_control(e2e.MAIN_TITLE, lambda w: w.control(39, "CTabCtrlEx")["selected"] == 4, "SETTING",
                                 3 * SLOW)
            return
        except Failure:
            box = session.window("MessageBox")
            refusals.append("cycle %d: %s; %s" % (cycle, [c.get("text") for c in box.controls(32)] if box else "undone",
                                                   connection_lines(session)))
            if box:
                session.click(33, "MessageBox")
                session.wait_gone("MessageBox", 10 * SLOW)
            time.sleep(1.5 * SLOW)
    raise Failure("the SETTING page did not open after cycle %d: %s" % (cycle, refusals[-3:]))


def connection_lines(session):
    lines = [l for l in session.output().splitlines() if "opened" in l or "disconnected" in l or "control:" in l]
    return " | ".join(l.split(": ", 1)[1] for l in lines[-6:])


def opened_before(session):
    return getattr(session, "opened_mark", 0)


def slope(samples):
    """Least-squares slope of (x, y) pairs."""
    n = len(samples)
    mx = sum(x for x, _ in samples) / n
    my = sum(y for _, y in samples) / n
    den = sum((x - mx) ** 2 for x, _ in samples)
    return sum((x - mx) * (y - my) for x, y in samples) / den if den else 0.0


def main():
    binary = sys.argv[1]
    cycles = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 21
    rng = random.Random(seed)
    e2e.require_tools("Xvfb", "xdotool", "sqlite3")
    with e2e.Session(binary) as session:
        session.env["QUILLON_SIM_PLUGGED"] = "0"
        session.env["TESSEL_STALL_LOG"] = "50"
        session.start()
        session.wait_log("the simulated keyboard starts unplugged")
        session.sim("plug")
        wait_until(lambda: COMPLETE.search(session.output()), "the first synchronisation", 30)
        pid = session.program.pid
        samples = []
        writes = 0
        refusals = []
        started = time.monotonic()
        storm_mark = len(session.output())
        cycle = 0
        while cycle < cycles:
            # Once the program has the keyboard again (its arrival settles for a second), open
            # SETTING and tick a box: the settings write it queues meets the next burst.
            wait_back(session)
            open_setting_page(session, cycle, refusals)
            session.click(rng.choice((168, 169, 170)), cls="CCheckButton")
            writes += 1
            for _ in range(min(BURST, cycles - cycle)):
                cycle += 1
                session.sim("unplug")
                time.sleep(rng.uniform(0.002, 0.02))
                session.sim("plug")
                time.sleep(rng.uniform(0.002, 0.02))
                if cycle % 50 == 0:
                    if session.program.poll() is not None:
                        raise Failure("the program ended at cycle %d" % cycle)
                    samples.append((cycle, memory_kb(pid)))
            time.sleep(0.2)  # the last removal reaches the window first
            session.opened_mark = session.output().count(OPENED)
        storm_s = time.monotonic() - started
        session.sim("unplug")
        time.sleep(0.05)
        session.opened_mark = session.output().count(OPENED)
        last_plug = time.monotonic()
        session.sim("plug")
        wait_back(session)

        # The keyboard is synchronised after the last plug: a change made now reaches it.
        open_setting_page(session, cycle, refusals)
        before = len(session.transcript())
        session.click(168)
        wait_until(lambda: any(r[2] == CMD_WRITE_SETTINGS for r in session.transcript()[before:]),
                   "a settings write after the last plug", 120)
        synced_s = time.monotonic() - last_plug
        if session.program.poll() is not None:
            raise Failure("the program ended")
        pss_end, private_end = memory_kb(pid)
        stalls = [int(x) for x in re.findall(r"ui stall (\d+) ms", session.output()[storm_mark:])]
        crashes = [l for l in session.output().splitlines() if "Sanitizer" in l or "terminate" in l]
        if crashes:
            raise Failure("sanitizer or terminate lines: %r" % crashes[:3])
        session.stop()

    half = [(c, m) for c, m in samples if c > cycles // 2] or samples
    pss_slope = slope([(c, m[0]) for c, m in half]) * 100
    private_slope = slope([(c, m[1]) for c, m in half]) * 100
    first_pss, first_private = samples[0][1]
    print("drill hot-plug storm: %d unplug/plug cycles in %.0f s with %d page writes, no crash; PSS %.1f -> %.1f MB, "
          "anonymous %.1f -> %.1f MB (second half: %+.1f KB PSS, %+.1f KB anonymous per 100 cycles); synchronised and a change "
          "written %.1f s after the last plug; %d tab clicks refused or undone; longest UI stall %d ms (%d >= 50 ms): ok"
          % (cycles, storm_s, writes, first_pss / 1024, pss_end / 1024, first_private / 1024, private_end / 1024,
             pss_slope, private_slope, synced_s, len(refusals), max(stalls, default=0), len(stalls)))


if __name__ == "__main__":
    try:
        main()
    except Failure as error:
        print("drill hot-plug storm: FAIL: %s" % error)
        sys.exit(1)
