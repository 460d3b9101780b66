// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/OtherDataAction.h"

namespace base {
class Clock;
}
namespace platform {
class DesktopServices;
}
namespace store {
class ProfileStore;
}

namespace app {

/// What the keyboard's event reports run on the computer: the program, website and text keys of
/// the current profile, found in the store. UI thread (the listener posts each report).
class KeyEventActions : public model::OtherDataSource {
public:
    /// All three must outlive this object; the clock times the paste hold of a text key.
    KeyEventActions(store::ProfileStore& store, platform::DesktopServices& desktop, base::Clock& clock)
        : m_store(store), m_desktop(desktop), m_clock(clock) {}

    /// Runs the function the reported id stands for; an id no key of the profile has does nothing.
    void Run(int reportedId);

    // model::OtherDataSource, over the store.
    std::optional<model::OtherData> GetOtherData(int id) override;
    std::vector<int> AssignedOtherDataIds() override;

private:
    store::ProfileStore& m_store;
    platform::DesktopServices& m_desktop;
    base::Clock& m_clock;
};

} // namespace app
