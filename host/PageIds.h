// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's pages and the controls of its frame, by id. The same names serve where the
// controls are created, where their notifications are routed and handled, and in the tests.
namespace host {

/// The pages: the ids of their containers, which are also what the window calls the current page.
enum PageId : int {
    kNoPage = 1, ///< no page shown (the keyboard was lost)
    kPageHome = 40,
    kPageDevice = 41,
    kPageMacro = 42,
    kPageMusic = 43,
    kPageSetting = 44,
};

namespace frame {

/// The frame's controls, the DEVICE page's sub-pages and their select buttons.
enum FrameControl : int {
    kBackground = 30,
    kLogo = 31,
    kTransparentArea = 32,
    kCaption = 33,
    kCloseButton = 34,
    kMinimizeButton = 35,
    kSettingsButton = 36,
    kVersion = 37,
    kBrand = 38,
    kPageTabs = 39,
    kKeySubPage = 45,
    kLightSubPage = 46,
    kHomePicture = 47,
    kKeySelectButton = 60,
    kLightSelectButton = 61,
};

} // namespace frame
} // namespace host
