// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProfileOperations.h"

#include "base/Log.h"
#include "base/Utf.h"
#include "io/ProfileFile.h"
#include "model/LanguageTables.h"
#include "store/ProfileStore.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

constexpr int kTextProfile = 110;
constexpr size_t kMaxFileNameBytes = 255;

// The length of the longest prefix of a UTF-8 text that fits `bytes`, never inside a character.
size_t Utf8Prefix(const std::string& text, size_t bytes) {
    // This makes the same cut as for the export stem: the whole text when it is short enough,
    // otherwise back from `bytes` past any continuation bytes.
    if (text.size() <= bytes) {
        return text.size();
    }
    size_t length = bytes;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return length;
}

// The result is a copy of the listing at the time of the call, and later store changes do not
// reach it.
std::vector<store::ProfileEntry> Profiles(store::ProfileStore& store) {
    std::vector<store::ProfileEntry> profiles;
    store.ListProfiles(profiles);
    return profiles;
}

} // namespace

// Both the stored current id and the edited profile are set, the latter only for a positive id.
// The key-table task is queued in every case, including id 0.
void ProfileOperations::MakeCurrent(int profileId) {
    store::ProfileStore& store = m_sink.GetStore();
    store.SetCurrentProfileId(profileId);
    if (profileId > 0) {
        store.SetCurrentProfile(profileId);
    }
    m_sink.QueueDeviceTask(host::DeviceTask::KeyMap);
}

// The profile list and then the key page are refreshed, both marked with this object's origin.
void ProfileOperations::TellProfilesChanged() {
    host::TellPages(m_sink, m_origin, host::PageRefresh::ProfileList);
    host::TellPages(m_sink, m_origin, host::PageRefresh::KeyPage);
}

bool ProfileOperations::Switch(int profileId) {
    const std::vector<store::ProfileEntry> profiles = Profiles(m_sink.GetStore());
    // An id is accepted only if the store lists it at this moment. Switching to the profile that
    // is already current still succeeds and queues the key table again.
    if (std::none_of(profiles.begin(), profiles.end(),
                     [&](const store::ProfileEntry& profile) { return profile.id == profileId; })) {
        return false;
    }
    MakeCurrent(profileId);
    TellProfilesChanged();
    return true;
}

int ProfileOperations::Add(const std::u16string& name) {
    const int id = m_sink.GetStore().AddProfile(name);
    // A refused add returns before MakeCurrent, so neither the store's current profile nor the
    // device task changes.
    if (id <= 0) {
        return 0;
    }
    MakeCurrent(id);
    TellProfilesChanged();
    return id;
}

bool ProfileOperations::Rename(int profileId, const std::u16string& name) {
    // Only the list is refreshed; the key page and the device task are left out.
    if (name.empty() || !m_sink.GetStore().RenameProfile(profileId, name)) {
        return false;
    }
    host::TellPages(m_sink, m_origin, host::PageRefresh::ProfileList);
    return true;
}

bool ProfileOperations::Delete(int profileId) {
    store::ProfileStore& store = m_sink.GetStore();
    std::vector<store::ProfileEntry> profiles = Profiles(store);
    const auto at = std::find_if(profiles.begin(), profiles.end(),
                                 [&](const store::ProfileEntry& profile) { return profile.id == profileId; });
    // The order matters here: the store's DeleteProfile runs only once the listing holds at least
    // two profiles and contains the id.
    if (profiles.size() < 2 || at == profiles.end() || !store.DeleteProfile(profileId)) {
        return false;
    }
    // The position is taken before the entry is erased, and the copy then lists the profiles left.
    // For example, with ids 4, 7, 9 and 7 current, deleting 7 (index 1) leaves 4 and 9, and
    // IndexAfterDelete(1, 2) = 0 makes 4 current.
    const int index = int(at - profiles.begin());
    profiles.erase(at);
    if (store.GetCurrentProfileId() == profileId) {
        MakeCurrent(profiles[size_t(IndexAfterDelete(index, int(profiles.size())))].id);
    }
    TellProfilesChanged();
    return true;
}

int ProfileOperations::Import(const std::filesystem::path& file, std::u16string& name) {
    const int id = io::ReadProfileFile(m_sink.GetStore(), file, name);
    if (id <= 0) {
        base::LogWarning("profiles", "import of " + file.string() + " failed");
        return 0;
    }
    base::LogInfo("profiles", "imported profile " + std::to_string(id) + " from " + file.string());
    // Only the list is refreshed. The imported profile is not made current, so no key table is
    // queued.
    host::TellPages(m_sink, m_origin, host::PageRefresh::ProfileList);
    return id;
}

std::filesystem::path ProfileOperations::Export(int profileId, const std::u16string& displayedName,
                                                const std::filesystem::path& folder, uint64_t tick) {
    // No page is told and no device task is queued. The caller gets the path, or an empty path on
    // failure.
    const std::filesystem::path path = folder / ExportFileName(displayedName, tick);
    if (!io::WriteProfileFile(m_sink.GetStore(), profileId, displayedName, path)) {
        base::LogWarning("profiles", "export to " + path.string() + " failed");
        return {};
    }
    base::LogInfo("profiles", "exported to " + path.string());
    return path;
}

bool ProfileOperations::EnsureDefaultProfiles(store::ProfileStore& store) {
    // This method is static and has no sink, so only the store changes and no page refresh or
    // device task goes out.
    if (!Profiles(store).empty()) {
        return false;
    }
    const std::u16string name = model::GetText(kTextProfile);
    store.AddProfile(name + u" 1");
    // The configuration defaults are inserted after the first profile and before the other two,
    // and profile id 1 is then made current.
    store.InsertConfigDefaults();
    store.AddProfile(name + u" 2");
    store.AddProfile(name + u" 3");
    store.SetCurrentProfile(1);
    return true;
}

int IndexAfterDelete(int removed, int count) {
    // For example, removed 3 with count 3 gives 2, removed 0 with count 2 gives 0, and count 0
    // gives -1. The min keeps the result inside the list when removed lies past its end.
    if (count <= 0) {
        return -1;
    }
    if (removed <= 0) {
        return 0;
    }
    return std::min(removed - 1, count - 1);
}

std::string ExportFileName(std::u16string_view name, uint64_t tick) {
    std::u16string safe(name);
    // For example, "a/b" at tick 42 becomes "a_b-42.xml".
    for (char16_t& c : safe) {
        if (c == u'/' || c < 0x20 || c == 0x7F) {
            c = u'_';
        }
    }
    if (safe.empty() || safe == u"." || safe == u"..") {
        safe = u"_" + safe;
    }
    const std::string suffix = "-" + std::to_string(tick) + ".xml";
    std::string stem = base::ToUtf8(safe);
    stem.resize(Utf8Prefix(stem, kMaxFileNameBytes - suffix.size()));
    return stem + suffix;
}

} // namespace ui
