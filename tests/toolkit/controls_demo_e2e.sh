#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the controls demo headless (a PNG of the window) and on GTK under its own Xvfb (a
# screenshot), checks that both pictures agree within a small tolerance, that the control
# inspector lists every control with its class and place, then clicks a tab found through the
# inspector and ends the dialog with Escape.
# Usage: controls_demo_e2e.sh <controls_demo binary>
set -uo pipefail
demo="$1"
source "$(dirname "$0")/demo_e2e_lib.sh"
require_tools Xvfb xdotool import convert compare python3

TESSEL_BACKEND=headless "$demo" --snapshot "$work/headless.png" || fail "no headless snapshot"

start_private_xvfb

mkdir -p "$work/inspect"
xdotool mousemove 1000 740
TESSEL_INSPECT_DIR="$work/inspect" "$demo" >"$work/out" 2>&1 &
demo_pid=$!
wait_for_output ready
xdotool search --sync --name "Tessel controls" >/dev/null || fail "no dialog window"
sleep 0.5

# The dialog is at (40, 40), 900 x 620; compare its part of the screen with the headless picture.
compare_with_headless 900x620+40+40 3000

# The inspector's file: every control of the demo, with its class and rectangle.
inspect() { python3 "$(dirname "$0")/inspect_demo.py" "$work/inspect" "$@"; }
for _ in $(seq 50); do
    inspect check >/dev/null 2>&1 && break
    sleep 0.1
done
inspect check || fail "the inspector file does not list the demo's controls"

# Click the third tab of the strip where the inspector says it is, and wait for it to be selected.
read -r x y < <(inspect tab-centre 11 2) || fail "no tab strip in the inspector file"
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 50); do
    inspect selected 11 2 && break
    sleep 0.1
done
inspect selected 11 2 || fail "the click on the tab did not select it"
echo "ok: the inspector shows the clicked tab selected"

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
ls "$work/inspect"/*.json >/dev/null 2>&1 && fail "the inspector file outlived its window"
echo "controls demo passed on $DISPLAY"
