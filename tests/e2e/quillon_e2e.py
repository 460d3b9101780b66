# SPDX-License-Identifier: GPL-3.0-or-later
"""A small library for driving the real program under a private Xvfb.

A Session starts Xvfb on a display the server picks itself (-displayfd), gives the program a private HOME and XDG folders, starts
`quillon --simulate` with the control inspector, the simulated keyboard's control FIFO and its
transcript, and offers: the inspector's view of a window by title, clicks on controls by id
(xdotool, at the middle of the control's rectangle on the screen), keys and typed text, queries
of the database with the sqlite3 tool, the keyboard's transcript, and screenshots.

Nothing here guesses a pixel: every point comes from the inspector's rectangles.
"""
import glob
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Quenby Driver"
SKIP = 77
COMMON_SH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib", "common.sh")
# On CI every package list is installed, so a missing tool is a missing install step, not a skip.
IN_CI = os.environ.get("CI") == "true"


class Failure(Exception):
    pass


def check_tools(*tools):
    """0 when every tool is installed; otherwise says which package brings the first missing one and
    which list names it, and gives 77 (skip) or, under CI, 1. The scripts' own check decides."""
    return subprocess.run(["bash", "-c", 'source "$0" && quillon_require_tools "$@"', COMMON_SH, *tools]).returncode


def have_tools(*tools):
    """Whether every tool is installed, for an optional part of a run (said as for check_tools)."""
    return check_tools(*tools) == 0


def require_tools(*tools):
    """Ends the run (skipped, or failed under CI) unless every tool is installed."""
    status = check_tools(*tools)
    if status:
        sys.exit(status)


