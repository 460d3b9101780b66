#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drill: the program killed with SIGKILL at random moments while it saves.

  drill_kill_during_save.py <quillon binary> [rounds] [seed]

Each round starts the program on the same account and kills it at a random moment (seeded):
a third of the rounds while it starts (creating or opening the database, the first
synchronisation writing what it read), the rest while the game-mode boxes of the SETTING page are
clicked as fast as xdotool can, each click one saved value. A save is reported by the log line
"saved <key> = <value>", which the program writes after the commit returned. After each kill
`PRAGMA integrity_check` must say ok, and every key's stored value must be the last one reported
(or, when a click was still in flight, the value that click would save). Default: 100 rounds,
seed 21. Prints one line; exits 1 when a check fails.
"""
import os
import random
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import quillon_e2e as e2e  # noqa: E402
from quillon_e2e import Failure, wait_until  # noqa: E402

SAVED = re.compile(r"saved (disable_win|disable_alttab|disable_altf4) = ([01])")
BOXES = {168: "disable_win", 169: "disable_alttab", 170: "disable_altf4"}


def sqlite(session, query):
    # Read-write, as the program's next start opens it: this runs the log recovery.
    result = subprocess.run(["sqlite3", session.db, query], capture_output=True, text=True)
    if result.returncode != 0:
        raise Failure("sqlite3: " + result.stderr.strip())
    return result.stdout.strip()


def spawn(session):
    session.clear_windows()
    out = open(session.log, "a")
    session.program = subprocess.Popen([session.binary, "--simulate"], env=session.env, stdout=out,
                                       stderr=subprocess.STDOUT)


def kill(session):
    session.program.send_signal(signal.SIGKILL)
    session.program.wait()
    session.program = None


def main():
    binary = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 21
    rng = random.Random(seed)
    e2e.require_tools("Xvfb", "xdotool", "sqlite3")
    checked_saves = 0
    in_flight_taken = 0
    start_kills = 0
    no_db_yet = 0
    with e2e.Session(binary) as session:
        # The database exists from the first start on; later rounds reopen it.
        expected = {}  # key -> value last reported saved
        for round_number in range(rounds):
            mark = len(session.output())
            during_start = round_number % 3 == 0
            spawn(session)
            clicks = {key: 0 for key in BOXES.values()}
            if during_start:
                start_kills += 1
                time.sleep(rng.uniform(0.0, 1.5))
            else:
                window = session.wait_window(e2e.MAIN_TITLE, 20)
                session.tab(44)
                window = session.wait_window(e2e.MAIN_TITLE)
                points = {box: window.point(box, "CCheckButton") for box in BOXES}
                deadline = time.monotonic() + rng.uniform(0.05, 2.0)
                while time.monotonic() < deadline:
                    box = rng.choice(list(BOXES))
                    x, y = points[box]
                    session.xdotool("mousemove", x, y, "click", 1)
                    clicks[BOXES[box]] += 1
                    time.sleep(rng.uniform(0.0, 0.06))
            kill(session)
            output = session.output()[mark:]
            reported = {}
            for key, value in SAVED.findall(output):
                reported.setdefault(key, []).append(value)
            if not os.path.exists(session.db):
                no_db_yet += 1
                if reported:
                    raise Failure("round %d: saves reported but no database" % round_number)
                continue
            integrity = sqlite(session, "PRAGMA integrity_check")
            if integrity != "ok":
                raise Failure("round %d: integrity_check says %r" % (round_number, integrity))
            for key in BOXES.values():
                rows = sqlite(session, "select value from t_config_data where key='%s'" % key)
                if not rows:
                    continue  # killed before the defaults were stored
                stored = rows.splitlines()[0]
                if key in reported:
                    expected[key] = reported[key][-1]
                    checked_saves += len(reported[key])
                if key not in expected:
                    continue
                if stored == expected[key]:
                    continue
                # A click after the last reported save may have committed before the kill.
                if clicks[key] > len(reported.get(key, [])) and stored == ("1" if expected[key] == "0" else "0"):
                    in_flight_taken += 1
                    expected[key] = stored
                    continue
                raise Failure("round %d: %s stored %s, last reported saved %s" % (round_number, key, stored,
                                                                                  expected[key]))
        # The program still starts on what the kills left.
        session.start()
        if "set aside" in session.output()[mark:] or "damaged" in session.output()[mark:]:
            raise Failure("the last start found the database damaged")
        session.stop()
    print("drill kill -9 during saves: %d rounds (seed %d, %d during start, %d before the database existed), "
          "integrity_check ok every time, %d reported saves all found (%d unreported in-flight saves also "
          "committed): ok" % (rounds, seed, start_kills, no_db_yet, checked_saves, in_flight_taken))


if __name__ == "__main__":
    try:
        main()
    except Failure as error:
        print("drill kill -9 during saves: FAIL: %s" % error)
        sys.exit(1)
