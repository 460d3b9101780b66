#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the device worker, synchronisation and main window tests, and the toolkit's platform and
# core tests (posts and sends across threads, and the seeded random run with a posting worker),
# with ThreadSanitizer (the tsan preset) and runs them; any data race report fails the run.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"

tsan_dir="$QUILLON_ROOT/build-tsan"
quillon_configure_preset tsan "$tsan_dir"
names=(app_worker_tests device_sync_tests app_window_tests toolkit_platform_tests toolkit_core_tests)
cmake --build "$tsan_dir" -j "$QUILLON_JOBS" --target "${names[@]}" >/dev/null

status=0
for name in "${names[@]}"; do
    log="$tsan_dir/$name.tsan.log"
    options="halt_on_error=1"
    if [[ "$name" == toolkit_* || "$name" == app_window_tests ]]; then
        # These draw text and run controls. Controls and their lock pairs live on the UI thread
        # alone, so an inverted lock order cannot deadlock; the system's font libraries are
        # suppressed (see the file).
        options="$options detect_deadlocks=0 suppressions=$QUILLON_ROOT/scripts/test.d/toolkit-tsan.supp"
    fi
    if TSAN_OPTIONS="$options ${TSAN_OPTIONS:-}" "$tsan_dir/bin/$name" >"$log" 2>&1; then
        quillon_log "$name under ThreadSanitizer: clean"
    else
        quillon_log "$name FAILED under ThreadSanitizer; see $log"
        grep -A 30 "ThreadSanitizer" "$log" | head -n 60 >&2 || tail -n 40 "$log" >&2
        status=1
    fi
done
exit $status
