#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program itself under a private Xvfb with the simulated keyboard: the first start on a
# clean account (with the window's icon), one copy per user (a second start raises the first and
# exits 0; a crashed first copy does not block the next; junk on the socket changes nothing), the
# ending by signal, the refusal to run without a display, and a minimised start.
# Usage: shell_e2e.sh <quillon binary>
set -uo pipefail
demo="$1"
source "$(dirname "$0")/../toolkit/demo_e2e_lib.sh"
require_tools Xvfb xdotool xwininfo xprop sqlite3 python3

start_private_xvfb

export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
export QUILLON_DOCUMENTS_DIR="$work/home/missing/Documents"
export QUILLON_SIM_CONTROL="$work/control"
mkdir -m 700 "$XDG_RUNTIME_DIR"
db="$QUILLON_DOCUMENTS_DIR/Quenby Z9 Driver Files/db/kb_data_data_v5.db"

# Waits for a line of the program's log that contains the text.
wait_for_log() {
    for _ in $(seq 100); do
        grep -q "$1" "$work/out" && return 0
        sleep 0.1
    done
    fail "the program never logged '$1'"
}
window_ids() { xdotool search --name '^Quenby Driver$' 2>/dev/null; }
map_state() { xwininfo -id "$1" | sed -n 's/.*Map State: //p'; }
start_first() {
    : >"$work/out"
    "$demo" --simulate >>"$work/out" 2>&1 &
    demo_pid=$!
    wait_for_log "app: running"
    for _ in $(seq 50); do [ -n "$(window_ids)" ] && break; sleep 0.1; done
    [ "$(window_ids | wc -l)" -eq 1 ] || fail "expected one window, found $(window_ids | wc -l)"
}
# Runs a second copy; it must end with 0 within 2 seconds.
second_copy() {
    local start end status
    start=$(date +%s%N)
    timeout 5 "$demo" --simulate >"$work/second.out" 2>&1
    status=$?
    end=$(date +%s%N)
    [ $status -eq 0 ] || fail "the second copy exited with $status: $(cat "$work/second.out")"
    [ $(((end - start) / 1000000)) -lt 2000 ] || fail "the second copy took $(((end - start) / 1000000)) ms"
}
send_raw() { # bytes to the instance socket, as any program of the user could
    python3 - "$XDG_RUNTIME_DIR/quillon.sock" "$1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
try:
    s.sendall(eval(sys.argv[2]))
except OSError:
    pass  # the program closed the connection: it read what it wanted
s.close()
PY
}

# Without a display, and without --headless, the program says so and fails.
if env -u DISPLAY "$demo" --simulate >"$work/nodisplay.out" 2>&1; then
    fail "ran without a display"
fi
grep -q "no display could be opened" "$work/nodisplay.out" || fail "no clear error without a display"
echo "ok: no display"

# First start on a clean account: language file, data folder and database with its schema.
start_first
[ -f "$db" ] || fail "no database at $db"
tables=$(sqlite3 "$db" .tables)
for table in t_profile_data t_key_macro_data t_config_data t_light_data t_macro_data; do
    grep -qw "$table" <<<"$tables" || fail "the database lacks $table: $tables"
done
grep -qx "LCID=1033" "$XDG_CONFIG_HOME/quillon/settings.ini" || fail "settings.ini: $(cat "$XDG_CONFIG_HOME/quillon/settings.ini")"
# The window's icon reaches the X server at every size of the program's icon file (task switchers
# and docks pick the one they need).
icons=$(xprop -id "$(window_ids)" -len 1000000 _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | paste -sd ' ')
[ "$icons" = "Icon (16 x 16) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) Icon (256 x 256)" ] ||
    fail "the window's icons: ${icons:-none}"
echo "ok: first start"

# A second start raises the first copy's window (here unmapped, as a minimised window is) and ends.
id=$(window_ids)
xdotool windowunmap --sync "$id"
[ "$(map_state "$id")" = "IsUnMapped" ] || fail "the window could not be unmapped"
second_copy
for _ in $(seq 30); do [ "$(map_state "$id")" = "IsViewable" ] && break; sleep 0.1; done
[ "$(map_state "$id")" = "IsViewable" ] || fail "the first copy's window was not raised: $(map_state "$id")"
[ "$(window_ids | wc -l)" -eq 1 ] || fail "a second window appeared"
echo "ok: second copy raises the first"

# Junk and a megabyte on the socket: the first copy runs on and its window is not raised.
xdotool windowunmap --sync "$id"
send_raw "b'junk\\n'"
send_raw "b'x' * (1 << 20)"
send_raw "b''"
sleep 0.5
kill -0 "$demo_pid" 2>/dev/null || fail "junk on the socket ended the first copy"
[ "$(map_state "$id")" = "IsUnMapped" ] || fail "junk raised the window"
second_copy
for _ in $(seq 30); do [ "$(map_state "$id")" = "IsViewable" ] && break; sleep 0.1; done
[ "$(map_state "$id")" = "IsViewable" ] || fail "the raise after the junk did not arrive"
echo "ok: junk is ignored"

# Hot-plug through the control channel: the keyboard goes and comes back.
echo unplug >"$QUILLON_SIM_CONTROL"
wait_for_log "keyboard lost"
echo plug >"$QUILLON_SIM_CONTROL"
wait_for_log "control: plug"
echo "ok: control channel"

# SIGTERM ends the program in order, with status 0, also while the keyboard is silent.
echo "silent on" >"$QUILLON_SIM_CONTROL"
wait_for_log "control: silent on"
start=$(date +%s%N)
kill -TERM "$demo_pid"
wait "$demo_pid"
status=$?
end=$(date +%s%N)
demo_pid=""
[ $status -eq 0 ] || fail "SIGTERM: exit status $status"
[ $(((end - start) / 1000000)) -lt 2500 ] || fail "SIGTERM: the ending took $(((end - start) / 1000000)) ms"
grep -q "app: ended" "$work/out" || fail "SIGTERM: no orderly ending"
echo "ok: SIGTERM ends with 0"

# After kill -9 the lock is gone with the process and the stale socket is replaced.
start_first
kill -9 "$demo_pid"
wait "$demo_pid" 2>/dev/null
demo_pid=""
[ -S "$XDG_RUNTIME_DIR/quillon.sock" ] || fail "expected the crashed copy's socket to be left behind"
for _ in $(seq 30); do [ -z "$(window_ids)" ] && break; sleep 0.1; done
start_first
second_copy
kill -TERM "$demo_pid"
wait "$demo_pid"
status=$?
demo_pid=""
[ $status -eq 0 ] || fail "exit status $status after the restart"
echo "ok: a crashed copy does not block the next"

# A start with the session (--minimized, as the autostart entry passes it): the window is mapped
# iconic from the first, so a window manager never shows it at full size.
: >"$work/out"
"$demo" --simulate --minimized >>"$work/out" 2>&1 &
demo_pid=$!
wait_for_log "app: running"
for _ in $(seq 50); do [ -n "$(window_ids)" ] && break; sleep 0.1; done
hints=$(xprop -id "$(window_ids)" WM_HINTS)
grep -q "Initial state is Iconic State" <<<"$hints" || fail "--minimized: the window was mapped as $hints"
kill -TERM "$demo_pid"
wait "$demo_pid"
status=$?
demo_pid=""
[ $status -eq 0 ] || fail "exit status $status after a minimised start"
echo "ok: a minimised start is mapped iconic"
echo "shell e2e passed on $DISPLAY"
