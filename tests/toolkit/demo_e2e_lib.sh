# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the GTK demo tests: a scratch folder, clean-up, a private Xvfb on a free display, and
# waiting for a line of the demo's output. Source it after setting `demo`; it defines `work`,
# `xvfb_pid` and `demo_pid` (the caller sets demo_pid when it starts the demo in the background).
work="$(mktemp -d)"
xvfb_pid=""
demo_pid=""

cleanup() {
    [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- demo output:"
    cat "$work/out" 2>/dev/null
    exit 1
}

# Exits with 77 (CTest's skip code) when a tool the test needs is missing.
require_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed (scripts/packages/toolkit.txt lists it)"
            exit 77
        fi
    done
}

# Starts Xvfb on the first free display number in [first, last] (no lock file and no socket) and
# exports DISPLAY; the two tests use separate ranges so they can run at the same time.
# A display is in use while the server named in its lock file runs; the lock and socket of a
# server that was killed are stale, and Xvfb replaces them.
display_in_use() {
    local lock="/tmp/.X$1-lock" pid
    [ -e "$lock" ] || return 1
    pid=$(tr -dc '0-9' <"$lock" 2>/dev/null)
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null
}

start_private_xvfb() {
    local display=""
    for n in $(seq "$1" "$2"); do
        if ! display_in_use "$n"; then
            display=":$n"
            Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
            xvfb_pid=$!
            for _ in $(seq 50); do
                DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break
                sleep 0.1
            done
            if DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1; then
                break
            fi
            kill "$xvfb_pid" 2>/dev/null
            xvfb_pid=""
            display=""
        fi
    done
    [ -n "$display" ] || fail "no Xvfb display could be started"
    export DISPLAY="$display"
    unset TESSEL_BACKEND WAYLAND_DISPLAY
}

wait_for_output() {
    for _ in $(seq 100); do
        grep -qx "$1" "$work/out" && return 0
        sleep 0.1
    done
    fail "the demo never printed '$1'"
}

# compare_with_headless <geometry WxH+X+Y> <most differing pixels>: the dialog's part of the screen
# against the headless picture in $work/headless.png. Text edges may be smoothed a little
# differently on screen; shapes and colours must agree.
compare_with_headless() {
    import -window root "$work/screen.png" || fail "no screenshot"
    convert "$work/screen.png" -crop "$1" +repage "$work/gtk.png"
    convert "$work/headless.png" -background black -alpha remove -alpha off "$work/headless_flat.png"
    differing=$(compare -metric AE -fuzz 3% "$work/headless_flat.png" "$work/gtk.png" null: 2>&1)
    differing=${differing%%.*}
    [ "${differing:-999999}" -le "$2" ] || fail "GTK and headless pictures differ in $differing pixels"
    echo "ok: screenshots agree ($differing pixels differ)"
}
