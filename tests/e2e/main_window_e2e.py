#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program under Xvfb with the simulated keyboard: the frame and its pages, the key
settings page (capture, layers, profiles), the settings dialog and the SETTING page.

  main_window_e2e.py <quillon binary> [case ...]
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quillon_e2e as e2e  # noqa: E402
from quillon_e2e import Failure, wait_until  # noqa: E402

CMD_WRITE_SETTINGS = 0x06
CMD_WRITE_KEYS = 0x09
CMD_FACTORY_RESET = 0xEE
DATA = 9  # first data byte of a report
KEY_A = 4
KEY_B = 5


def check(condition, message):
    if not condition:
        raise Failure(message)


def commands(session):
    return [report[2] for report in session.transcript()]


def wait_sql(session, query, expected, what):
    wait_until(lambda: session.sql(query) == expected, "%s (%s = %r, now %r)" % (what, query, expected, session.sql(query)))


def visible(window, control_id, cls=None):
    return window.control(control_id, cls)["visible"]


def synchronised(session, count=1):
    """Waits until the pages were refreshed by `count` synchronisations."""
    wait_until(lambda: session.output().count("pages refreshed from the store") >= count,
               "the pages refreshed by the synchronisation", 20)
    time.sleep(0.3)


def open_key_page(session):
    session.tab(41)
    session.click(60)
    session.wait_control(e2e.MAIN_TITLE, lambda w: visible(w, 45, "MTabLayout"), "the KEY sub-page")


def select_key(session, code):
    x, y = session.key_point(code)
    session.click_point(x, y)
    session.wait_control(e2e.MAIN_TITLE, lambda w: any(k["code"] == code for k in w.control(64, "KeyboardCtrl")["keys"])
                         and w.control(64, "KeyboardCtrl")["selected"] >= 0, "key %d selected" % code)


def case_frame(session):
    """The frame and HOME with every image; no missing-image line in the log."""
    main = session.start()
    check(visible(main, 40, "MTabLayout"), "HOME is not shown")
    check(not visible(main, 41, "MTabLayout"), "DEVICE is shown at start")
    tabs = main.control(39, "CTabCtrlEx")
    check(tabs["items"] == ["HOME", "DEVICE", "MACRO", "MUSIC", "SETTING"], "tabs: %r" % tabs["items"])
    for control_id in (30, 31, 34, 35, 36, 47):
        main.control(control_id)
    bad = [l for l in session.output().splitlines()
           if "cannot open image" in l or "missing" in l.lower() or "could not be created" in l]
    check(not bad, "log: %r" % bad)


def case_no_keyboard(session):
    """Without a keyboard a click on MACRO says "Please connect the device!" and HOME stays."""
    session.start(plugged=False)
    time.sleep(0.5)
    session.tab(42, expect_selected=False)
    box = session.wait_window("MessageBox")
    check(any(c.get("text") == "Please connect the device!" for c in box.controls(32)), "message: %r" % box.controls(32))
    session.click(33, "MessageBox")
    session.wait_gone("MessageBox")
    main = session.wait_window(e2e.MAIN_TITLE)
    check(main.control(39, "CTabCtrlEx")["selected"] == 0, "HOME is no longer selected")
    check(visible(main, 40, "MTabLayout"), "HOME is not shown")


def case_key_capture(session):
    """A key set to Shift+A captured in the combination box: the row and the key-table write."""
    session.start()
    synchronised(session)
    open_key_page(session)
    select_key(session, KEY_B)
    session.choose_item(75, "Keyboard")
    session.wait_control(e2e.MAIN_TITLE, lambda w: visible(w, 83, "MEdit"), "the capture boxes")
    session.click(83)
    time.sleep(0.3)
    session.key_down("shift")
    session.key("a")
    session.key_up("shift")
    session.wait_control(e2e.MAIN_TITLE, lambda w: "+" in w.control(83, "MEdit")["text"], "the captured combination")
    before = len(session.transcript())
    session.click(87)
    wait_sql(session, "select macro_type, macro_value, macro_value2 from t_key_macro_data where key_code=%d and fn_layer=0"
             % KEY_B, "2|4|225", "the saved combination")
    def written():
        for report in session.transcript()[before:]:
            if report[2] == CMD_WRITE_KEYS:
                data = report[DATA:]
                if any(data[i:i + 3] == [0x10, 0x02, 0x04] for i in range(len(data) - 2)):
                    return True
        return False
    wait_until(written, "the encoded Shift+A entry in a key-table write")

    # The FN layer: a key there is disabled.
    session.click(63)
    select_key(session, KEY_A)
    session.choose_item(75, "Disable Key")
    session.click(87)
    wait_sql(session, "select macro_type from t_key_macro_data where key_code=%d and fn_layer=1" % KEY_A, "1",
             "the FN-layer key")
    check(session.sql("select count(*) from t_key_macro_data where key_code=%d and fn_layer=0" % KEY_A) == "0",
          "the standard layer changed too")


