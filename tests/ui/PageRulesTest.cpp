// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PageRules.h"

#include "host/KeyPageIds.h"
#include "host/LightPageIds.h"
#include "host/MacroPageIds.h"
#include "host/MusicPageIds.h"
#include "host/SettingPageIds.h"
#include "toolkit/core/MObject.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;
using namespace host;
namespace frame = host::frame;
namespace key = host::key_page;
namespace light = host::light_page;
namespace macro = host::macro_page;
namespace music = host::music_page;
namespace setting = host::setting_page;
using tessel::NM_CLICKED;
using tessel::NM_COLORPICKED;
using tessel::NM_EDITBEGIN;
using tessel::NM_PRESSED;
using tessel::NM_RCLICK;
using tessel::NM_SCROLLED;

// One row of the tab table: whether a keyboard is connected, the page now shown (kNoPage when
// none), the tab that was clicked, and the action DecideTabClick must return for them.
struct TabCase {
    bool connected;
    int current;
    int selected;
    TabAction expected;
};

class TabClickTest : public testing::TestWithParam<TabCase> {};

TEST_P(TabClickTest, Decides) {
    const TabCase& c = GetParam();
    // Each TabCase row is checked alone, so a failing row is named by its parameter index in the
    // suite.
    EXPECT_EQ(DecideTabClick(c.connected, c.current, c.selected), c.expected);
}

// Without a keyboard, every click answers NoKeyboard, even a click on the shown tab or one made
// when no page is shown. With a keyboard, clicking the shown tab does Nothing, and any other tab
// Switches, including from kNoPage.
INSTANTIATE_TEST_SUITE_P(
    Table, TabClickTest,
    testing::Values(TabCase{false, kPageHome, kPageMacro, TabAction::NoKeyboard}, // MACRO without a keyboard
                    TabCase{false, kPageHome, kPageHome,
                            TabAction::NoKeyboard}, // even HOME's own tab says so
                    TabCase{false, kNoPage, kPageDevice, TabAction::NoKeyboard}, // the keyboard was lost
                    TabCase{true, kPageMacro, kPageMacro, TabAction::Nothing},   // the current tab again
                    TabCase{true, kPageHome, kPageMusic, TabAction::Switch},
                    TabCase{true, kPageMusic, kPageSetting, TabAction::Switch},
                    TabCase{true, kNoPage, kPageHome, TabAction::Switch}));

// One sub page click: the select button now shown, the id that was clicked, and the result
// expected. The result is the button whose sub page is to be shown, or 0 when nothing is to
// change.
struct SubPageCase {
    int current;
    int clicked;
    int expected;
};

class SubPageClickTest : public testing::TestWithParam<SubPageCase> {};

TEST_P(SubPageClickTest, Decides) {
    const SubPageCase& c = GetParam();
    EXPECT_EQ(DecideSubPageClick(c.current, c.clicked), c.expected);
}

// Clicking the other select button returns that button. Clicking the one already shown returns 0,
// as does any id that is not a select button, such as the key page's standard layer.
INSTANTIATE_TEST_SUITE_P(
    Table, SubPageClickTest,
    testing::Values(SubPageCase{frame::kKeySelectButton, frame::kLightSelectButton,
                                frame::kLightSelectButton},                               // LIGHT shown
                    SubPageCase{frame::kLightSelectButton, frame::kLightSelectButton, 0}, // LIGHT stays
                    SubPageCase{frame::kLightSelectButton, frame::kKeySelectButton, frame::kKeySelectButton},
                    SubPageCase{frame::kKeySelectButton, frame::kKeySelectButton, 0},
                    SubPageCase{frame::kKeySelectButton, key::kStandardLayer, 0})); // not a select button

// SubPageOf pairs each of the two frame select buttons with its own sub page.
TEST(SubPageTest, EachButtonShowsItsSubPage) {
    EXPECT_EQ(SubPageOf(frame::kKeySelectButton), frame::kKeySubPage);
    EXPECT_EQ(SubPageOf(frame::kLightSelectButton), frame::kLightSubPage);
}

// A control id, the notification code it sent, and the route RouteOf must pick; Route::None means
// no page handles that pair.
struct RouteCase {
    tessel::UINT id;
    tessel::UINT code;
    Route expected;
};

class RouteTest : public testing::TestWithParam<RouteCase> {};

TEST_P(RouteTest, Routes) {
    const RouteCase& c = GetParam();
    // The id and code are streamed so a failing row can be told apart, since the rows carry no
    // names.
    EXPECT_EQ(RouteOf(c.id, c.code), c.expected) << "id " << c.id << " code " << c.code;
}

// Several ids appear with one accepted and one refused code, so each rule is checked from both
// sides. For example, kCloseButton routes NM_CLICKED but not NM_PRESSED, and the brightness slider
// takes NM_SCROLLED while the mode list does not. The last two rows check ids outside the table,
// including the id right after kDisableAltF4.
INSTANTIATE_TEST_SUITE_P(Table, RouteTest,
                         testing::Values(
                             // The frame takes clicks only.
                             RouteCase{frame::kCloseButton, NM_CLICKED, Route::Frame},
                             RouteCase{frame::kCloseButton, NM_PRESSED, Route::None},
                             RouteCase{frame::kPageTabs, NM_CLICKED, Route::Frame},
                             RouteCase{frame::kLightSelectButton, NM_CLICKED, Route::Frame},
                             // The key page: its drawing and capture boxes take any code, the rest clicks.
                             RouteCase{key::kKeyboard, NM_PRESSED, Route::Key},
                             RouteCase{key::kKeyboard, NM_RCLICK, Route::Key},
                             RouteCase{key::kSingleBox, NM_EDITBEGIN, Route::Key},
                             RouteCase{key::kCombinationBox, NM_EDITBEGIN, Route::Key},
                             RouteCase{key::kSave, NM_CLICKED, Route::Key},
                             RouteCase{key::kSave, NM_PRESSED, Route::None},
                             RouteCase{key::kProfileList, NM_CLICKED, Route::Key},
                             // The light panel: the wheel only when a colour was picked.
                             RouteCase{light::kColorWheel, NM_COLORPICKED, Route::Light},
                             RouteCase{light::kColorWheel, NM_CLICKED, Route::None},
                             RouteCase{light::kFirstPreset, NM_CLICKED, Route::Light},
                             RouteCase{light::kLastPreset, NM_CLICKED, Route::Light},
                             RouteCase{light::kBrightnessLabel, NM_CLICKED, Route::None},
                             RouteCase{light::kGreenField, NM_PRESSED, Route::Light},
                             // Macro, music and SETTING pages.
                             RouteCase{macro::kMacroList, NM_RCLICK, Route::Macro},
                             RouteCase{macro::kClearSteps, NM_CLICKED, Route::Macro},
                             RouteCase{music::kAmplitudeSlider, NM_CLICKED, Route::Music},
                             RouteCase{music::kAmplitudeSlider, NM_SCROLLED, Route::Music},
                             RouteCase{light::kBrightnessSlider, NM_SCROLLED, Route::Light},
                             RouteCase{light::kModeList, NM_SCROLLED, Route::None},
                             RouteCase{setting::kRestoreFactory, NM_CLICKED, Route::Setting},
                             RouteCase{setting::kDisableAltF4, NM_CLICKED, Route::Setting},
                             // Not in the table.
                             RouteCase{frame::kHomePicture, NM_CLICKED, Route::None},
                             RouteCase{setting::kDisableAltF4 + 1, NM_CLICKED, Route::None}));

} // namespace
