// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SyncPageRefresher.h"

#include "lighting/LightCatalogue.h"
#include "store/ProfileStore.h"
#include "ui/GameModeOperations.h"
#include "ui/ProfileOperations.h"

namespace app {

using host::PageRefresh;

void SyncPageRefresher::FillProfileList() {
    ui::ProfileOperations::EnsureDefaultProfiles(m_store);
    // Decided here, on the worker, so the reconcile that follows reads this profile's keys.
    m_store.SetCurrentProfileId(m_store.GetCurrentProfile());
    m_store.SetCurrentLayer(0);
    m_sink.PostPageRefresh(PageRefresh::ProfileList);
}

void SyncPageRefresher::RefreshKeyPage() {
    m_sink.PostPageRefresh(PageRefresh::KeyPage);
}

void SyncPageRefresher::RefreshMacroList() {
    m_sink.PostPageRefresh(PageRefresh::MacroList);
}

void SyncPageRefresher::RefreshLightModes() {
    // Seeded here, on the worker, so that a settings task queued before the page shows the list
    // already sends the stored current mode.
    lighting::SeedLightModes(m_store);
    m_sink.PostPageRefresh(PageRefresh::LightModes);
}

void SyncPageRefresher::RefreshGameModeBoxes(bool windowsKeysDisabled, bool altTabDisabled,
                                             bool altF4Disabled) {
    m_sink.PostPageRefresh(PageRefresh::GameModeBoxes, (windowsKeysDisabled ? 1 : 0) |
                                                           (altTabDisabled ? 2 : 0) |
                                                           (altF4Disabled ? 4 : 0));
}

void SyncPageRefresher::RefreshAll() {
    FillProfileList();
    RefreshKeyPage();
    RefreshMacroList();
    RefreshLightModes();
    m_sink.PostPageRefresh(PageRefresh::GameModeBoxes, ui::GameModeOperations::StoredBits(m_store));
}

} // namespace app
