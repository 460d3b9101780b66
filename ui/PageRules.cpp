// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PageRules.h"

#include "host/KeyPageIds.h"
#include "host/LightPageIds.h"
#include "host/MacroPageIds.h"
#include "host/MusicPageIds.h"
#include "host/SettingPageIds.h"
#include "toolkit/core/MControl.h"

namespace ui {

using namespace tessel;
using namespace host;

// The connection is tested first, so while no keyboard is connected every tab click gives
// NoKeyboard, even a click on the page already shown. Only after that is the selected tab compared
// with the current page.
TabAction DecideTabClick(bool connected, int currentPage, int selectedPage) {
    if (!connected) {
        return TabAction::NoKeyboard;
    }
    if (selectedPage == currentPage) {
        return TabAction::Nothing;
    }
    return TabAction::Switch;
}

// Any id other than the two select buttons gives 0, and so does a click on the button already
// shown. With currentSelect the KEY button, a click on LIGHT returns the LIGHT button's id and a
// click on KEY returns 0.
int DecideSubPageClick(int currentSelect, int clicked) {
    if (clicked != frame::kKeySelectButton && clicked != frame::kLightSelectButton) {
        return 0;
    }
    return clicked == currentSelect ? 0 : clicked;
}

namespace {

// Rows that take any code.
Route RouteAnyCode(UINT id) {
    // These rows are matched before the notification code is looked at, so every code they send
    // reaches their page, not only clicks.
    switch (id) {
    case key_page::kKeyboard: // the music page's drawing shares the id; the window tells them apart
    case key_page::kSingleBox:
    case key_page::kCombinationBox:
    case key_page::kCombinationSpareA:
    case key_page::kCombinationSpareB:
        return Route::Key;
    case light_page::kKeyboard: // no effect, but routed
    case light_page::kRedField:
    case light_page::kGreenField:
    case light_page::kBlueField:
        return Route::Light;
    case macro_page::kMacroList:
    case macro_page::kStepList:
    case macro_page::kKeyField:
        return Route::Macro;
    default:
        return Route::None;
    }
}

// A row matched here is routed only for a click, or for a scroll from one of the four sliders.
// RouteOf filters the code before calling this.
Route RouteClick(UINT id) {
    switch (id) {
    case frame::kCloseButton:
    case frame::kMinimizeButton:
    case frame::kSettingsButton:
    case frame::kPageTabs:
    case frame::kKeySelectButton:
    case frame::kLightSelectButton:
        return Route::Frame;
    case key_page::kStandardLayer:
    case key_page::kFnLayer:
    case key_page::kAddProfile:
    case key_page::kRenameProfile:
    case key_page::kDeleteProfile:
    case key_page::kImportProfile:
    case key_page::kExportProfile:
    case key_page::kOnScreenKeyboard:
    case key_page::kProfileList:
    case key_page::kTypeList:
    case key_page::kBrowse:
    case key_page::kSave:
        return Route::Key;
    case light_page::kModeList:
    case light_page::kColorfulBox:
    case light_page::kBrightnessSlider:
    case light_page::kSpeedSlider:
    case light_page::kDirectionLeft:
    case light_page::kDirectionRight:
    case light_page::kDirectionUp:
    case light_page::kDirectionDown:
        return Route::Light;
    case macro_page::kAddMacro:
    case macro_page::kRecord:
    case macro_page::kDeleteStep:
    case macro_page::kClearSteps:
    case macro_page::kInsertStep:
    case macro_page::kCommandList:
        return Route::Macro;
    case music_page::kBarModeList:
    case music_page::kAmplitudeSlider:
    case music_page::kBackgroundModeList:
    case music_page::kBackgroundBrightnessSlider:
        return Route::Music;
    case setting_page::kRestoreFactory:
    case setting_page::kDisableWindowsKeys:
    case setting_page::kDisableAltTab:
    case setting_page::kDisableAltF4:
        return Route::Setting;
    default:
        // The light presets are a range of ids rather than named rows. Any id from kFirstPreset to
        // kLastPreset, both ends included, goes to the light panel.
        return id >= light_page::kFirstPreset && id <= light_page::kLastPreset ? Route::Light : Route::None;
    }
}

} // namespace

Route RouteOf(UINT id, UINT code) {
    if (const Route any = RouteAnyCode(id); any != Route::None) {
        return any;
    }
    // The colour wheel is settled here, before the click test below, so a plain click on it is
    // ignored and only a picked colour is routed.
    if (id == light_page::kColorWheel) {
        return code == NM_COLORPICKED ? Route::Light : Route::None;
    }
    // A slider reports drag and wheel steps as scrolls and its release as a click; the pages
    // write a value whenever it changed, so the wheel counts as a drag does.
    if (code == NM_SCROLLED &&
        (id == light_page::kBrightnessSlider || id == light_page::kSpeedSlider ||
         id == music_page::kAmplitudeSlider || id == music_page::kBackgroundBrightnessSlider)) {
        return RouteClick(id);
    }
    // Every other control needs a click. For example, the restore button goes to Setting with
    // NM_CLICKED and to None with any other code.
    return code == NM_CLICKED ? RouteClick(id) : Route::None;
}

} // namespace ui
