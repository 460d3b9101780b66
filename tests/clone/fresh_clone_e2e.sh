#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a new user meets: a fresh clone of the checkout's HEAD, then `scripts/run --simulate` in it
# under a private Xvfb with private HOME and XDG folders, up to the first window. Fails on any
# missing-image line in the program's log, and on a main window whose frame (background, logo,
# close, minimise and settings buttons) has no pictures or which has no icon, as the control
# inspector shows them. The clone compiles through the shared ccache, so after a build of the
# checkout it costs little more than linking and drawing the skin.
# Usage: fresh_clone_e2e.sh <checkout> [seconds to wait for the first window]
set -uo pipefail
checkout="$1" limit="${2:-1500}"
source "$(dirname "$0")/../toolkit/demo_e2e_lib.sh"
require_tools git Xvfb xdotool python3
git -C "$checkout" rev-parse --verify -q HEAD >/dev/null || {
    echo "SKIP: $checkout is not a git checkout"
    exit 77
}

# scripts/run starts a build and then becomes the program: its own process group, so that
# clean-up ends the compilers too.
run_pid=""
cleanup() {
    if [ -n "$run_pid" ]; then
        kill -TERM -- "-$run_pid" 2>/dev/null
        wait "$run_pid" 2>/dev/null
    fi
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
fail() {
    echo "FAIL: $*"
    echo "--- scripts/run output (last 60 lines):"
    tail -n 60 "$work/out" 2>/dev/null
    exit 1
}

# The shared compiler cache stays where it is while HOME and the XDG folders are private.
if command -v ccache >/dev/null; then
    CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
    export CCACHE_DIR
fi

started=$(date +%s)
git clone --quiet "$checkout" "$work/quillon" || fail "git clone $checkout"
cloned=$(date +%s)

start_private_xvfb
home="$work/home"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/run" QUILLON_DOCUMENTS_DIR="$home/Documents" \
    TESSEL_INSPECT_DIR="$work/inspect" GTK_A11Y=none NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
unset QUILLON_BUILD_DIR QUILLON_DATA_DIR
mkdir -p "$home/Documents" "$TESSEL_INSPECT_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"

setsid "$work/quillon/scripts/run" --simulate >"$work/out" 2>&1 &
run_pid=$!

# The main window as the inspector writes it, once it is shown: a JSON line, or nothing yet.
main_window() {
    python3 - "$TESSEL_INSPECT_DIR" <<'PY'
import glob, json, sys
for name in glob.glob(sys.argv[1] + "/*.json"):
    try:
        data = json.load(open(name))
    except (OSError, ValueError):
        continue  # being replaced
    if data["window"]["title"] == "Quenby Driver" and data["window"]["visible"]:
        print(json.dumps(data))
PY
}
window=""
while [ -z "$window" ]; do
    kill -0 "$run_pid" 2>/dev/null || fail "scripts/run ended before the first window"
    [ $(($(date +%s) - started)) -lt "$limit" ] || fail "no window after $limit s"
    sleep 1
    window=$(main_window)
done
shown=$(date +%s)
sleep 1 # a second look, after the first paints have settled
main_window >"$work/window.json"

trouble=$(grep -E "cannot open image|cannot decode image|cannot load image|refused image name|no images folder" "$work/out")
[ -z "$trouble" ] || fail "$(wc -l <<<"$trouble") missing-image lines, the first: $(head -n3 <<<"$trouble")"

python3 - "$work/window.json" <<'PY' || fail "the first window is not whole"
import json, sys
window = json.load(open(sys.argv[1]))
def walk(controls):
    for c in controls:
        yield c
        yield from walk(c.get("children", []))
controls = {c["id"]: c for c in walk(window["controls"])}
faults = []
for cid, what in ((30, "background"), (31, "logo"), (34, "close button"), (35, "minimise button"),
                  (36, "settings button")):
    c = controls.get(cid)
    if not c or not c["visible"]:
        faults.append("no %s (%d)" % (what, cid))
    elif not c.get("hasPicture"):
        faults.append("the %s (%d) has no picture" % (what, cid))
    elif c["rect"][2] <= c["rect"][0] or c["rect"][3] <= c["rect"][1]:
        faults.append("the %s (%d) is empty: %s" % (what, cid, c["rect"]))
if not window["window"].get("icons"):
    faults.append("the window has no icon")
for fault in faults:
    print("FAIL: " + fault)
sys.exit(1 if faults else 0)
PY

kill -TERM -- "-$run_pid"
wait "$run_pid"
status=$?
run_pid=""
[ $status -eq 0 ] || fail "the program ended with $status"
echo "ok: a fresh clone's scripts/run shows a whole first window: clone $((cloned - started)) s," \
    "build and start $((shown - cloned)) s"
