#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the toolkit's platform, core and control tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (the asan preset) and runs them. Their seeded random tests delete and
# rebuild controls and windows inside their own handlers and notifications, which only a
# sanitizer sees go wrong.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"

asan_dir="$QUILLON_ROOT/build-asan"
quillon_configure_preset asan "$asan_dir"
names=(toolkit_platform_tests toolkit_core_tests toolkit_controls_tests)
cmake --build "$asan_dir" -j "$QUILLON_JOBS" --target "${names[@]}" >/dev/null

status=0
for name in "${names[@]}"; do
    log="$asan_dir/$name.asan.log"
    # The system's font and image libraries keep caches for the life of the process; leaks are not
    # what this run looks for.
    if ASAN_OPTIONS="halt_on_error=1:detect_leaks=0 ${ASAN_OPTIONS:-}" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        "$asan_dir/bin/$name" >"$log" 2>&1; then
        quillon_log "$name under AddressSanitizer: clean"
    else
        quillon_log "$name FAILED under AddressSanitizer; see $log"
        grep -A 30 -E "AddressSanitizer|runtime error|FAILED" "$log" | head -n 60 >&2 || tail -n 40 "$log" >&2
        status=1
    fi
done
exit $status
