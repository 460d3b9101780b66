# SPDX-License-Identifier: GPL-3.0-or-later
"""Every view of the real program, one after another: the pages and their sub-pages, the key
page's editor for each function type, the open drop-down lists, the dialogs and the message boxes
that can be reached without a failing disk.

walk(session, visit) starts the program in the session and calls visit(name, title) once each
view is painted; `title` names the window the view is in (a dialog or message box, else the main
window). Pop-up lists open at the moment of the call are windows of their own in the inspector.
The screenshots and the text-fit test share this walk, so both see the same views.
"""
import os
import re
import time

import quillon_e2e as e2e

MAIN = e2e.MAIN_TITLE
BOX = "MessageBox"
SETTINGS = "DeviceSysSetDlg"
NAME = "NameEditDlg"
RECORD = "RecordEditDlg"


def settle():
    time.sleep(0.4)  # the inspector writes at most five times a second; let the paint land


def slug(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-") or "item"


def popups(session, title):
    """Inspector windows other than the dialogs: the open drop-down lists and menus."""
    return [w for w in session.windows()
            if w.data["window"]["visible"] and w.title not in (MAIN, BOX, SETTINGS, NAME, RECORD, title)]


def open_list(session, combo_id, title, visit, name):
    """Opens a drop-down list, visits it, and closes it again by choosing what was chosen."""
    window = session.wait_window(title)
    combo = window.control(combo_id)
    items = combo.get("items") or []
    if not items:
        return
    session.click(combo_id, title)
    e2e.wait_until(lambda: popups(session, title), "the list of %d" % combo_id)
    settle()
    visit(name, title)
    selected = combo.get("selected", -1)
    session.choose_item(combo_id, items[selected if 0 <= selected < len(items) else 0], title,
                        opened=True)


def message_box(session, visit, name, button=33):
    session.wait_window(BOX)
    settle()
    visit(name, BOX)
    session.click(button, BOX)
    session.wait_gone(BOX)


def walk(session, visit):
    # A file where the autostart folder belongs: ticking "auto run" fails and says so.
    with open(os.path.join(session.config, "autostart"), "w") as f:
        f.write("")
    session.start()
    e2e.wait_until(lambda: "pages refreshed from the store" in session.output(), "the first synchronisation", 20)
    time.sleep(0.5)
    visit("home", MAIN)

    # DEVICE: the KEY sub-page, its message box, its editor for every function type.
    session.tab(41)
    session.click(60)
    settle()
    visit("key", MAIN)
    session.click(87)  # save with no key chosen
    message_box(session, visit, "box-select-key")
    types = session.wait_window(MAIN).control(75)["items"]
    open_list(session, 73, MAIN, visit, "key-profiles-list")
    open_list(session, 75, MAIN, visit, "key-types-list")
    for index in range(1, len(types)):
        session.choose_index(75, index)
        settle()
        visit("key-type%d" % index, MAIN)
        second = [c for c in session.wait_window(MAIN).controls(76) if c["visible"]]
        if second and len(second[0].get("items") or []) > 1:
            open_list(session, 76, MAIN, visit, "key-type%d-list" % index)
    session.choose_index(75, 0)
    session.click(67)  # a new profile asks for its name
    session.wait_window(NAME)
    settle()
    visit("name-dialog", NAME)
    session.click(33, NAME)
    session.wait_gone(NAME)

    # DEVICE: the LIGHT sub-page.
    session.click(61)
    settle()
    visit("light", MAIN)
    open_list(session, 91, MAIN, visit, "light-modes-list")

    # MACRO: empty, then a macro with a few recorded steps.
    session.tab(42)
    settle()
    visit("macro-empty", MAIN)
    session.click(129)
    session.wait_control(MAIN, lambda w: w.control(130).get("items"), "the new macro")
    session.click(132)
    session.wait_log("macro: recording")
    for key in ("a", "ctrl+b", "Return"):
        session.key(key)
    session.click(132)
    session.wait_control(MAIN, lambda w: w.control(137).get("items"), "the recorded steps")
    settle()
    visit("macro", MAIN)
    open_list(session, 149, MAIN, visit, "macro-commands-list")
    # The macro's menu button: the menu, then its first command (rename) and the name dialog.
    window = session.wait_window(MAIN)
    left, top, right, bottom = window.control(130)["buttons"][0]["rect"]
    session.click_point(*window.screen((left + right) // 2, (top + bottom) // 2))
    menu = e2e.wait_until(lambda: popups(session, MAIN), "the macro menu")[0]
    settle()
    visit("macro-menu", MAIN)
    menu = popups(session, MAIN)[0]
    session.click_point(*menu.point(menu.controls(cls="MenuItem")[0]["id"], "MenuItem"))
    session.wait_window(NAME)
    settle()
    visit("macro-name-dialog", NAME)
    session.click(33, NAME)
    session.wait_gone(NAME)
    # A double click on the first step edits it in a dialog of its own.
    window = session.wait_window(MAIN)
    steps = window.control(137)
    left, top, right, _ = steps["rect"]
    session.xdotool("mousemove", "--sync", *window.screen((left + right) // 2, top + steps["itemHeight"] // 2))
    session.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    session.wait_window(RECORD)
    settle()
    visit("record-dialog", RECORD)
    session.click(32, RECORD)
    session.wait_gone(RECORD)

    # MUSIC and its lists.
    session.tab(43)
    settle()
    visit("music", MAIN)
    open_list(session, 157, MAIN, visit, "music-modes-list")
    open_list(session, 161, MAIN, visit, "music-background-list")

    # SETTING and its question.
    session.tab(44)
    settle()
    visit("setting", MAIN)
    session.click(166)
    message_box(session, visit, "box-restore", button=34)

    # The settings dialog, its language list and its two notices.
    session.click(36)
    session.wait_window(SETTINGS)
    settle()
    visit("settings", SETTINGS)
    open_list(session, 35, SETTINGS, visit, "settings-languages-list")
    session.click(37, SETTINGS)
    message_box(session, visit, "box-update")
    session.click(36, SETTINGS)
    message_box(session, visit, "box-autorun-failed")
    session.click(32, SETTINGS)
    session.wait_gone(SETTINGS)

    # Without a keyboard the pages say so.
    session.tab(40)
    session.sim("unplug")
    time.sleep(1.0)
    session.tab(42, expect_selected=False)
    message_box(session, visit, "box-connect")
