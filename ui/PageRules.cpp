// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PageRules.h"

#include "toolkit/core/MControl.h"

namespace ui {

using namespace tessel;

TabAction DecideTabClick(bool connected, int currentPage, int selectedPage) {
    if (!connected) {
        return TabAction::NoKeyboard;
    }
    if (selectedPage == currentPage) {
        return TabAction::Nothing;
    }
    return TabAction::Switch;
}

int DecideSubPageClick(int currentSelect, int clicked) {
    if (clicked != kKeySelectButton && clicked != kLightSelectButton) {
        return 0;
    }
    return clicked == currentSelect ? 0 : clicked;
}

namespace {

// Rows that take any code.
Route RouteAnyCode(UINT id) {
    switch (id) {
    case 64: // key page keyboard (the music page's shares the id; the window tells them apart)
    case 79: // single-key capture box
    case 83: // combination capture box
    case 84:
    case 85:
        return Route::Key;
    case 88: // light keyboard: no effect, but routed
    case 96:
    case 97:
    case 98:
        return Route::Light;
    case 130: // macro list
    case 137: // step list
    case 151: // Key field
        return Route::Macro;
    default:
        return Route::None;
    }
}

Route RouteClick(UINT id) {
    switch (id) {
    case 34:
    case 35:
    case 36:
    case kPageTabs:
    case kKeySelectButton:
    case kLightSelectButton:
        return Route::Frame;
    case 62:
    case 63:
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71:
    case 73:
    case 75:
    case 86:
    case 87:
        return Route::Key;
    case 91:
    case 100:
    case 118:
    case 120:
    case 122:
    case 123:
    case 124:
    case 125:
        return Route::Light;
    case 129:
    case 132:
    case 133:
    case 134:
    case 135:
    case 149:
        return Route::Macro;
    case 157:
    case 159:
    case 161:
    case 163:
        return Route::Music;
    case 166:
    case 168:
    case 169:
    case 170:
        return Route::Setting;
    default:
        return id >= 101 && id <= 116 ? Route::Light : Route::None;
    }
}

} // namespace

Route RouteOf(UINT id, UINT code) {
    if (const Route any = RouteAnyCode(id); any != Route::None) {
        return any;
    }
    if (id == 92) {
        return code == NM_COLORPICKED ? Route::Light : Route::None;
    }
    // A slider reports drag and wheel steps as scrolls and its release as a click; the pages
    // write a value whenever it changed, so the wheel counts as a drag does.
    if (code == NM_SCROLLED && (id == 118 || id == 120 || id == 159 || id == 163)) {
        return RouteClick(id);
    }
    return code == NM_CLICKED ? RouteClick(id) : Route::None;
}

} // namespace ui
