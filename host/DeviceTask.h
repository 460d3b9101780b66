// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace host {

/// What the device worker is asked to do; the numbers are the ones the pages queue.
enum class DeviceTask : int {
    MusicStart = 1,    ///< restart the music analysis; runs with or without a keyboard
    InitialSync = 2,   ///< the full synchronisation, once
    DeviceArrived = 3, ///< wait, rescan, then as InitialSync; the wait and rescan always run
    KeyMap = 4,        ///< write the key table
    Macros = 5,        ///< write the macro area
    SettingsBlock = 6, ///< write the settings block
    KeyColors = 7,     ///< write the key colour table
    FactoryReset = 8,  ///< reset the keyboard, then read everything again
};

} // namespace host
