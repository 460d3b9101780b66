// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/CTabCtrlEx.h"
#include "toolkit/core/ControlInspector.h"

namespace tessel::test {
namespace {

// Expected both past the last tab and at (2, 2) inside the first one.
constexpr Argb kStrip = 0xFFFF3300;

class TabTest : public ControlsTest {
protected:
    /// Three tabs on a strip 200 wide at (0, 0).
    CTabCtrlEx* AddTabs() {
        auto* tabs = Make<CTabCtrlEx>(u"CTabCtrlEx", 39, {0, 0, 200, 40});
        tabs->AddItem(u"HOME", 40);
        tabs->AddItem(u"DEVICE", 41);
        tabs->AddItem(u"MACRO", 42);
        tabs->SetSelectItem(0);
        return tabs;
    }
};

TEST_F(TabTest, TabsShareTheWidthAndTheRestIsStrip) {
    CTabCtrlEx* tabs = AddTabs();
    // 200 / 3 is 66 in whole pixels, so the tabs cover 0 to 198 and columns 198 and 199 stay
    // strip.
    EXPECT_EQ(tabs->GetItemRect(0), (RECT{0, 0, 66, 40}));
    EXPECT_EQ(tabs->GetItemRect(1), (RECT{66, 0, 132, 40}));
    EXPECT_EQ(tabs->GetItemRect(2), (RECT{132, 0, 198, 40}));
    EXPECT_EQ(PixelAt(199, 2), kStrip);
    EXPECT_EQ(PixelAt(2, 2), kStrip);

    // A separator before every tab but the first.
    WriteImage("tabline.png", 2, 30, 0xFF808080);
    ASSERT_TRUE(tabs->SetImage(u"tabline.png", 1));
    // The 30-pixel separator is centred in the 40-pixel strip, on rows 5 to 34, at each later
    // tab's left edge: 66 and 132. Column 0 and row 4 stay strip.
    EXPECT_EQ(PixelAt(66, 5), 0xFF808080);
    EXPECT_EQ(PixelAt(132, 34), 0xFF808080);
    EXPECT_EQ(PixelAt(0, 5), kStrip);
    EXPECT_EQ(PixelAt(66, 4), kStrip);
}

TEST_F(TabTest, AReleaseOverATabSelectsItAndClicksEvenWhenSelected) {
    CTabCtrlEx* tabs = AddTabs();
    Click(100, 20);
    // A click on the tab already selected still reports NM_CLICKED with its index.
    Click(100, 20);
    Click(10, 20);
    EXPECT_EQ(tabs->GetSelectItem(), 0);
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{
                                    {39, NM_CLICKED, 1, 0}, {39, NM_CLICKED, 1, 0}, {39, NM_CLICKED, 0, 0}}));
    Click(199, 20); // the strip beyond the tabs
    EXPECT_EQ(m_recorder.notes.size(), 3u);

    // Disabled, the strip reports no clicks at all.
    tabs->SetEnabled(0);
    Click(100, 20);
    EXPECT_EQ(m_recorder.notes.size(), 3u);
}

TEST_F(TabTest, IndexesOutOfRangeChangeNothing) {
    CTabCtrlEx* tabs = AddTabs();
    EXPECT_EQ(tabs->GetItemID(1), 41);
    // Indexes past the end or below zero give 0 instead of an ID.
    EXPECT_EQ(tabs->GetItemID(3), 0);
    EXPECT_EQ(tabs->GetItemID(-1), 0);
    // Ignored: only index 1's text changes, as the items property shows.
    tabs->SetItemText(3, u"none");
    tabs->SetItemText(1, u"KEYS");
    ControlProperties properties;
    tabs->InspectControl(properties);
    EXPECT_EQ(*properties.Find("items"), R"(["HOME", "KEYS", "MACRO"])");
    EXPECT_EQ(*properties.Find("selected"), "0");

    tabs->ClearList();
    // After ClearList nothing is selected, and a click where a tab was reports nothing.
    EXPECT_EQ(tabs->GetSelectItem(), -1);
    Click(100, 20);
    EXPECT_TRUE(m_recorder.notes.empty());
}

} // namespace
} // namespace tessel::test
