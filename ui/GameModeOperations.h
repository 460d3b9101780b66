// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/ChangeSink.h"

#include <cstdint>

namespace store {
class ProfileStore;
}

namespace ui {

/// The game mode's three switches: what the keyboard disables while it is on.
enum class GameModeSwitch { WindowsKeys = 0, AltTab = 1, AltF4 = 2 };

/// The SETTING page's game-mode change, without controls: the switch is stored (profile 1) and
/// the settings block, which carries it, sent. UI thread.
class GameModeOperations {
public:
    /// The sink must outlive this object.
    GameModeOperations(host::ChangeSink& sink, host::ChangeOrigin origin) : m_sink(sink), m_origin(origin) {}

    /// Stores the switch and queues the settings block (also when the store refused: the keyboard
    /// then gets what the store holds). True when it was stored.
    bool Set(GameModeSwitch which, bool on);

    /// The stored key of a switch ("disable_win", "disable_alttab", "disable_altf4").
    static const char16_t* StoredKey(GameModeSwitch which);
    /// The three switches as stored, bit 0 the Windows keys, bit 1 Alt+Tab, bit 2 Alt+F4: what the
    /// game-mode refresh carries.
    static uintptr_t StoredBits(store::ProfileStore& store);

private:
    host::ChangeSink& m_sink;
    const host::ChangeOrigin m_origin;
};

} // namespace ui
