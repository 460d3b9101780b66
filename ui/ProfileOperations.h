// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/ChangeSink.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace store {
class ProfileStore;
}

namespace ui {

/// The profile bar's changes, without controls: each writes the store first and then queues the
/// key-table task where the keyboard must learn of it. The profile bar calls them, and so does
/// whatever changes profiles from outside the window (its pages then get the refreshes). UI
/// thread.
class ProfileOperations {
public:
    /// The sink must outlive this object.
    ProfileOperations(host::ChangeSink& sink, host::ChangeOrigin origin) : m_sink(sink), m_origin(origin) {}

    /// Makes the profile current (the one edited and the one stored as current) and sends its key
    /// table. False for an id no profile has.
    bool Switch(int profileId);
    /// Adds a profile and makes it current; its id, or 0 when the store refused (nothing changed).
    int Add(const std::u16string& name);
    /// Renames a profile; false for an empty name or a refusal. The keyboard is not told: it holds
    /// no names.
    bool Rename(int profileId, const std::u16string& name);
    /// Deletes a profile, never the last one (its key functions stay in the store). When it was
    /// current, the profile before it in the list becomes current (the new first when it was the
    /// first), so the keyboard's key table is always some profile's. False when nothing was
    /// deleted.
    bool Delete(int profileId);
    /// Imports a profile file as a new profile, not made current; its id and stored name, or 0 when
    /// the file was unreadable (no profile is left behind).
    int Import(const std::filesystem::path& file, std::u16string& name);
    /// Writes the profile, shown as `displayedName`, into `folder` under ExportFileName; the file's
    /// path, or an empty path on failure.
    std::filesystem::path Export(int profileId, const std::u16string& displayedName,
                                 const std::filesystem::path& folder, uint64_t tick);

    /// When the store holds no profile: the three default profiles ("Profile 1" to "Profile 3" in
    /// the current language, the configuration defaults with the first), the first made current.
    /// True when they were created.
    static bool EnsureDefaultProfiles(store::ProfileStore& store);

private:
    void MakeCurrent(int profileId);
    void TellProfilesChanged();

    host::ChangeSink& m_sink;
    const host::ChangeOrigin m_origin;
};

/// The list index to select after the item at `removed` was deleted from a list that now holds
/// `count` items: the one before it, or the new first item when the first was removed; -1 for an
/// empty list.
int IndexAfterDelete(int removed, int count);

/// The file name (without folder) an export of the profile shown as `name` gets at `tick`:
/// "<name>-<tick>.xml", where the name's slashes and control characters become "_" and the name
/// is cut (at a character boundary) so that the whole name fits the 255 bytes a file system
/// takes.
std::string ExportFileName(std::u16string_view name, uint64_t tick);

} // namespace ui
