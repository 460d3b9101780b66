// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/PageRefresher.h"
#include "host/ChangeSink.h"

namespace store {
class ProfileStore;
}

namespace app {

/// What the full synchronisation asks of the pages. Called on the worker: the store-side decisions
/// are made right there (the default profiles, which profile is current before the reconcile reads
/// it, the light catalogue before a settings task can send a mode), and each refresh is posted to
/// the pages, in the order of the calls, by the one road every refresh takes.
class SyncPageRefresher : public device::PageRefresher {
public:
    /// Both must outlive this object; the sink only posts, from whichever thread calls.
    SyncPageRefresher(store::ProfileStore& store, host::ChangeSink& sink) : m_store(store), m_sink(sink) {}

    void FillProfileList() override;
    void RefreshKeyPage() override;
    void RefreshMacroList() override;
    void RefreshLightModes() override;
    void RefreshGameModeBoxes(bool windowsKeysDisabled, bool altTabDisabled, bool altF4Disabled) override;

    /// The five in order from the store, as a synchronisation would (after a factory reset with no
    /// keyboard to synchronise).
    void RefreshAll();

private:
    store::ProfileStore& m_store;
    host::ChangeSink& m_sink;
};

} // namespace app
