#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The light panel and the music page of the real program under Xvfb, with the simulated keyboard.

  lighting_e2e.py <quillon binary> [case ...]

custom_frame: DEVICE, LIGHT, Custom, a frame dragged over Q, W and E, the red preset: the keys
show red on the screen, the store holds them red, and the keyboard got the settings write and
then the seven colour chunks. music_tone: with a private PulseAudio server playing a tone, the
MUSIC page's keys change colour between two screenshots and the keyboard receives music frames.
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import math

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quillon_e2e as e2e  # noqa: E402
from quillon_e2e import Failure, wait_until  # noqa: E402

CMD_WRITE_SETTINGS = 0x06
CMD_WRITE_COLORS = 0x0B
CMD_STREAM_COLORS = 0xDD
KEY_Q, KEY_W, KEY_E, KEY_R = 20, 26, 8, 21


def check(condition, message):
    if not condition:
        raise Failure(message)


def commands(session):
    return [report[2] for report in session.transcript()]


def synchronised(session):
    wait_until(lambda: session.sql("select count(*) from t_profile_data") == "3", "three profiles")
    wait_until(lambda: commands(session).count(0x07) > 0, "the key table read")
    time.sleep(0.5)


def light_list_filled(session):
    """Waits (on the shown LIGHT sub-page) for the light list the synchronisation fills."""
    session.wait_control(e2e.MAIN_TITLE, lambda w: len(w.control(91, "MComboBox").get("items") or []) == 13,
                         "the light mode list", 20)


