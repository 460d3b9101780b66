#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the keyboard demo headless (a PNG of the window, in its staged state) and on GTK under its
# own Xvfb (a screenshot of the same state), checks that both pictures agree within a small
# tolerance, then drives it through the control inspector: a click on a key selects it, a click
# on a check box unchecks it, and Escape ends the dialog.
# Usage: keyboard_demo_e2e.sh <keyboard_demo binary>
set -uo pipefail
demo="$1"
source "$(dirname "$0")/demo_e2e_lib.sh"
require_tools Xvfb xdotool import convert compare python3

TESSEL_BACKEND=headless "$demo" --snapshot "$work/headless.png" || fail "no headless snapshot"

start_private_xvfb

mkdir -p "$work/inspect"
xdotool mousemove 1015 760
TESSEL_INSPECT_DIR="$work/inspect" "$demo" --staged >"$work/out" 2>&1 &
demo_pid=$!
wait_for_output ready
xdotool search --sync --name "Tessel keyboard" >/dev/null || fail "no dialog window"
sleep 0.5

# The dialog is at (16, 16), 990 x 640; compare its part of the screen with the headless picture.
compare_with_headless 990x640+16+16 3000

inspect() { python3 "$(dirname "$0")/inspect_keyboard.py" "$work/inspect" "$@"; }
for _ in $(seq 50); do
    inspect check >/dev/null 2>&1 && break
    sleep 0.1
done
inspect check || fail "the inspector file does not list the demo's controls and keys"

# A click on A (code 4) selects it and, without Ctrl, clears the staged checks.
read -r x y < <(inspect key-centre 4) || fail "no key A in the inspector file"
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 50); do
    inspect selected 4 && inspect checked-keys 0 && break
    sleep 0.1
done
inspect selected 4 || fail "the click on A did not select it"
inspect checked-keys 0 || fail "a click without Ctrl left keys checked"
echo "ok: a click selects the key under the pointer"

# A click on the RGB check box unchecks it.
read -r x y < <(inspect control-centre 110) || fail "no check box in the inspector file"
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 50); do
    inspect checked 110 0 && break
    sleep 0.1
done
inspect checked 110 0 || fail "the click on the check box did not uncheck it"
echo "ok: the check box follows the click"

xdotool key Escape
wait_for_output "result 2"
for _ in $(seq 50); do
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
done
wait "$demo_pid"
status=$?
demo_pid=""
[ $status -eq 0 ] || fail "the demo exited with $status"
echo "keyboard demo passed on $DISPLAY"
