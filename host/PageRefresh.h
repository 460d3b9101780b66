// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace host {

/// What a page refresh asks the pages to show again from the store. The full synchronisation
/// sends them in this order; a change made outside the window sends the ones it touched.
enum class PageRefresh : uintptr_t {
    ProfileList = 1,   ///< the profile list, with the current profile and the standard layer
    KeyPage = 2,       ///< the key drawing's functions of the current profile and layer
    MacroList = 3,     ///< the macro list and the first macro's steps
    LightModes = 4,    ///< the light mode list and the current mode's settings
    GameModeBoxes = 5, ///< data: bit 0 Windows keys, bit 1 Alt+Tab, bit 2 Alt+F4 disabled
    MusicLayer = 6,    ///< the music page's lists and sliders from the current music layer
};

} // namespace host
