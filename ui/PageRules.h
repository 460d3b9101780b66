// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/PageIds.h"
#include "toolkit/platform/Win32Types.h"

// The main window's rules for switching pages and for routing control notifications, kept apart
// from the controls so that they can be checked on their own.
namespace ui {

/// What a click on the page tabs does.
enum class TabAction {
    NoKeyboard, ///< HOME is selected again and "connect the device" is shown
    Nothing,    ///< the tab of the page already shown
    Switch,     ///< the current page is left and the new one shown
};

/// The tab click: `selectedPage` is the id of the tab now selected.
TabAction DecideTabClick(bool connected, int currentPage, int selectedPage);

/// The select button whose sub-page is to be shown after a click on `clicked` (KEY or LIGHT), or
/// 0 when nothing changes (the shown one clicked again, or an id that is not a select button).
int DecideSubPageClick(int currentSelect, int clicked);

/// The sub-page a select button shows.
inline int SubPageOf(int selectButton) {
    return selectButton == host::frame::kLightSelectButton ? host::frame::kLightSubPage
                                                           : host::frame::kKeySubPage;
}

/// Who handles a control's notification.
enum class Route {
    None,    ///< ignored (result 0)
    Frame,   ///< the window itself: close, minimise, settings, tabs, sub-page buttons
    Key,     ///< the key settings page
    Light,   ///< the light panel
    Macro,   ///< the macro page
    Music,   ///< the music page
    Setting, ///< the SETTING page
};

/// The routing table: the owner of a notification with this control id and code. Most rows take
/// only clicks; the keyboard drawings, the capture and value fields and the lists take any code,
/// and the colour wheel only its colour-picked code.
Route RouteOf(tessel::UINT id, tessel::UINT code);

} // namespace ui
