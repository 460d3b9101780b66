#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the sample dialog headless (a PNG of the window) and on GTK under its own Xvfb (a screenshot),
# checks that both pictures agree within a small tolerance, then clicks OK and expects result 1.
# Usage: core_demo_e2e.sh <core_demo binary>
set -uo pipefail
demo="$1"
source "$(dirname "$0")/demo_e2e_lib.sh"
require_tools Xvfb xdotool import convert compare

TESSEL_BACKEND=headless "$demo" --snapshot "$work/headless.png" || fail "no headless snapshot"

start_private_xvfb

xdotool mousemove 1000 700
"$demo" >"$work/out" 2>&1 &
demo_pid=$!
wait_for_output ready
xdotool search --sync --name "Tessel sample dialog" >/dev/null || fail "no dialog window"
sleep 0.5

# The dialog is at (60, 60), 480 x 320; compare its part of the screen with the headless picture.
compare_with_headless 480x320+60+60 1500

xdotool mousemove 260 330 click 1
wait_for_output "result 1"
for _ in $(seq 50); do
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
done
wait "$demo_pid"
status=$?
demo_pid=""
[ $status -eq 0 ] || fail "the demo exited with $status"
echo "sample dialog passed on $DISPLAY"
