#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drill: the sound server restarted, and the default sink changed, while the MUSIC page shows.

  drill_sound_server.py <quillon binary> [pulseaudio|pipewire ...]

For each server kind (default: both, PipeWire when its programs are installed): a private server
with two null sinks, a tone playing into the default one, the program on the MUSIC page with the
simulated keyboard, so music frames (command 0xDD) stream to the keyboard while sound is heard.
Then:
  1. the server is stopped and started again (the tone too): capture must resume, measured from
     the moment the server answers again to the program's log line "capturing <sink>.monitor"
     (goal 5 s), and music frames must flow again;
  2. the tone moves to the second sink and that sink becomes the default: capture must follow,
     measured from the change of the default to "capturing <new sink>.monitor" (goal 2 s), and
     frames must flow again.
While the server is away the music frames must stop within 3 s (the picture falls dark as in
silence rather than the last picture being sent on); whether they stop when the sink falls silent
is reported. Also the process CPU while streaming (goal 3 %), reported only. Prints one line per
server; exits 1 when the frames go on without a server, the capture does not resume or follow in
time, or a step times out.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import quillon_e2e as e2e  # noqa: E402
import sound_server  # noqa: E402
from quillon_e2e import Failure, wait_until  # noqa: E402

CMD_STREAM_COLORS = 0xDD
TICK = os.sysconf("SC_CLK_TCK")


def frames(session):
    return sum(1 for r in session.transcript() if r[2] == CMD_STREAM_COLORS)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def frames_stop(session, seconds=3):
    """Whether the music frames stop within the seconds (no frame for half a second)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        before = frames(session)
        time.sleep(0.5)
        if frames(session) == before:
            return True
    return False


def wait_capturing(session, mark, source, what, timeout):
    wait_until(lambda: ("capturing " + source) in session.output()[mark:], what, timeout, 0.02)


def wait_frames_after(session, count, what, timeout):
    wait_until(lambda: frames(session) > count + 2, what, timeout, 0.02)


def drill(binary, server):
    server.start()
    server.tone(server.sinks[0])
    with e2e.Session(binary) as session:
        session.env.update(server.client_env)
        session.start()
        wait_until(lambda: "full synchronisation complete" in session.output(), "the synchronisation", 30)
        session.tab(43)
        wait_frames_after(session, 0, "music frames at the start", 15)
        pid = session.program.pid
        cpu0, t0 = cpu_seconds(pid), time.monotonic()
        time.sleep(10)
        streaming_cpu = (cpu_seconds(pid) - cpu0) / (time.monotonic() - t0) * 100

        # 1. The server goes and comes back.
        server.stop_tones()
        server.stop()
        stopped_without_server = frames_stop(session)
        time.sleep(0.5)
        mark = len(session.output())
        server.start()
        back = time.monotonic()
        server.tone(server.sinks[0])
        wait_capturing(session, mark, server.sinks[0] + ".monitor", "capture after the restart", 30)
        resumed = time.monotonic() - back
        count = frames(session)
        wait_frames_after(session, count, "music frames after the restart", 10)

        # 2. The default sink changes; the sound is on the new one only.
        server.stop_tones()
        server.tone(server.sinks[1])
        stopped_in_silence = frames_stop(session)
        mark = len(session.output())
        changed = time.monotonic()
        server.pactl("set-default-sink", server.sinks[1])
        wait_capturing(session, mark, server.sinks[1] + ".monitor", "capture of the new default sink", 30)
        followed = time.monotonic() - changed
        count = frames(session)
        wait_frames_after(session, count, "music frames from the new default sink", 10)
        if session.program.poll() is not None:
            raise Failure("the program ended")
    # The CPU figure is reported, not judged: on a shared machine it measures the neighbours too.
    ok = resumed <= 5 and followed <= 2 and stopped_without_server
    print("drill sound server (%s): capture resumed %.2f s after the restarted server answered (goal 5), followed the "
          "new default sink in %.2f s (goal 2), frames flow again after each; process CPU while streaming %.1f %% "
          "(goal 3); frames stop within 3 s when the server goes: %s, when the sink falls silent: %s: %s"
          % (server.kind, resumed, followed, streaming_cpu, "yes" if stopped_without_server else "NO",
             "yes" if stopped_in_silence else "NO", "ok" if ok else "FAIL"))
    return ok


def main():
    binary = sys.argv[1]
    kinds = sys.argv[2:] or ["pulseaudio", "pipewire"]
    e2e.require_tools("Xvfb", "xdotool", "pactl", "pacat")
    ok = True
    for kind in kinds:
        # Without a server's tools its half is skipped, except on CI, where every list is installed.
        tools = sound_server.PipeWire.TOOLS if kind == "pipewire" else ("pulseaudio",)
        if not e2e.have_tools(*tools):
            ok = ok and not e2e.IN_CI
            continue
        server = sound_server.PipeWire() if kind == "pipewire" else sound_server.PulseAudio()
        try:
            ok = drill(binary, server) and ok
        except Failure as error:
            print("drill sound server (%s): FAIL: %s" % (server.kind, error))
            print("--- server log:\n" + open(os.path.join(server.folder, "server.log"), errors="replace").read()[-3000:])
            ok = False
        finally:
            server.close()
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
