// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/MainWindowHost.h"
#include "ui/KeyPageView.h"
#include "ui/ProfileOperations.h"

#include <functional>
#include <string>

namespace ui {

/// The profile bar of the KEY sub-page: the profile list with its add, rename, delete, import and
/// export buttons. The list shows the store's profiles in the current language; every change goes
/// through the profile operations. UI thread.
class ProfileBar {
public:
    /// `onSwitched` shows the key page of the profile made current. The view and the host must
    /// outlive the bar.
    ProfileBar(KeyPageView& view, host::MainWindowHost& host, std::function<void()> onSwitched);

    /// Fills the list from the store and selects the current profile (the first one, made current,
    /// when the stored current profile is gone).
    void Fill();
    /// The display names again, in the current language.
    void ApplyTexts();

    /// The profile chosen in the list becomes current.
    void SelectProfile();
    /// Adds "Profile <count + 1>" and makes it current.
    void AddProfile();
    /// Renames the selected profile through the name dialog.
    void RenameProfile();
    /// Deletes the selected profile (never the last); the one before it becomes current.
    void DeleteProfile();
    /// Imports a chosen file as a new profile (not made current); a failure is told.
    void ImportProfile();
    /// Exports the selected profile into a chosen folder; a failure is told.
    void ExportProfile();

private:
    int SelectedId() const;
    std::u16string DisplayedName() const;

    KeyPageView& m_view;
    host::MainWindowHost& m_host;
    ProfileOperations m_operations;
    std::function<void()> m_onSwitched;
};

} // namespace ui