def pixels(path, rect):
    """The pixels (r, g, b) of a rectangle (left, top, right, bottom) of a picture."""
    left, top, right, bottom = rect
    out = subprocess.run(["convert", path, "+repage", "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                          "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return [tuple(out[i:i + 3]) for i in range(0, len(out) - 2, 3)]


def red_pixels(path, rect):
    return sum(1 for r, g, b in pixels(path, rect) if r > 200 and g < 70 and b < 70)


def key_rect_in_window(window, code, keyboard_id):
    drawing = window.control(keyboard_id, "KeyboardCtrl")
    key = next(k for k in drawing["keys"] if k["code"] == code)
    l, t, r, b = key["rect"]
    return drawing["rect"][0] + l, drawing["rect"][1] + t, drawing["rect"][0] + r, drawing["rect"][1] + b


def case_custom_frame(session):
    session.start()
    synchronised(session)
    session.tab(41)
    session.click(61)
    session.wait_control(e2e.MAIN_TITLE, lambda w: w.control(46, "MTabLayout")["visible"], "the LIGHT sub-page")
    light_list_filled(session)
    time.sleep(0.3)
    before = len(session.transcript())
    session.choose_item(91, "Custom")
    wait_until(lambda: session.sql("select mode from t_light_data where status = 1") == "0", "Custom current")
    wait_until(lambda: commands(session)[before:].count(CMD_WRITE_COLORS) == 7, "the colour chunks of Custom")
    after_mode = commands(session)[before:]
    check(after_mode.index(CMD_WRITE_SETTINGS) < after_mode.index(CMD_WRITE_COLORS),
          "Custom: the settings write comes before the colours: %r" % after_mode)

    # A frame with the right button, from inside Q to inside E.
    window = session.wait_window(e2e.MAIN_TITLE)
    q = key_rect_in_window(window, KEY_Q, 88)
    e = key_rect_in_window(window, KEY_E, 88)
    x0, y0 = window.client[0] + q[0] + 8, window.client[1] + q[1] + 8
    x1, y1 = window.client[0] + e[2] - 8, window.client[1] + e[3] - 8
    session.xdotool("mousemove", "--sync", x0, y0)
    session.xdotool("mousedown", 3)
    for step in range(1, 6):
        session.xdotool("mousemove", "--sync", x0 + (x1 - x0) * step // 5, y0 + (y1 - y0) * step // 5)
        time.sleep(0.05)
    session.xdotool("mouseup", 3)
    session.wait_control(e2e.MAIN_TITLE,
                         lambda w: sorted(k["code"] for k in w.control(88, "KeyboardCtrl")["keys"] if k["checked"])
                         == sorted([KEY_Q, KEY_W, KEY_E]), "Q, W and E checked")

    before = len(session.transcript())
    session.click(101)  # red
    red = "select count(*) from t_key_light_data where light_id = 0 and key_rgb = 255"
    wait_until(lambda: session.sql(red) == "3", "three red keys stored")
    check(session.sql("select count(*) from t_key_light_data where key_rgb != 0") == "3", "only three keys lit")
    wait_until(lambda: commands(session)[before:].count(CMD_WRITE_COLORS) == 7, "the seven colour chunks")
    check(CMD_WRITE_SETTINGS not in commands(session)[before:], "a colour in Custom sends no settings")

    time.sleep(0.6)
    shot = os.path.join(session.work, "light.png")
    session.screenshot(shot, e2e.MAIN_TITLE)
    keep(session, shot)
    window = session.wait_window(e2e.MAIN_TITLE)
    for code in (KEY_Q, KEY_W, KEY_E):
        count = red_pixels(shot, key_rect_in_window(window, code, 88))
        check(count > 40, "key %d is not red on the screen (%d red pixels)" % (code, count))
    check(red_pixels(shot, key_rect_in_window(window, KEY_R, 88)) == 0, "R is red on the screen")
    keep(session, shot)


class PulseServer:
    """A private PulseAudio server with one null sink, for the program to capture from."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="quillon-pulse-")
        self.socket = os.path.join(self.folder, "native")
        env = dict(os.environ, HOME=self.folder, XDG_RUNTIME_DIR=self.folder, XDG_CONFIG_HOME=self.folder,
                   PULSE_RUNTIME_PATH=self.folder, PULSE_STATE_PATH=self.folder)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("DISPLAY", None)
        self.log = open(os.path.join(self.folder, "log"), "w")
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--system=false", "--exit-idle-time=-1", "--disable-shm=yes",
             "--use-pid-file=no", "--log-target=stderr", "-L", "module-null-sink rate=48000 sink_name=e2e",
             "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + self.socket],
            env=env, stdout=self.log, stderr=self.log)
        self.server = "unix:" + self.socket
        wait_until(lambda: subprocess.run(["pactl", "-s", self.server, "info"], capture_output=True).returncode == 0,
                   "the PulseAudio server", 10)
        self.player = None
        self.stop_tone = threading.Event()

    def play(self, frequency, amplitude=0.3):
        """Plays a sine tone into the sink until stopped (pacat, float samples, 48 kHz stereo)."""
        self.player = subprocess.Popen(["pacat", "-s", self.server, "-d", "e2e", "--format=float32le", "--rate=48000",
                                        "--channels=2", "--latency-msec=20"], stdin=subprocess.PIPE)

        def feed():
            n = 0
            while not self.stop_tone.is_set():
                block = bytearray()
                for i in range(480):
                    v = amplitude * math.sin(2 * math.pi * frequency * (n + i) / 48000.0)
                    block += struct.pack("<ff", v, v)
                n += 480
                try:
                    self.player.stdin.write(bytes(block))
                    self.player.stdin.flush()
                except (BrokenPipeError, ValueError):
                    return
        self.thread = threading.Thread(target=feed, daemon=True)
        self.thread.start()

    def close(self):
        self.stop_tone.set()
        if self.player:
            self.player.kill()
            self.player.wait()
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def keys_picture(session, path):
    """The music page's keyboard drawing cut out of a screenshot, as bytes."""
    window = session.wait_window(e2e.MAIN_TITLE)
    session.screenshot(path, e2e.MAIN_TITLE)
    drawing = window.control(64, "KeyboardCtrl")
    return pixels(path, drawing["rect"])


def case_music_tone(session):
    pulse = PulseServer()
    try:
        session.env["PULSE_SERVER"] = pulse.server
        session.start()
        synchronised(session)
        session.tab(43)
        time.sleep(0.6)
        # Bars in the colour wheel: their hue turns with every frame.
        session.choose_item(157, "Color Wheel")
        wait_until(lambda: session.sql("select foremode from t_musiclayer_data") == "17", "the bar mode stored")
        pulse.play(2812.5)
        wait_until(lambda: commands(session).count(CMD_STREAM_COLORS) >= 14, "music frames on the keyboard", 20)
        first = keys_picture(session, os.path.join(session.work, "music-1.png"))
        # The hue turns with every frame; on a loaded machine a repaint may wait, so the second
        # picture is taken again, a few times, until it differs.
        for _ in range(6):
            time.sleep(0.7)
            second = keys_picture(session, os.path.join(session.work, "music-2.png"))
            changed = sum(1 for a, b in zip(first, second) if a != b)
            if changed > 50:
                break
        lit = [p for p in second if max(p) > 100 and (max(p) - min(p)) > 80]
        check(len(lit) > 50, "no coloured keys on the music page (%d pixels)" % len(lit))
        check(changed > 50, "the key colours did not move in 4 s (%d pixels changed)" % changed)
        keep(session, os.path.join(session.work, "music-2.png"))

        # Leaving the page sends the light mode again.
        before = len(session.transcript())
        session.tab(41)
        wait_until(lambda: CMD_WRITE_SETTINGS in commands(session)[before:], "the settings write on leaving MUSIC")
    finally:
        pulse.close()


def keep(session, path):
    """Copies a screenshot to $QUILLON_E2E_SHOTS when set, to look at."""
    folder = os.environ.get("QUILLON_E2E_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        shutil.copy(path, folder)


CASES = {name[5:]: f for name, f in globals().items() if name.startswith("case_")}


def main():
    binary = sys.argv[1]
    chosen = sys.argv[2:] or list(CASES)
    e2e.require_tools("Xvfb", "xdotool", "sqlite3", "convert", "import", "pulseaudio", "pactl", "pacat")
    failed = []
    for name in chosen:
        with e2e.Session(binary) as session:
            try:
                CASES[name](session)
                print("ok: " + name)
            except Failure as error:
                print("FAIL: %s: %s" % (name, error))
                print("--- program output:\n" + session.output()[-4000:])
                failed.append(name)
    if failed:
        print("failed: " + ", ".join(failed))
        sys.exit(1)


if __name__ == "__main__":
    main()
