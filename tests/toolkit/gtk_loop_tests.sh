#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the GTK message loop tests under a private Xvfb at GDK_SCALE=2.
# Usage: gtk_loop_tests.sh <toolkit_gtk_loop_tests binary>
set -uo pipefail
demo="$1"
source "$(dirname "$0")/demo_e2e_lib.sh"
require_tools Xvfb xdotool
start_private_xvfb
GDK_SCALE=2 "$demo" >"$work/out" 2>&1
status=$?
cat "$work/out"
exit $status
