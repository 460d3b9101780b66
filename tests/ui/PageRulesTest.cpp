// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PageRules.h"

#include "toolkit/core/MObject.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;
using tessel::NM_CLICKED;
using tessel::NM_COLORPICKED;
using tessel::NM_EDITBEGIN;
using tessel::NM_PRESSED;
using tessel::NM_RCLICK;
using tessel::NM_SCROLLED;

struct TabCase {
    bool connected;
    int current;
    int selected;
    TabAction expected;
};

class TabClickTest : public testing::TestWithParam<TabCase> {};

TEST_P(TabClickTest, Decides) {
    const TabCase& c = GetParam();
    EXPECT_EQ(DecideTabClick(c.connected, c.current, c.selected), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TabClickTest,
    testing::Values(TabCase{false, 40, 42, TabAction::NoKeyboard}, // MACRO without a keyboard: HOME stays
                    TabCase{false, 40, 40, TabAction::NoKeyboard}, // even HOME's own tab says so
                    TabCase{false, 1, 41, TabAction::NoKeyboard},  // the keyboard was lost
                    TabCase{true, 42, 42, TabAction::Nothing},     // the current tab again
                    TabCase{true, 40, 43, TabAction::Switch}, TabCase{true, 43, 44, TabAction::Switch},
                    TabCase{true, 1, 40, TabAction::Switch}));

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

INSTANTIATE_TEST_SUITE_P(Table, SubPageClickTest,
                         testing::Values(SubPageCase{60, 61, 61}, // LIGHT shown
                                         SubPageCase{61, 61, 0},  // LIGHT twice: LIGHT stays
                                         SubPageCase{61, 60, 60}, SubPageCase{60, 60, 0},
                                         SubPageCase{60, 62, 0})); // not a select button

TEST(SubPageTest, EachButtonShowsItsSubPage) {
    EXPECT_EQ(SubPageOf(kKeySelectButton), kKeySubPage);
    EXPECT_EQ(SubPageOf(kLightSelectButton), kLightSubPage);
}

struct RouteCase {
    tessel::UINT id;
    tessel::UINT code;
    Route expected;
};

class RouteTest : public testing::TestWithParam<RouteCase> {};

TEST_P(RouteTest, Routes) {
    const RouteCase& c = GetParam();
    EXPECT_EQ(RouteOf(c.id, c.code), c.expected) << "id " << c.id << " code " << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RouteTest,
    testing::Values(
        // The frame takes clicks only.
        RouteCase{34, NM_CLICKED, Route::Frame}, RouteCase{34, NM_PRESSED, Route::None},
        RouteCase{39, NM_CLICKED, Route::Frame}, RouteCase{61, NM_CLICKED, Route::Frame},
        // The key page: its drawing and capture boxes take any code, the rest clicks.
        RouteCase{64, NM_PRESSED, Route::Key}, RouteCase{64, NM_RCLICK, Route::Key},
        RouteCase{79, NM_EDITBEGIN, Route::Key}, RouteCase{83, NM_EDITBEGIN, Route::Key},
        RouteCase{87, NM_CLICKED, Route::Key}, RouteCase{87, NM_PRESSED, Route::None},
        RouteCase{73, NM_CLICKED, Route::Key},
        // The light panel: the wheel only when a colour was picked.
        RouteCase{92, NM_COLORPICKED, Route::Light}, RouteCase{92, NM_CLICKED, Route::None},
        RouteCase{101, NM_CLICKED, Route::Light}, RouteCase{116, NM_CLICKED, Route::Light},
        RouteCase{117, NM_CLICKED, Route::None}, RouteCase{97, NM_PRESSED, Route::Light},
        // Macro, music and SETTING pages.
        RouteCase{130, NM_RCLICK, Route::Macro}, RouteCase{134, NM_CLICKED, Route::Macro},
        RouteCase{159, NM_CLICKED, Route::Music}, RouteCase{159, NM_SCROLLED, Route::Music},
        RouteCase{118, NM_SCROLLED, Route::Light}, RouteCase{91, NM_SCROLLED, Route::None},
        RouteCase{166, NM_CLICKED, Route::Setting}, RouteCase{170, NM_CLICKED, Route::Setting},
        // Not in the table.
        RouteCase{47, NM_CLICKED, Route::None}, RouteCase{171, NM_CLICKED, Route::None}));

} // namespace
