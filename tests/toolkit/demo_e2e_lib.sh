# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the GTK demo tests: a scratch folder, clean-up, a private Xvfb on a display it picks
# itself, and waiting for a line of the demo's output. Source it after setting `demo`; it defines `work`,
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

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"

# Ends the test when a tool it needs is missing: skipped (77), or failed under CI.
require_tools() {
    quillon_require_tools "$@" || exit $?
}

# Starts Xvfb on a display it picks itself and exports DISPLAY. Xvfb writes the display's number
# to the descriptor given by -displayfd once it takes connections, so tests and programs running
# side by side never want the same display.
start_private_xvfb() {
    local number="$work/xvfb.display" display=""
    : >"$number"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 150); do
        # A whole line: the number and its newline.
        [ "$(wc -l <"$number")" -ge 1 ] && display=":$(head -n1 "$number")" && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [[ "$display" =~ ^:[0-9]+$ ]] || fail "Xvfb did not start: $(tail -5 "$work/xvfb.log")"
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