def wait_until(condition, what, timeout=10.0, step=0.05):
    """Polls the condition until it gives something true; fails with `what` after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(step)


def read_line(fd, timeout):
    """The first line written to a pipe (without its newline), or what came before the writer
    closed it or the time ran out."""
    data = b""
    deadline = time.monotonic() + timeout
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        chunk = os.read(fd, 64)
        if not chunk:
            break
        data += chunk
    return data.split(b"\n")[0].decode(errors="replace").strip()


def walk(controls):
    for control in controls:
        yield control
        yield from walk(control.get("children", []))


class Window:
    """One inspector file: a window and its controls."""

    def __init__(self, data):
        self.data = data
        self.title = data["window"]["title"]
        self.client = data["window"]["client"]
        self.scale = data["window"].get("scale", 1)

    def screen(self, x, y):
        """A point of the client area (in units) on the screen (in device pixels)."""
        return (self.client[0] + x) * self.scale, (self.client[1] + y) * self.scale

    def controls(self, control_id=None, cls=None):
        return [c for c in walk(self.data["controls"])
                if (control_id is None or c["id"] == control_id) and (cls is None or c["class"] == cls)]

    def control(self, control_id, cls=None, visible=True):
        """The control with the id (and class); of two with one id, the visible one."""
        found = self.controls(control_id, cls)
        if visible:
            found = [c for c in found if c["visible"]] or found
        if not found:
            raise Failure("no control %d%s in %s" % (control_id, " (%s)" % cls if cls else "", self.title))
        return found[0]

    def point(self, control_id, cls=None):
        c = self.control(control_id, cls)
        left, top, right, bottom = c["rect"]
        return self.screen((left + right) // 2, (top + bottom) // 2)


class Session:
    def __init__(self, binary, *, language=None, keep=False, scale=1, screen="1600x1000"):
        self.binary = binary
        self.work = tempfile.mkdtemp(prefix="quillon-e2e-")
        self.keep = keep
        self.xvfb = None
        self.program = None
        self.log = os.path.join(self.work, "out")
        self.home = os.path.join(self.work, "home")
        self.config = os.path.join(self.home, ".config")
        self.inspect = os.path.join(self.work, "inspect")
        self.control_fifo = os.path.join(self.work, "control")
        self.transcript_path = os.path.join(self.work, "transcript")
        self.documents = os.path.join(self.home, "Documents")
        self.db = os.path.join(self.documents, "Quenby Z9 Driver Files", "db", "kb_data_data_v5.db")
        for folder in (self.home, self.config, self.inspect, self.documents):
            os.makedirs(folder, exist_ok=True)
        os.makedirs(os.path.join(self.work, "run"), mode=0o700)
        os.mkfifo(self.control_fifo)
        if language:
            os.makedirs(os.path.join(self.config, "quillon"), exist_ok=True)
            with open(os.path.join(self.config, "quillon", "settings.ini"), "w") as f:
                f.write("[Settings]\nLCID=%d\n" % language)
        self.env = dict(os.environ)
        for name in ("TESSEL_BACKEND", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        self.env.update({
            "HOME": self.home, "XDG_CONFIG_HOME": self.config, "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"), "XDG_RUNTIME_DIR": os.path.join(self.work, "run"),
            "QUILLON_DOCUMENTS_DIR": self.documents, "QUILLON_SIM_CONTROL": self.control_fifo,
            "QUILLON_SIM_TRANSCRIPT": self.transcript_path, "TESSEL_INSPECT_DIR": self.inspect,
            "GTK_A11Y": "none", "NO_AT_BRIDGE": "1", "GSETTINGS_BACKEND": "memory",
        })
        if scale != 1:
            self.env["GDK_SCALE"] = str(scale)
        self.screen = screen
        self.start_xvfb()

    # ---- Xvfb and the program ------------------------------------------------------------------

    def start_xvfb(self, attempts=3):
        """Starts Xvfb on a display it picks itself: it writes the number to the pipe once it takes
        connections, so no two servers on the machine can want the same display."""
        log_path = os.path.join(self.work, "xvfb.log")
        for _ in range(attempts):
            read_end, write_end = os.pipe()
            with open(log_path, "a") as log:
                self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen + "x24",
                                              "-nolisten", "tcp"], pass_fds=(write_end,), stdout=log, stderr=log)
            os.close(write_end)
            number = read_line(read_end, 15)
            os.close(read_end)
            if number.isdigit():
                self.env["DISPLAY"] = ":" + number
                return
            self.xvfb.terminate()
            self.xvfb.wait()
            self.xvfb = None
        with open(log_path, errors="replace") as log:
            raise Failure("Xvfb did not start:\n" + log.read()[-2000:])

    def start(self, *arguments, plugged=True):
        """Starts the program and waits for its main window in the inspector."""
        self.clear_windows()
        out = open(self.log, "a")
        self.program = subprocess.Popen([self.binary, "--simulate", *arguments], env=self.env, stdout=out,
                                        stderr=subprocess.STDOUT)
        self.wait_log("app: running")
        if not plugged:
            self.sim("unplug")
        self.main = self.wait_window(MAIN_TITLE)
        return self.main

    def stop(self):
        if self.program and self.program.poll() is None:
            self.program.send_signal(signal.SIGTERM)
            try:
                self.program.wait(10)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait()
        self.program = None

    def close(self):
        self.stop()
        if self.xvfb:
            # Terminated, not killed: Xvfb removes its lock file and socket on the way out.
            self.xvfb.terminate()
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        if not self.keep:
            shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if kind is not None:
            print("--- program output:")
            print(self.output())
        self.close()

    def output(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def wait_log(self, text, timeout=15):
        wait_until(lambda: text in self.output(), "the log line '%s'" % text, timeout)

    def sim(self, command):
        """A line for the simulated keyboard: plug, unplug, event <kind> <id>, silent on|off."""
        fd = os.open(self.control_fifo, os.O_WRONLY | os.O_NONBLOCK)
        try:
            os.write(fd, (command + "\n").encode())
        finally:
            os.close(fd)

    # ---- The inspector -------------------------------------------------------------------------

    def clear_windows(self):
        for name in glob.glob(os.path.join(self.inspect, "*.json")):
            os.remove(name)

    def windows(self):
        found = []
        for name in glob.glob(os.path.join(self.inspect, "*.json")):
            try:
                with open(name) as f:
                    found.append(Window(json.load(f)))
            except (OSError, ValueError):
                pass  # removed or replaced meanwhile
        return found

    def window(self, title):
        return next((w for w in self.windows() if w.title == title and w.data["window"]["visible"]), None)

    def wait_window(self, title, timeout=15):
        return wait_until(lambda: self.window(title), "the window '%s'" % title, timeout)

    def wait_gone(self, title, timeout=10):
        wait_until(lambda: self.window(title) is None, "the window '%s' to close" % title, timeout)

    def wait_control(self, title, predicate, what, timeout=10):
        """Waits until the predicate holds for the window's newest inspector view; returns it."""
        def check():
            w = self.window(title)
            return w if w and predicate(w) else None
        return wait_until(check, what, timeout)

    # ---- Input ---------------------------------------------------------------------------------

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *map(str, arguments)], env=self.env, check=True, capture_output=True)

    def click(self, control_id, title=MAIN_TITLE, cls=None, button=1):
        window = self.wait_window(title)
        x, y = window.point(control_id, cls)
        self.xdotool("mousemove", "--sync", x, y)
        time.sleep(0.05)
        self.xdotool("click", button)
        time.sleep(0.1)

    def click_point(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        time.sleep(0.05)
        self.xdotool("click", button)
        time.sleep(0.1)

    def key(self, *keys):
        self.xdotool("key", "--delay", 50, *keys)
        time.sleep(0.1)

    def key_down(self, key):
        self.xdotool("keydown", key)
        time.sleep(0.05)

    def key_up(self, key):
        self.xdotool("keyup", key)
        time.sleep(0.05)

    def type(self, text):
        self.xdotool("type", "--delay", 30, text)
        time.sleep(0.1)

    def tab(self, page, expect_selected=True):
        """Clicks the page tab of the page (40 to 44); the tabs share the strip's width evenly."""
        window = self.wait_window(MAIN_TITLE)
        tabs = window.control(39, "CTabCtrlEx")
        index = page - 40
        left, top, right, bottom = tabs["rect"]
        width = (right - left) // len(tabs["items"])
        self.click_point(*window.screen(left + width * index + width // 2, (top + bottom) // 2))
        if expect_selected:
            self.wait_control(MAIN_TITLE, lambda w: w.control(39, "CTabCtrlEx")["selected"] == index, "tab %d" % page)

    def choose_item(self, combo_id, text, title=MAIN_TITLE, opened=False):
        """Opens a combo box (unless `opened`) and clicks the item with the text in its pop-up
        list, scrolling the list with the wheel until the item is in view."""
        if not opened:
            self.click(combo_id, title)

        def popup():
            for w in self.windows():
                if w.title == title:
                    continue
                for c in walk(w.data["controls"]):
                    if c["class"].startswith("CComboBoxList") and text in (c.get("items") or []):
                        return w, c
            return None

        window, lst = wait_until(popup, "the list of %d showing '%s'" % (combo_id, text))
        index = lst["items"].index(text)
        item_height = lst.get("itemHeight", 25)
        left, top, right, bottom = lst["rect"]
        rows = max(1, (bottom - top) // item_height)
        for _ in range(len(lst["items"])):
            first = lst.get("top", 0)
            if first <= index < first + rows:
                break
            self.xdotool("mousemove", "--sync", *window.screen((left + right) // 2, (top + bottom) // 2))
            self.xdotool("click", 5 if index >= first + rows else 4)
            time.sleep(0.3)
            window, lst = wait_until(popup, "the list of %d" % combo_id)
        first = lst.get("top", 0)
        self.click_point(*window.screen((left + right) // 2, top + (index - first) * item_height + item_height // 2))
        wait_until(lambda: popup() is None, "the list of %d to close" % combo_id)

    def choose_index(self, combo_id, index, title=MAIN_TITLE):
        """choose_item by the item's place in the list (for any language)."""
        items = self.wait_window(title).control(combo_id)["items"]
        self.choose_item(combo_id, items[index], title)

    def key_point(self, code, title=MAIN_TITLE, keyboard_id=64):
        """The screen point in the middle of a key of a keyboard drawing."""
        window = self.wait_window(title)
        drawing = window.control(keyboard_id, "KeyboardCtrl")
        key = next(k for k in drawing["keys"] if k["code"] == code)
        l, t, r, b = key["rect"]
        left, top = drawing["rect"][0], drawing["rect"][1]
        return window.screen(left + (l + r) // 2, top + (t + b) // 2)

    def native_window(self, name, min_width=300):
        """The id of a visible X window with exactly this name and at least this width (a GTK
        file chooser; a tooltip of the same text is smaller), or None."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name], env=self.env,
                               capture_output=True, text=True).stdout.split()
        for window in found:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=self.env,
                                      capture_output=True, text=True).stdout
            values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            if int(values.get("WIDTH", 0)) >= min_width:
                return window
        return None

    def choose_path(self, title, path):
        """Answers the native file chooser titled `title` with a path typed into its location."""
        window = wait_until(lambda: self.native_window(title), "the file chooser '%s'" % title)
        time.sleep(0.8)
        self.xdotool("windowfocus", "--sync", window)
        self.key("ctrl+l")
        self.type(path)
        time.sleep(0.6)
        # The location's completion pop-up can take the first Return.
        for _ in range(3):
            self.key("Return")
            try:
                wait_until(lambda: self.native_window(title) is None, "the file chooser to close", 3)
                return
            except Failure:
                pass
        raise Failure("the file chooser '%s' did not take %s" % (title, path))

    # ---- What the program did ------------------------------------------------------------------

    def sql(self, query):
        result = subprocess.run(["sqlite3", "-readonly", self.db, query], capture_output=True, text=True)
        if result.returncode != 0:
            raise Failure("sqlite3: " + result.stderr)
        return result.stdout.strip()

    def transcript(self):
        """The reports the simulated keyboard received, each as a list of 65 byte values."""
        return [report for _, report in self.timed_transcript()]

    def timed_transcript(self):
        """The reports with their arrival: (CLOCK_MONOTONIC seconds or None, 65 byte values) each.
        A line is 65 hexadecimal bytes, then (from the time stamps on) " t=<seconds>"."""
        reports = []
        try:
            with open(self.transcript_path) as f:
                for line in f:
                    fields = line.split()
                    if len(fields) < 65:
                        continue  # a line still being written
                    stamp = fields[65][2:] if len(fields) > 65 and fields[65].startswith("t=") else None
                    reports.append((float(stamp) if stamp else None, [int(b, 16) for b in fields[:65]]))
        except OSError:
            pass
        return reports

    def screenshot(self, path, window_title=None):
        target = "root"
        if window_title:
            w = self.wait_window(window_title)
            left, top, right, bottom = (v * w.scale for v in w.data["window"]["rect"])
            subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                            path], env=self.env, check=True)
            return
        subprocess.run(["import", "-window", target, path], env=self.env, check=True)
