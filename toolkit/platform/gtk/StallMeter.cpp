// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/gtk/StallMeter.h"

#include "base/Log.h"

#include <cstdlib>
#include <glib.h>
#include <string>

namespace tessel {

namespace {

GPollFunc g_previousPoll = nullptr;
gint64 g_thresholdUs = 0;
gint64 g_pollReturnedUs = 0; // 0 until the first poll returned

// Measures the time from the previous poll's return to this entry, which is what the loop spent
// away from its input. With TESSEL_STALL_LOG=50 the threshold is 50000 µs, so a return at 1000000
// and an entry at 1080000 logs "ui stall 80 ms".
gint MeteredPoll(GPollFD* fds, guint count, gint timeout) {
    const gint64 entered = g_get_monotonic_time();
    if (g_pollReturnedUs != 0 && entered - g_pollReturnedUs >= g_thresholdUs) {
        base::LogInfo("ui-loop", "ui stall " + std::to_string((entered - g_pollReturnedUs) / 1000) + " ms");
    }
    const gint result = g_previousPoll(fds, count, timeout);
    g_pollReturnedUs = g_get_monotonic_time();
    return result;
}

} // namespace

void InstallStallMeterFromEnvironment() {
    const char* value = std::getenv("TESSEL_STALL_LOG");
    // A non-null g_previousPoll means the meter is already installed; installing it again would
    // store MeteredPoll as its own previous poll, and it would call itself.
    if (!value || !*value || g_previousPoll) {
        return;
    }
    // Text that is not a number parses as 0, so the check below rejects it.
    const long threshold = std::strtol(value, nullptr, 10);
    if (threshold <= 0) {
        return;
    }
    g_thresholdUs = static_cast<gint64>(threshold) * 1000;
    GMainContext* context = g_main_context_default();
    g_previousPoll = g_main_context_get_poll_func(context);
    g_main_context_set_poll_func(context, MeteredPoll);
    base::LogInfo("ui-loop",
                  "stall meter on: stretches of " + std::to_string(threshold) + " ms and more are logged");
}

} // namespace tessel
