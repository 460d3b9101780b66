# SPDX-License-Identifier: GPL-3.0-or-later
"""Private sound servers for the program's tests: PulseAudio, or PipeWire with its PulseAudio
server, each in its own runtime folder with null sinks, reached through PULSE_SERVER."""
import os
import shutil
import signal
import subprocess
import tempfile
import time


class SoundServer:
    """Base: a folder, a socket, pactl, a tone player."""

    kind = "?"

    def __init__(self, sinks=("drill_a", "drill_b")):
        self.folder = tempfile.mkdtemp(prefix="quillon-sound-")
        self.sinks = list(sinks)
        self.processes = []
        self.tones = []
        self.socket = os.path.join(self.folder, "native")
        self.env = dict(os.environ)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "PULSE_SERVER"):
            self.env.pop(name, None)
        self.env.update({"HOME": self.folder, "XDG_RUNTIME_DIR": self.folder, "XDG_CONFIG_HOME": self.folder,
                         "XDG_STATE_HOME": self.folder, "PULSE_RUNTIME_PATH": self.folder,
                         "PULSE_STATE_PATH": self.folder})
        self.client_env = {"PULSE_SERVER": "unix:" + self.socket}

    def pactl(self, *arguments, check=True):
        env = dict(self.env, **self.client_env)
        result = subprocess.run(["pactl", *arguments], env=env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise RuntimeError("pactl %s: %s" % (" ".join(arguments), result.stderr.strip()))
        return result

    def wait_up(self, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.socket) and self.pactl("info", check=False).returncode == 0:
                return True
            time.sleep(0.05)
        return False

    def tone(self, sink, frequency=440):
        """Plays a sine tone into the sink until stop_tones()."""
        env = dict(self.env, **self.client_env)
        generator = subprocess.Popen(
            ["python3", "-c", TONE_SOURCE, str(frequency)], stdout=subprocess.PIPE)
        player = subprocess.Popen(["pacat", "--playback", "--device=" + sink, "--format=s16le", "--rate=48000",
                                   "--channels=1", "--latency-msec=20"], stdin=generator.stdout, env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        generator.stdout.close()
        self.tones += [player, generator]

    def stop_tones(self):
        for p in self.tones:
            p.terminate()
        for p in self.tones:
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        self.tones = []

    def stop(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for p in reversed(self.processes):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        self.processes = []

    def close(self):
        self.stop_tones()
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


TONE_SOURCE = r"""
import math, struct, sys, time
f = float(sys.argv[1]); rate = 48000; n = rate // 50
piece = b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * f * i / rate))) for i in range(rate))
out = sys.stdout.buffer
try:
    while True:
        out.write(piece); out.flush()
except (BrokenPipeError, KeyboardInterrupt):
    pass
"""


class PulseAudio(SoundServer):
    kind = "PulseAudio"

    def start(self):
        args = ["pulseaudio", "-n", "--daemonize=no", "--system=false", "--exit-idle-time=-1", "--disable-shm=yes",
                "--use-pid-file=no", "--log-target=stderr"]
        for sink in self.sinks:
            args += ["-L", "module-null-sink rate=48000 sink_name=" + sink]
        args += ["-L", "module-native-protocol-unix auth-anonymous=1 socket=" + self.socket]
        log = open(os.path.join(self.folder, "server.log"), "a")
        self.processes = [subprocess.Popen(args, env=self.env, stdout=log, stderr=log)]
        if not self.wait_up():
            raise RuntimeError("pulseaudio did not start")


class PipeWire(SoundServer):
    """pipewire, wireplumber and pipewire-pulse on a private session bus; the null sinks are made
    with pactl."""
    kind = "PipeWire"
    TOOLS = ("pipewire", "wireplumber", "pipewire-pulse", "pactl", "dbus-daemon")

    @staticmethod
    def available():
        return all(shutil.which(t) for t in PipeWire.TOOLS)

    def start(self):
        # pipewire-pulse listens on $PULSE_RUNTIME_PATH/native, the folder here.
        log = open(os.path.join(self.folder, "server.log"), "a")
        # WirePlumber needs a session bus; a private one keeps the desktop's out of the test.
        bus = os.path.join(self.folder, "bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
        self.processes = [subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                            "--address=unix:path=" + bus], env=self.env, stdout=log, stderr=log)]
        deadline = time.monotonic() + 5
        while not os.path.exists(bus) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.processes.append(subprocess.Popen(["pipewire"], env=self.env, stdout=log, stderr=log))
        time.sleep(0.5)
        self.processes.append(subprocess.Popen(["wireplumber"], env=self.env, stdout=log, stderr=log))
        self.processes.append(subprocess.Popen(["pipewire-pulse"], env=self.env, stdout=log, stderr=log))
        if not self.wait_up(15):
            raise RuntimeError("pipewire-pulse did not start")
        for sink in self.sinks:
            self.pactl("load-module", "module-null-sink", "sink_name=" + sink, "rate=48000")
        self.pactl("set-default-sink", self.sinks[0])
