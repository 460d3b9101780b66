#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""CPU of the whole program, from /proc, while the MUSIC page streams a tone and while it rests on
the LIGHT page: the real program under Xvfb with the simulated keyboard and a private PulseAudio
server.

  lighting_cpu.py <quillon binary> [seconds]

Prints the share of one core each phase used (utime + stime over the phase's wall time).
"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import quillon_e2e as e2e  # noqa: E402
import lighting_e2e as lighting  # noqa: E402


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the line; here counted after the command name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(pid, seconds):
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


def main():
    binary = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    e2e.require_tools("Xvfb", "xdotool", "sqlite3", "pulseaudio", "pactl", "pacat")
    pulse = lighting.PulseServer()
    try:
        with e2e.Session(binary) as session:
            session.env["PULSE_SERVER"] = pulse.server
            session.start()
            lighting.synchronised(session)
            pid = session.program.pid
            pulse.play(2812.5)
            session.tab(43)
            e2e.wait_until(lambda: lighting.commands(session).count(lighting.CMD_STREAM_COLORS) >= 14, "music frames", 20)
            streaming = measure(pid, seconds)
            frames = lighting.commands(session).count(lighting.CMD_STREAM_COLORS) // 7
            session.tab(41)
            session.click(61)
            lighting.light_list_filled(session)
            time.sleep(2)  # the settings write of leaving MUSIC, the first paints
            idle = measure(pid, seconds)
            print("music page streaming: %.2f %% of one core (%d frames sent so far)" % (streaming, frames))
            print("LIGHT page idle:      %.2f %% of one core" % idle)
    finally:
        pulse.close()


if __name__ == "__main__":
    main()
