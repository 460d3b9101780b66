#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Memory of the whole program: after start, and its growth over scripted use.

  memory.py <quillon binary> [minutes] [--pages=41,42,43,44,40] [--samples]

Starts the program under a private Xvfb with the simulated keyboard and a private PulseAudio
server playing a tone (so the MUSIC page analyses and streams), reads PSS and private memory
from /proc/PID/smaps_rollup after the first synchronisation, then switches pages in a loop for
`minutes` (default 5; the goal is stated for 30): HOME, DEVICE (key and light sub-pages), MACRO,
MUSIC (held for a few seconds), SETTING. Samples every 15 s and fits a line through the second
half of the samples to extrapolate the growth per hour. Goals: PSS <= 80 MB, growth < 1 MB/h.
With --samples each sample is printed as it is taken (seconds, PSS, private, anonymous in KB).
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import quillon_e2e as e2e  # noqa: E402
import sound_server  # noqa: E402


def memory_kb(pid):
    values = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            parts = line.split()
            if parts[0] in ("Rss:", "Pss:", "Private_Clean:", "Private_Dirty:"):
                values[parts[0][:-1]] = int(parts[1])
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("RssAnon:"):
                values["RssAnon"] = int(line.split()[1])
    return values["Pss"], values["Private_Clean"] + values["Private_Dirty"], values["RssAnon"]


def slope_per_hour(samples):
    n = len(samples)
    mx = sum(x for x, _ in samples) / n
    my = sum(y for _, y in samples) / n
    den = sum((x - mx) ** 2 for x, _ in samples)
    return (sum((x - mx) * (y - my) for x, y in samples) / den if den else 0.0) * 3600


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    binary = arguments[0]
    minutes = float(arguments[1]) if len(arguments) > 1 else 5
    pages = (41, 42, 43, 44, 40)
    for a in sys.argv[1:]:
        if a.startswith("--pages="):
            pages = tuple(int(x) for x in a[len("--pages="):].split(","))
    e2e.require_tools("Xvfb", "xdotool", "pulseaudio", "pacat")
    with sound_server.PulseAudio(sinks=("memory_sink",)) as server:
        server.start()
        server.tone("memory_sink")
        with e2e.Session(binary) as session:
            session.env.update(server.client_env)
            session.start()
            e2e.wait_until(lambda: "full synchronisation complete" in session.output(), "the synchronisation", 30)
            time.sleep(2)
            pid = session.program.pid
            pss0, private0, rss0 = memory_kb(pid)  # rss0: anonymous
            samples = []
            started = time.monotonic()
            next_sample = started
            rounds = 0
            while time.monotonic() - started < minutes * 60:
                for page in pages:
                    session.tab(page, expect_selected=len(pages) > 1)
                    if page == 41:
                        session.click(60)  # key settings
                        session.click(61)  # light settings
                    if page == 43:
                        time.sleep(3)  # music analysed and streamed to the keyboard
                rounds += 1
                if time.monotonic() >= next_sample:
                    samples.append((time.monotonic() - started, memory_kb(pid)))
                    next_sample += 15
                    if "--samples" in sys.argv:
                        print("sample %.0f s: PSS %d, private %d, anonymous %d KB" % (samples[-1][0], *samples[-1][1]),
                              flush=True)
            samples.append((time.monotonic() - started, memory_kb(pid)))
            if session.program.poll() is not None:
                raise e2e.Failure("the program ended")
            session.stop()
    half = samples[len(samples) // 2:]
    pss_growth = slope_per_hour([(t, m[0]) for t, m in half]) / 1024
    private_growth = slope_per_hour([(t, m[1]) for t, m in half]) / 1024
    anon_growth = slope_per_hour([(t, m[2]) for t, m in half]) / 1024
    end = samples[-1][1]
    print("memory after start: PSS %.1f MB (goal <= 80), private %.1f MB, anonymous %.1f MB; after %.0f min of "
          "scripted use (%d rounds of the pages %s; MUSIC is 43): PSS %.1f MB, private %.1f MB, anonymous %.1f MB; "
          "growth of the second half extrapolated %+.2f MB/h PSS, %+.2f MB/h private, %+.2f MB/h anonymous (goal < 1)"
          % (pss0 / 1024, private0 / 1024, rss0 / 1024, minutes, rounds, ",".join(map(str, pages)), end[0] / 1024,
             end[1] / 1024, end[2] / 1024, pss_growth, private_growth, anon_growth))


if __name__ == "__main__":
    main()
