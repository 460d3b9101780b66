// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/DeviceTask.h"
#include "host/PageRefresh.h"

#include <cstdint>

namespace store {
class ProfileStore;
}

namespace host {

/// Where a change of the configuration goes: the store it is written to, the device worker that
/// brings the keyboard in line, and the window whose pages show it. The main window implements
/// it; every road that changes something (a page, and whatever drives the program from outside
/// the window) goes through the operations built on it, so each change is written and sent the
/// same way.
class ChangeSink {
public:
    virtual ~ChangeSink() = default;

    /// The store the operations read and write. UI thread.
    virtual store::ProfileStore& GetStore() = 0;
    /// Hands a device task to the worker (after the store was written). UI thread.
    virtual void QueueDeviceTask(DeviceTask task) = 0;
    /// Has every page of the window show the refreshed part again from the store, on the UI
    /// thread and after what is already waiting there. Any thread; never waits.
    virtual void PostPageRefresh(PageRefresh refresh, uintptr_t data = 0) = 0;
};

/// Who made a change, which decides whether the window's pages must be told: a page shows its
/// own change itself, a change from outside the window reaches the pages as posted refreshes.
enum class ChangeOrigin { Page, Outside };

/// After a change: tells the window's pages when the change came from outside the window (the
/// page that made a change shows it itself).
inline void TellPages(ChangeSink& sink, ChangeOrigin origin, PageRefresh refresh, uintptr_t data = 0) {
    if (origin == ChangeOrigin::Outside) {
        sink.PostPageRefresh(refresh, data);
    }
}

} // namespace host