def case_profiles(session):
    """Add, rename through the name dialog, delete and choose profiles."""
    session.start()
    synchronised(session)
    open_key_page(session)
    session.click(66)
    wait_sql(session, "select count(*) from t_profile_data", "4", "the added profile")
    current = session.sql("select profile from t_profile_data where status=1")
    check(current == session.sql("select max(profile) from t_profile_data"), "the new profile is not current")
    session.click(67)
    dialog = session.wait_window("NameEditDlg")
    session.click(35, "NameEditDlg")
    session.key("ctrl+a", "BackSpace")
    session.type("Games")
    session.key("Return")
    session.wait_gone("NameEditDlg")
    wait_sql(session, "select name from t_profile_data where profile=%s" % current, "Games", "the renamed profile")
    session.click(68)
    wait_sql(session, "select count(*) from t_profile_data", "3", "the deleted profile")
    check(session.sql("select count(*) from t_profile_data where status=1") == "1", "no current profile")
    session.choose_item(73, "Profile 2")
    wait_sql(session, "select name from t_profile_data where status=1", "Profile 2", "the chosen profile")


def case_export_import(session):
    """A profile exported through the folder chooser and imported back has the same keys."""
    session.start()
    synchronised(session)
    open_key_page(session)
    for code, item in ((KEY_A, "Disable Key"), (KEY_B, "Multimedia")):
        select_key(session, code)
        session.choose_item(75, item)
        session.click(87)
    query = "select fn_layer, key_code, macro_type, macro_value, macro_value2, macro_desc from t_key_macro_data " \
            "where profile=%s order by fn_layer, key_code"
    wait_until(lambda: session.sql("select count(*) from t_key_macro_data where profile=1") == "2", "two saved keys")
    out = os.path.join(session.documents, "export")
    os.makedirs(out)
    session.click(70)
    session.choose_path("Export Profile", out)
    files = wait_until(lambda: os.listdir(out), "the exported file")
    check(len(files) == 1 and files[0].startswith("Profile 1-") and files[0].endswith(".xml"), "files: %r" % files)
    session.click(69)
    session.choose_path("Import", os.path.join(out, files[0]))
    wait_sql(session, "select count(*) from t_profile_data", "4", "the imported profile")
    imported = session.sql("select max(profile) from t_profile_data")
    check(session.sql("select status from t_profile_data where profile=%s" % imported) == "0", "the import is current")
    check(session.sql(query % imported) == session.sql(query % 1),
          "imported %r, exported %r" % (session.sql(query % imported), session.sql(query % 1)))
    main = session.wait_control(e2e.MAIN_TITLE, lambda w: len(w.control(73, "MComboBox")["items"]) == 4, "four profiles listed")
    check(main.control(73, "MComboBox")["selected"] == 0, "the imported profile was chosen")


def case_language(session):
    """French from the settings dialog: the window at once, settings.ini, the next start."""
    session.start()
    session.click(36)
    session.wait_window("DeviceSysSetDlg")
    session.choose_item(35, "Français", "DeviceSysSetDlg")
    session.wait_control(e2e.MAIN_TITLE, lambda w: w.control(39, "CTabCtrlEx")["items"][0] != "HOME", "French tabs")
    with open(os.path.join(session.config, "quillon", "settings.ini")) as f:
        check("LCID=1036" in f.read(), "settings.ini does not hold 1036")
    session.click(32, "DeviceSysSetDlg")
    session.wait_gone("DeviceSysSetDlg")
    french = session.wait_window(e2e.MAIN_TITLE).control(39, "CTabCtrlEx")["items"]
    session.stop()
    main = session.start()
    check(main.control(39, "CTabCtrlEx")["items"] == french, "the next start is not French")


def case_game_mode(session):
    """A ticked game-mode box is stored as "1" and carried by the settings write."""
    session.start()
    synchronised(session)
    session.tab(44)
    before = len(session.transcript())
    session.click(169)
    wait_sql(session, "select value from t_config_data where key='disable_alttab'", "1", "the stored box")
    wait_until(lambda: any(r[2] == CMD_WRITE_SETTINGS and r[DATA + 17] & 0x02 for r in session.transcript()[before:]),
               "the Alt+Tab bit in a settings write")


def case_factory_reset(session):
    """No changes nothing; Yes empties the store and resets the keyboard."""
    session.start()
    synchronised(session)
    session.tab(44)
    session.click(168)
    wait_sql(session, "select value from t_config_data where key='disable_win'", "1", "the ticked box")
    session.click(166)
    session.wait_window("MessageBox")
    session.click(34, "MessageBox")
    session.wait_gone("MessageBox")
    time.sleep(0.5)
    check(session.sql("select value from t_config_data where key='disable_win'") == "1", "No changed the store")
    check(CMD_FACTORY_RESET not in commands(session), "No reset the keyboard")
    session.click(166)
    session.wait_window("MessageBox")
    session.click(33, "MessageBox")
    session.wait_gone("MessageBox")
    wait_until(lambda: CMD_FACTORY_RESET in commands(session), "the reset command")
    synchronised(session, 2)
    wait_sql(session, "select count(*) from t_profile_data", "3", "three profiles after the reset")
    wait_sql(session, "select count(*) from t_light_data", "13", "the light catalogue seeded again after the reset")
    session.wait_control(e2e.MAIN_TITLE, lambda w: not any(w.control(i, "CCheckButton").get("checked") for i in (168, 169, 170)),
                         "unticked boxes")


CASES = {name[5:]: f for name, f in globals().items() if name.startswith("case_")}


def main():
    binary = sys.argv[1]
    chosen = sys.argv[2:] or list(CASES)
    e2e.require_tools("Xvfb", "xdotool", "sqlite3")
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
