#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drill: the keyboard stops answering in the middle of the first full synchronisation.

  drill_silent_keyboard.py <quillon binary>

The simulated keyboard starts unplugged; the drill plugs it in, lets the synchronisation read a
few chunks of the key table, then silences the keyboard. While the worker works through its
retry ladder the drill switches pages with real clicks, each of which must show within a second,
and the toolkit's stall meter (TESSEL_STALL_LOG) logs every stretch of 20 ms or more in which
the UI thread did not look at its input. The worker must give up (log "full synchronisation
incomplete"); after an unplug and a plug of a keyboard that answers again the synchronisation
completes. Prints one line with the figures; exits 1 when a check fails.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import quillon_e2e as e2e  # noqa: E402
from quillon_e2e import Failure, wait_until  # noqa: E402

CMD_READ_KEYS = 0x07
STALL = re.compile(r"ui stall (\d+) ms")
GAVE_UP = re.compile(r"full synchronisation incomplete after (\d+) ms")
COMPLETE = re.compile(r"full synchronisation complete in (\d+) ms")
STALL_GOAL_MS = 100


def reads(session):
    return sum(1 for r in session.transcript() if r[2] == CMD_READ_KEYS)


def main():
    binary = sys.argv[1]
    e2e.require_tools("Xvfb", "xdotool")
    with e2e.Session(binary) as session:
        session.env["QUILLON_SIM_PLUGGED"] = "0"
        session.env["TESSEL_STALL_LOG"] = "20"
        session.start()
        session.wait_log("the simulated keyboard starts unplugged")
        time.sleep(1.0)  # the first paints and the start-up work are not what is measured
        # Slow answers stretch the read, so the silence falls between two chunks of it.
        session.sim("delay 40")
        session.sim("plug")
        wait_until(lambda: reads(session) >= 3, "the key table read to begin", 15)
        mark = len(session.output())
        session.sim("silent on")
        silenced = time.monotonic()

        # Page switches while the worker waits for answers that never come.
        answered = 0
        slowest_click = 0.0
        pages = [44, 41, 40]
        while not GAVE_UP.search(session.output()[mark:]):
            if time.monotonic() - silenced > 60:
                raise Failure("the worker did not give up within 60 s")
            page = pages[answered % len(pages)]
            clicked = time.monotonic()
            session.tab(page)  # fails unless the page shows within the wait
            slowest_click = max(slowest_click, time.monotonic() - clicked)
            answered += 1
        gave_up_ms = (time.monotonic() - silenced) * 1000
        worker_ms = int(GAVE_UP.search(session.output()[mark:]).group(1))
        stalls = [int(s) for s in STALL.findall(session.output()[mark:])]
        longest = max(stalls, default=0)

        # A keyboard that answers again, plugged in anew, is synchronised.
        session.sim("silent off")
        session.sim("delay 0")
        session.sim("unplug")
        time.sleep(0.3)
        mark2 = len(session.output())
        replugged = time.monotonic()
        session.sim("plug")
        wait_until(lambda: COMPLETE.search(session.output()[mark2:]), "the synchronisation after the plug", 30)
        resync_ms = (time.monotonic() - replugged) * 1000
        if session.program.poll() is not None:
            raise Failure("the program ended")

    ok = longest <= STALL_GOAL_MS
    print("drill silent keyboard: worker gave up %.1f s after the silence (its sync ran %.1f s), "
          "%d page switches answered (slowest %.0f ms), longest UI stall %d ms (goal <= %d, %d stalls >= 20 ms), "
          "next plug synchronised in %.1f s: %s"
          % (gave_up_ms / 1000, worker_ms / 1000, answered, slowest_click * 1000, longest, STALL_GOAL_MS,
             len(stalls), resync_ms / 1000, "ok" if ok else "FAIL"))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    try:
        main()
    except Failure as error:
        print("drill silent keyboard: FAIL: %s" % error)
        sys.exit(1)
