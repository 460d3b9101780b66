#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Idle cost of the whole program: HOME page, simulated keyboard connected.

  idle.py <quillon binary> [seconds] [--pulse]

Starts the program under a private Xvfb with the simulated keyboard, waits for the first
synchronisation and 5 s more, then samples every thread's context switches (voluntary and not,
from /proc/PID/task/*/status) and the process CPU time (/proc/PID/stat) over `seconds` (default
60). With --pulse a private PulseAudio server with a null sink is running, as on a desktop.
Each switch away from a thread is counted as one wakeup. Prints one line for the process and
the threads that woke, by name. Goals: <= 2 wakeups/s, <= 0.1 % CPU.
"""
import glob
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import quillon_e2e as e2e  # noqa: E402
import sound_server  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def threads(pid):
    found = {}
    for task in glob.glob("/proc/%d/task/*" % pid):
        try:
            with open(task + "/comm") as f:
                name = f.read().strip()
            switches = 0
            with open(task + "/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
            found[int(os.path.basename(task))] = (name, switches)
        except OSError:
            pass  # the thread ended meanwhile
    return found


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    binary = arguments[0]
    seconds = float(arguments[1]) if len(arguments) > 1 else 60
    e2e.require_tools("Xvfb", "xdotool")
    server = None
    if "--pulse" in sys.argv:
        server = sound_server.PulseAudio(sinks=("idle_sink",))
        server.start()
    with e2e.Session(binary) as session:
        if server:
            session.env.update(server.client_env)
        session.start()
        e2e.wait_until(lambda: "full synchronisation complete" in session.output(), "the synchronisation", 30)
        time.sleep(5)
        pid = session.program.pid
        before, cpu_before, t0 = threads(pid), cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        after, cpu_after, t1 = threads(pid), cpu_seconds(pid), time.monotonic()
        elapsed = t1 - t0
        if server:
            server.close()
        stacks = {}
        if os.environ.get("IDLE_STACKS"):
            for tid in after:
                try:
                    with open("/proc/%d/task/%d/wchan" % (pid, tid)) as f:
                        stacks[tid] = f.read()
                except OSError:
                    pass
            print("wait channels: %r" % stacks)
    per_thread = {}
    for tid, (name, switches) in after.items():
        woke = switches - before.get(tid, (name, 0))[1]
        if woke:
            key = "main" if tid == pid else "%s/%d" % (name, tid)
            per_thread[key] = woke / elapsed
    total = sum(per_thread.values())
    cpu = (cpu_after - cpu_before) / elapsed * 100
    detail = ", ".join("%s %.2f" % (k, v) for k, v in sorted(per_thread.items(), key=lambda kv: -kv[1]))
    print("idle on HOME with the simulated keyboard%s, %.0f s: %.2f wakeups/s (goal <= 2), CPU %.3f %% (goal <= 0.1); "
          "%d threads, woken: %s" % (" and a PulseAudio server" if server else "", elapsed, total, cpu, len(after), detail or "none"))


if __name__ == "__main__":
    main()
