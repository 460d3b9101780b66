#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Macro recording in the real program under Xvfb with the simulated keyboard: keys typed through
XTest while another X client has the focus go to the recording alone (Tab, Alt+F4, Escape and
Enter included), the steps show in the list, the macro is bound to a key on the key page, and
the keyboard receives the macro area and the key entry.

  macro_e2e.py <quillon binary> [screenshot folder]
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quillon_e2e as e2e  # noqa: E402
from main_window_e2e import check, open_key_page, select_key, synchronised, wait_sql  # noqa: E402
from quillon_e2e import Failure, wait_until  # noqa: E402

CMD_WRITE_KEYS = 0x09
CMD_WRITE_MACROS = 0x0D
DATA = 9
KEY_B = 5
# The keyboard's key codes of what is typed: h, i, Tab, left Alt, F4, Escape, Enter; each pressed
# and released (Alt and F4 as typed: Alt down, F4 down, F4 up... xdotool releases in reverse).
TYPED = ["h", "i", "Tab", "alt+F4", "Escape", "Return"]
STEP_COUNT = 14


class OtherClient:
    """xev in a window of its own: a second X client that notes every key it gets."""

    def __init__(self, session):
        self.session = session
        self.path = os.path.join(session.work, "xev.out")
        self.out = open(self.path, "w")
        self.process = subprocess.Popen(["xev", "-name", "OtherClient", "-geometry", "200x150+1350+800", "-event",
                                         "keyboard"], env=session.env, stdout=self.out, stderr=subprocess.DEVNULL)
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "OtherClient"], env=session.env,
                               capture_output=True, text=True, timeout=10)
        self.window = found.stdout.split()[0]

    def focus(self):
        self.session.xdotool("windowfocus", "--sync", self.window)
        time.sleep(0.1)

    def presses(self):
        self.out.flush()
        with open(self.path, errors="replace") as f:
            return f.read().count("KeyPress event")

    def close(self):
        self.process.kill()
        self.process.wait()
        self.out.close()


def macro_area(session, after):
    """The macro area as the reports after index `after` wrote it."""
    area = [0] * 3584
    for report in session.transcript()[after:]:
        if report[2] == CMD_WRITE_MACROS:
            offset = report[6] | report[7] << 8
            length = report[5]
            area[offset:offset + length] = report[DATA:DATA + length]
    return area


def steps_shown(window):
    return window.control(137, "CRecordList").get("items") or []


def run(session, shots):
    session.start()
    synchronised(session)
    session.tab(42)
    session.click(129)
    session.wait_control(e2e.MAIN_TITLE, lambda w: w.control(130, "MacroListBox").get("items") == ["Macro 0"],
                         "the new macro")
    macro_id = session.sql("select macro_id from t_macro_data")

    other = OtherClient(session)
    try:
        other.focus()
        session.key("z")
        wait_until(lambda: other.presses() == 1, "the other client's first key")

        session.click(132)
        session.wait_log("macro: recording: the keyboard is grabbed")
        other.focus()  # the other client has the focus, yet gets nothing
        before = len(session.transcript())
        for keys in TYPED:
            session.key(keys)
        session.wait_control(e2e.MAIN_TITLE, lambda w: len(steps_shown(w)) == STEP_COUNT, "%d steps" % STEP_COUNT)
        time.sleep(0.3)
        check(other.presses() == 1, "the other client got keys while recording: %d" % other.presses())
        check(session.window(e2e.MAIN_TITLE) is not None, "the window went with Alt+F4")

        session.click(132)
        wait_sql(session, "select count(*) from t_macrorecord where macro_id=%s" % macro_id, str(STEP_COUNT),
                 "the stored steps")
        other.focus()
        session.key("y")
        wait_until(lambda: other.presses() == 2, "the other client's key after Stop")
    finally:
        other.close()

    values = session.sql("select value from t_macrorecord order by record_index").split()
    check(values[:4] == ["72", "72", "73", "73"], "h and i: %r" % values[:4])
    check("9" in values and "164" in values and "115" in values and "27" in values and "13" in values,
          "Tab, Alt, F4, Escape, Enter: %r" % values)
    shown = session.wait_window(e2e.MAIN_TITLE)
    check(steps_shown(shown)[:2] == ["H", "H"], "the list: %r" % steps_shown(shown))
    if shots:
        time.sleep(0.6)
        session.screenshot(os.path.join(shots, "macro-recorded.png"), e2e.MAIN_TITLE)

    # The keyboard holds the steps: macro 0 starts at byte 64, four bytes a step, key code last.
    wait_until(lambda: macro_area(session, before)[64 + 4 * (STEP_COUNT - 1) + 3] == 0x28, "the macro area")
    area = macro_area(session, before)
    codes = [area[64 + 4 * i + 3] for i in range(STEP_COUNT)]
    check(codes[:6] == [0x0B, 0x0B, 0x0C, 0x0C, 0x2B, 0x2B], "key codes in the macro area: %r" % codes)

    # Bound to B on the key page: the key entry names macro slot 0.
    open_key_page(session)
    select_key(session, KEY_B)
    keys_before = len(session.transcript())
    session.choose_item(75, "Macro")
    session.click(87)
    wait_sql(session, "select macro_type, macro_value from t_key_macro_data where key_code=%d and fn_layer=0" % KEY_B,
             "3|%s" % macro_id, "the key's macro")

    def key_entry_written():
        for report in session.transcript()[keys_before:]:
            if report[2] == CMD_WRITE_KEYS:
                data = report[DATA:DATA + report[5]]
                if any(data[i:i + 3] == [0x70, 0x00, 0x01] for i in range(0, len(data) - 2)):
                    return True
        return False
    wait_until(key_entry_written, "the key entry of macro slot 0 in a key-table write")


def main():
    binary = sys.argv[1]
    shots = sys.argv[2] if len(sys.argv) > 2 else os.environ.get("QUILLON_SCREENSHOT_DIR")
    e2e.require_tools("Xvfb", "xdotool", "sqlite3", "xev")
    with e2e.Session(binary) as session:
        try:
            run(session, shots)
            print("ok: macro recording")
        except Failure as error:
            print("FAIL: macro recording: %s" % error)
            print("--- program output:\n" + session.output()[-4000:])
            sys.exit(1)


if __name__ == "__main__":
    main()
