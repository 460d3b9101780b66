// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GameModeOperations.h"

#include "base/Log.h"
#include "base/Utf.h"
#include "store/ProfileStore.h"

#include <string>

namespace ui {

// These are the profile store's config keys for each switch; StoredBits and Set both read and
// write through them.
const char16_t* GameModeOperations::StoredKey(GameModeSwitch which) {
    switch (which) {
    case GameModeSwitch::WindowsKeys:
        return u"disable_win";
    case GameModeSwitch::AltTab:
        return u"disable_alttab";
    case GameModeSwitch::AltF4:
        return u"disable_altf4";
    }
    return u"";
}

// The bit index is the enum value. Only a stored value of exactly "1" sets a bit, and a missing or
// other value leaves it clear. Example: Windows keys and Alt+F4 on gives 0b101 = 5.
uintptr_t GameModeOperations::StoredBits(store::ProfileStore& store) {
    uintptr_t bits = 0;
    for (GameModeSwitch which :
         {GameModeSwitch::WindowsKeys, GameModeSwitch::AltTab, GameModeSwitch::AltF4}) {
        std::u16string value;
        if (store.GetConfigValue(StoredKey(which), value) && value == u"1") {
            bits |= uintptr_t(1) << int(which);
        }
    }
    return bits;
}

// The settings block is queued and the pages are told even when the save failed. The refresh
// carries the bits read back from the store, so the pages show what is stored rather than what was
// asked.
bool GameModeOperations::Set(GameModeSwitch which, bool on) {
    store::ProfileStore& store = m_sink.GetStore();
    const char16_t* key = StoredKey(which);
    // The line follows the commit: what it names is on disk (the save drill relies on it).
    const bool stored = store.SetConfigValue(key, on ? u"1" : u"0");
    if (stored) {
        base::LogInfo("window", "saved " + base::ToUtf8(key) + " = " + (on ? "1" : "0"));
    } else {
        base::LogWarning("window", "the game-mode box could not be saved");
    }
    m_sink.QueueDeviceTask(host::DeviceTask::SettingsBlock);
    host::TellPages(m_sink, m_origin, host::PageRefresh::GameModeBoxes, StoredBits(store));
    return stored;
}

} // namespace ui
