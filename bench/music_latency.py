#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Audio onset to the keyboard, with the whole program.

  music_latency.py <quillon binary> [onsets] [pulseaudio|pipewire ...]

For each server kind (default: both, PipeWire when its programs are installed): a private sound
server with one null sink, the program on the MUSIC page with the simulated keyboard and the
default music layer (bars "Rainbow" over no background, so silence sends no frames). A player
streams silence into the sink and, `onsets` times (default 40) at random moments, a 150 ms tone.
The onset is the moment the tone's first sample is played: the time it was written plus the
player stream's latency (what was still queued before it), from libpulse-simple's
pa_simple_get_latency. The arrival is the time stamp (CLOCK_MONOTONIC, like the player's) of the
first music-frame report (command 0xDD) the simulated keyboard received after the onset. An
onset is counted only when no frame came in the 300 ms before it (the picture had fallen dark).
Prints p50 and p95 per server (goal p95 <= 80 ms).
"""
import ctypes
import math
import os
import random
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import quillon_e2e as e2e  # noqa: E402
import sound_server  # noqa: E402

CMD_STREAM_COLORS = 0xDD
RATE = 48000
PIECE_FRAMES = RATE // 200  # 5 ms
TONE_HZ = 937.5             # a whole number of cycles per piece; lights bin 10
TONE_MS = 150


class SampleSpec(ctypes.Structure):
    _fields_ = [("format", ctypes.c_int), ("rate", ctypes.c_uint32), ("channels", ctypes.c_uint8)]


class BufferAttr(ctypes.Structure):
    _fields_ = [("maxlength", ctypes.c_uint32), ("tlength", ctypes.c_uint32), ("prebuf", ctypes.c_uint32),
                ("minreq", ctypes.c_uint32), ("fragsize", ctypes.c_uint32)]


class Player:
    """Plays silence into a sink without a break, and a tone on request; notes each onset."""

    PA_SAMPLE_S16LE = 3
    PA_STREAM_PLAYBACK = 1

    def __init__(self, server_address, sink):
        self.pa = ctypes.CDLL("libpulse-simple.so.0")
        self.pa.pa_simple_new.restype = ctypes.c_void_p
        self.pa.pa_simple_new.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p,
                                          ctypes.c_char_p, ctypes.POINTER(SampleSpec), ctypes.c_void_p,
                                          ctypes.POINTER(BufferAttr), ctypes.POINTER(ctypes.c_int)]
        self.pa.pa_simple_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t,
                                            ctypes.POINTER(ctypes.c_int)]
        self.pa.pa_simple_get_latency.restype = ctypes.c_uint64
        self.pa.pa_simple_get_latency.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int)]
        self.pa.pa_simple_free.argtypes = [ctypes.c_void_p]
        sample_format = SampleSpec(self.PA_SAMPLE_S16LE, RATE, 1)
        # A short queue (20 ms) so that what is written is heard soon; -1: the server's choice.
        attr = BufferAttr(0xFFFFFFFF, 2 * PIECE_FRAMES * 4, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)
        error = ctypes.c_int(0)
        self.stream = self.pa.pa_simple_new(server_address.encode(), b"latency bench", self.PA_STREAM_PLAYBACK,
                                            sink.encode(), b"onsets", ctypes.byref(sample_format), None, ctypes.byref(attr),
                                            ctypes.byref(error))
        if not self.stream:
            raise e2e.Failure("the player cannot connect (error %d)" % error.value)
        self.silence = bytes(2 * PIECE_FRAMES)
        self.tone = b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * TONE_HZ * i / RATE)))
                             for i in range(PIECE_FRAMES))
        self.pending = threading.Event()
        self.stop = threading.Event()
        self.onsets = []
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        error = ctypes.c_int(0)
        tone_left = 0
        while not self.stop.is_set():
            if tone_left == 0 and self.pending.is_set():
                self.pending.clear()
                # What is queued ahead of the tone plays first: the tone is heard that much later.
                latency_us = self.pa.pa_simple_get_latency(self.stream, ctypes.byref(error))
                self.onsets.append(time.monotonic() + latency_us / 1e6)
                tone_left = TONE_MS // 5
            piece = self.tone if tone_left > 0 else self.silence
            tone_left = max(0, tone_left - 1)
            # Blocks while the queue is full, so the writing keeps pace with the playing.
            if self.pa.pa_simple_write(self.stream, piece, len(piece), ctypes.byref(error)) < 0:
                break

    def onset(self):
        """Starts a tone with the next piece; returns when its onset is known."""
        count = len(self.onsets)
        self.pending.set()
        e2e.wait_until(lambda: len(self.onsets) > count, "the player", 5, 0.002)
        return self.onsets[-1]

    def close(self):
        self.stop.set()
        self.thread.join(5)
        self.pa.pa_simple_free(self.stream)


def frame_times(session):
    return [t for t, r in session.timed_transcript() if r[2] == CMD_STREAM_COLORS and t is not None]


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, math.ceil(p / 100 * len(ordered)) - 1))]


def measure(binary, server, onsets):
    server.start()
    with e2e.Session(binary) as session:
        session.env.update(server.client_env)
        session.start()
        e2e.wait_until(lambda: "full synchronisation complete" in session.output(), "the synchronisation", 60)
        player = Player(server.client_env["PULSE_SERVER"], server.sinks[0])
        try:
            session.tab(43)
            e2e.wait_until(lambda: "capturing " + server.sinks[0] + ".monitor" in session.output(), "the capture", 15)
            time.sleep(1.5)
            latencies, skipped, missed = [], 0, 0
            for _ in range(onsets):
                time.sleep(1.0 + random.random() * 0.3)  # the picture falls dark; a random phase
                onset = player.onset()
                time.sleep(0.6)
                times = frame_times(session)
                if any(onset - 0.3 <= t < onset for t in times):
                    skipped += 1
                    continue
                after = [t for t in times if t >= onset]
                if not after:
                    missed += 1
                    continue
                latencies.append((after[0] - onset) * 1000)
            if session.program.poll() is not None:
                raise e2e.Failure("the program ended")
        finally:
            player.close()
        session.stop()
    if not latencies:
        raise e2e.Failure("no onset reached the keyboard (%d skipped, %d missed)" % (skipped, missed))
    p95 = percentile(latencies, 95)
    print("music latency (%s, whole program): audio onset to the first music frame at the keyboard, %d onsets "
          "(%d skipped as frames still flowed, %d without a frame within 600 ms): p50 %.1f ms, p95 %.1f ms, "
          "min %.1f, max %.1f (goal p95 <= 80): %s"
          % (server.kind, len(latencies), skipped, missed, percentile(latencies, 50), p95, min(latencies),
             max(latencies), "ok" if p95 <= 80 and missed == 0 else "MISSED"))
    return p95 <= 80 and missed == 0


def main():
    arguments = [a for a in sys.argv[1:]]
    binary = arguments[0]
    onsets = int(arguments[1]) if len(arguments) > 1 and arguments[1].isdigit() else 40
    kinds = [a for a in arguments[1:] if not a.isdigit()] or ["pulseaudio", "pipewire"]
    e2e.require_tools("Xvfb", "xdotool", "pactl")
    ok = True
    for kind in kinds:
        if kind == "pipewire" and not sound_server.PipeWire.available():
            print("music latency (PipeWire): skipped, pipewire, wireplumber or pipewire-pulse not installed")
            continue
        server = sound_server.PipeWire(sinks=("latency_sink",)) if kind == "pipewire" else \
            sound_server.PulseAudio(sinks=("latency_sink",))
        try:
            ok = measure(binary, server, onsets) and ok
        except e2e.Failure as error:
            print("music latency (%s): FAIL: %s" % (server.kind, error))
            ok = False
        finally:
            server.close()
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
