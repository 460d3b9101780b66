// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The controls of the SETTING page, by id.
namespace host::setting_page {

enum SettingPageControl : int {
    kKeyboard = 164,
    kConfigArea = 165,
    kRestoreFactory = 166,
    kGameModeCaption = 167,
    /// The game-mode boxes: the Windows keys, Alt+Tab and Alt+F4 disabled.
    kDisableWindowsKeys = 168,
    kDisableAltTab = 169,
    kDisableAltF4 = 170,
};

} // namespace host::setting_page
