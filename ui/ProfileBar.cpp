// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProfileBar.h"

#include "base/Clock.h"
#include "base/Utf.h"
#include "host/KeyPageIds.h"
#include "model/Language.h"
#include "model/LanguageTables.h"
#include "store/ProfileStore.h"
#include "ui/KeyPageRules.h"

#include <vector>

namespace ui {

using host::key_page::kProfileList;

namespace {

constexpr int kTextProfile = 110;
constexpr int kTextRenameProfile = 130;
constexpr int kTextExportFailed = 97;
constexpr int kTextImportFailed = 98;
constexpr int kTextImportCaption = 18;
constexpr int kTextExportCaption = 19;

} // namespace

ProfileBar::ProfileBar(KeyPageView& view, host::MainWindowHost& host, std::function<void()> onSwitched)
    : m_view(view), m_host(host), m_operations(host, host::ChangeOrigin::Page),
      m_onSwitched(std::move(onSwitched)) {}

// Each list item's data is the profile id it was added with, and 0 stands for no selection.
int ProfileBar::SelectedId() const {
    const int selected = m_view.GetSelection(kProfileList);
    return selected >= 0 ? m_view.GetItemData(kProfileList, selected) : 0;
}

// This returns the list text, which is the display name in the current language rather than the
// stored name; the export uses it as the file's name.
std::u16string ProfileBar::DisplayedName() const {
    const int selected = m_view.GetSelection(kProfileList);
    return selected >= 0 ? m_view.GetItemText(kProfileList, selected) : std::u16string();
}

void ProfileBar::Fill() {
    store::ProfileStore& store = m_host.GetStore();
    // Items are added in the order ListProfiles gives them, each carrying its profile id as data.
    m_view.ClearItems(kProfileList);
    std::vector<store::ProfileEntry> profiles;
    store.ListProfiles(profiles);
    for (const store::ProfileEntry& profile : profiles) {
        m_view.AddItem(kProfileList, ProfileDisplayName(profile.name, model::GetCurrentLanguage()),
                       profile.id);
    }
    // SelectData fails when no item carries the stored current id. The count test keeps an empty
    // store from selecting index 0.
    if (!m_view.SelectData(kProfileList, store.GetCurrentProfileId()) &&
        m_view.GetItemCount(kProfileList) > 0) {
        // The stored current profile is gone: the first one is edited instead, never none. Only
        // what is shown changes here; the keyboard gets the key table with the next change.
        m_view.Select(kProfileList, 0);
        const int first = SelectedId();
        store.SetCurrentProfileId(first);
        if (first > 0) {
            store.SetCurrentProfile(first);
        }
    }
}

// Items are matched to profiles by the id in their data, not by position. An item whose id the
// store no longer lists keeps its old text.
void ProfileBar::ApplyTexts() {
    std::vector<store::ProfileEntry> profiles;
    m_host.GetStore().ListProfiles(profiles);
    for (int index = 0; index < m_view.GetItemCount(kProfileList); ++index) {
        for (const store::ProfileEntry& profile : profiles) {
            if (profile.id == m_view.GetItemData(kProfileList, index)) {
                m_view.SetItemText(kProfileList, index,
                                   ProfileDisplayName(profile.name, model::GetCurrentLanguage()));
            }
        }
    }
}

// Nothing is shown anew unless Switch accepts the id. An id the store no longer lists returns
// false, and onSwitched is not called.
void ProfileBar::SelectProfile() {
    if (m_view.GetSelection(kProfileList) < 0) {
        return;
    }
    if (m_operations.Switch(SelectedId())) {
        m_onSwitched();
    }
}

void ProfileBar::AddProfile() {
    // The number is the item count plus one, so with three profiles listed the new one is named
    // Profile 4 in the current language, whatever the others are named.
    const std::u16string name = model::GetText(kTextProfile) + u" " +
                                base::ToUtf16(std::to_string(m_view.GetItemCount(kProfileList) + 1));
    const int id = m_operations.Add(name);
    // Add has already made the profile current in the store and told the pages. A refused add
    // leaves the list as it was.
    if (id <= 0) {
        return;
    }
    // AddItem returns the new item's index, and that item is selected so the list shows the
    // profile just made current.
    m_view.Select(kProfileList, m_view.AddItem(kProfileList, name, id));
    m_view.Place();
    m_onSwitched();
}

void ProfileBar::RenameProfile() {
    const int index = m_view.GetSelection(kProfileList);
    if (index < 0) {
        return;
    }
    std::u16string name = m_view.GetItemText(kProfileList, index);
    // The dialog starts from the name shown. A cancel or an empty result leaves both the store and
    // the list untouched.
    if (!m_view.AskName(model::GetText(kTextRenameProfile), name) || name.empty()) {
        return;
    }
    if (m_operations.Rename(m_view.GetItemData(kProfileList, index), name)) {
        m_view.SetItemText(kProfileList, index, name);
        m_view.Select(kProfileList, index);
        m_view.Place();
    }
}

void ProfileBar::DeleteProfile() {
    const int index = m_view.GetSelection(kProfileList);
    // The last remaining profile is kept, the same rule ProfileOperations::Delete applies, so a
    // one-item list returns at once.
    if (m_view.GetItemCount(kProfileList) < 2 || index < 0) {
        return;
    }
    if (!m_operations.Delete(SelectedId())) {
        return;
    }
    m_view.DeleteItem(kProfileList, index);
    // For example, deleting index 2 of four items leaves three and selects index 1, while deleting
    // index 0 selects the new index 0.
    m_view.Select(kProfileList, IndexAfterDelete(index, m_view.GetItemCount(kProfileList)));
    // The profile shown is the one edited, whatever the store made current before.
    if (SelectedId() != m_host.GetStore().GetCurrentProfileId()) {
        m_operations.Switch(SelectedId());
    }
    m_onSwitched();
}

void ProfileBar::ImportProfile() {
    std::u16string file;
    if (!m_view.ChooseImportFile(file) || file.empty()) {
        return;
    }
    std::u16string name;
    // The chosen file name is converted to UTF-8 for the path, and Import fills name with the
    // stored profile name.
    const int id = m_operations.Import(std::filesystem::path(base::ToUtf8(file)), name);
    if (id <= 0) {
        m_host.ShowMessageBox(model::GetText(kTextImportFailed), model::GetText(kTextImportCaption),
                              host::MessageBoxKind::Ok);
        return;
    }
    const int selected = m_view.GetSelection(kProfileList);
    // The new item is appended and the earlier selection is set again, so the profile shown stays
    // the one that was current.
    m_view.AddItem(kProfileList, ProfileDisplayName(name, model::GetCurrentLanguage()), id);
    m_view.Select(kProfileList, selected);
}

void ProfileBar::ExportProfile() {
    if (m_view.GetSelection(kProfileList) < 0) {
        return;
    }
    std::u16string folder;
    if (!m_view.ChooseExportFolder(folder) || folder.empty()) {
        return;
    }
    // The current time in milliseconds is the tick in the file name. An empty returned path means
    // the write failed.
    if (m_operations
            .Export(SelectedId(), DisplayedName(), std::filesystem::path(base::ToUtf8(folder)),
                    base::Clock::System().NowMs())
            .empty()) {
        m_host.ShowMessageBox(model::GetText(kTextExportFailed), model::GetText(kTextExportCaption),
                              host::MessageBoxKind::Ok);
    }
}

} // namespace ui
