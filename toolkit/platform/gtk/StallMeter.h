// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tessel {

/// Measures how long the UI thread goes without looking at its input: the time between the
/// moment GLib's poll returns and the next time the loop polls. Off unless the environment
/// variable TESSEL_STALL_LOG holds a threshold in milliseconds; then every stretch at least that
/// long is logged as "ui stall <N> ms" (area "ui-loop"), which drills and benchmarks read.
/// Install on the thread that runs GLib's default main context, after GTK has started.
void InstallStallMeterFromEnvironment();

} // namespace tessel
