// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/PageRefresh.h"
#include "toolkit/platform/Messages.h"

// The private window messages of the main window. 1092, 1692 and 2022 are the numbers other parts
// of the program post; the others carry the news of the window's helper threads (and of whatever
// changes the configuration from outside the window) to the UI thread.
namespace host {

/// An event report of the keyboard: lParam is the action id (posted by the event listener).
constexpr tessel::UINT kMsgKeyboardEvent = tessel::WM_USER + 68; // 1092
/// A command of the macro list's menu: lParam is the command (605 to 608).
constexpr tessel::UINT kMsgMacroMenu = 1692;
/// The interface language changed: every text is applied again.
constexpr tessel::UINT kMsgLanguageChanged = 2022;
/// Hot-plug events wait in the window's list.
constexpr tessel::UINT kMsgHotplug = tessel::WM_USER + 700;
/// The keyboard was lost: leave the current page and show HOME.
constexpr tessel::UINT kMsgKeyboardLost = tessel::WM_USER + 701;
/// Every page shows part of the store again: wParam the PageRefresh, lParam its data.
constexpr tessel::UINT kMsgPageRefresh = tessel::WM_USER + 702;
/// New music colours wait in the shared buffer.
constexpr tessel::UINT kMsgMusicColors = tessel::WM_USER + 703;
/// A second copy of the program asked for the window.
constexpr tessel::UINT kMsgRaise = tessel::WM_USER + 704;
/// End the program in order (a signal asked for it).
constexpr tessel::UINT kMsgEndRequest = tessel::WM_USER + 705;
/// The second step of the ending, once the hidden window has left the screen.
constexpr tessel::UINT kMsgContinueEnding = tessel::WM_USER + 706;
/// Notices to show once the window is up (a damaged database set aside).
constexpr tessel::UINT kMsgStartNotices = tessel::WM_USER + 707;

} // namespace host
