// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Utf.h"
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/platform/VirtualKeys.h"

#include <string>

namespace tessel::test {
namespace {

// evdev codes
constexpr uint32_t kSpace = 57, kEnter = 28, kEscape = 1, kDown = 108, kUp = 103, kEnd = 107, kAlt = 56;

// Fixture for the combo box tests. Every combo it makes has id 73 and reports to `m_recorder`, so
// each expected notification starts with 73.
class ComboTest : public ControlsTest {
protected:
    // Adds entries labelled "Item 1" to "Item N" whose data runs from 100 upward. With three items
    // the data is 100, 101 and 102, so `SelectData(102)` picks index 2.
    MComboBox* AddCombo(int items, const CRect& rect = {20, 20, 220, 56},
                        const char16_t* cls = u"MComboBox") {
        auto* combo = Make<MComboBox>(cls, 73, rect);
        for (int i = 0; i < items; ++i) {
            combo->AddItem(u"Item " + base::ToUtf16(std::to_string(i + 1)), 100 + i);
        }
        return combo;
    }
    /// A click at a screen point, wherever it lands.
    void ClickScreen(POINT p) { Click(p.x - kLeft, p.y - kTop); }
    // Gives an all-zero rect when no pop-up exists, so a closed combo fails the comparison rather
    // than dereferencing null.
    RECT PopupRect(MComboBox* combo) {
        RECT rect{};
        if (combo->GetPopup()) {
            combo->GetPopup()->GetWindowRect(&rect);
        }
        return rect;
    }
    /// The screen point in the middle of a row of the open list.
    POINT Row(MComboBox* combo, int row) {
        // Rows count from the list's top edge, not from the first item, so after scrolling a row
        // is a visible slot. With top index 7, row 4 is item 11.
        CComboBoxList* list = combo->GetPopup()->GetList();
        POINT p{list->GetRect().left + 30, list->GetRect().top + row * CComboBoxList::kItemHeight + 12};
        // The list's rect is in the pop-up's client coordinates; converting through the pop-up
        // window gives the screen point that `ClickScreen` expects.
        ClientToScreen(combo->GetPopup()->GetSafeHwnd(), &p);
        return p;
    }
    // Only Space and Enter carry a character with their key code; every other key is tapped with
    // character 0. One pump follows the whole sequence, so the keys are handled in order.
    void Keys(std::initializer_list<uint32_t> codes) {
        for (uint32_t code : codes) {
            Screen().Tap(code, code == kSpace ? U' ' : code == kEnter ? U'\r' : 0);
        }
        Pump();
    }
};

TEST_F(ComboTest, ThePopupShowsUpToFiveRowsBelowTheField) {
    constexpr int kRow = CComboBoxList::kItemHeight;
    struct Case {
        int items;
        int height; // the rows shown and 12 pixels of frame
    } cases[] = {{3, 3 * kRow + 12}, {8, 5 * kRow + 12}, {1, kRow + 12}};
    for (const Case& c : cases) {
        MComboBox* combo = AddCombo(c.items);
        // The point (100, 38) lies inside the field rect {20, 20, 220, 56}, so the click opens the
        // pop-up.
        Click(100, 38);
        ASSERT_TRUE(combo->IsOpen()) << c.items;
        // From the field's left + 12 to its right - 12, from 8 above its bottom edge.
        EXPECT_EQ(PopupRect(combo), (RECT{kLeft + 32, kTop + 48, kLeft + 208, kTop + 48 + c.height}))
            << c.items;
        combo->ClosePopup();
        Pump();
        EXPECT_FALSE(combo->IsOpen());
        // Removes the combo so the next case's combo, which also has id 73, is the only one on the
        // dialog.
        Pm().RemoveControl(combo);
    }
}

TEST_F(ComboTest, NearTheBottomItOpensUpwardsAndStaysInTheWorkArea) {
    // The second rect is the work area, only 300 pixels tall, while the screen stays 1920 by 1080.
    Screen().SetScreen({0, 0, 1920, 1080}, {0, 0, 1920, 300});
    MComboBox* combo = AddCombo(8, {20, 150, 220, 186});
    Click(100, 160);
    // Five rows and the frame; below would end past the work area, above it ends 7 pixels into
    // the field.
    const int height = 5 * CComboBoxList::kItemHeight + 12;
    EXPECT_EQ(PopupRect(combo), (RECT{kLeft + 32, kTop + 150 + 7 - height, kLeft + 208, kTop + 150 + 7}));
    combo->ClosePopup();
    Pump();

    // Room neither below nor above: kept inside the work area.
    Screen().SetScreen({0, 0, 1920, 1080}, {0, 200, 1920, 400});
    // The work area now runs from 200 to 400, above the combo's own position, so the pop-up has to
    // be shifted into it.
    Click(100, 160);
    const RECT rect = PopupRect(combo);
    EXPECT_GE(rect.top, 200);
    EXPECT_LE(rect.bottom, 400);
    // Only the position moves; the pop-up keeps its five rows and frame.
    EXPECT_EQ(rect.bottom - rect.top, height);
}

TEST_F(ComboTest, TheTwelfthItemIsReachableByWheelAndByKeys) {
    MComboBox* combo = AddCombo(12);
    Click(100, 38);
    CComboBoxList* list = combo->GetPopup()->GetList();
    ASSERT_NE(list, nullptr);
    // Twelve items exceed the five visible rows, so the vertical bar shows.
    EXPECT_TRUE(list->GetScrollVertical()->IsVisible());
    EXPECT_EQ(list->GetTopIndex(), 0);
    const POINT middle = Row(combo, 2);
    // Twenty notches scroll more than needed; the top index stops at 7, which is 12 items minus 5
    // rows.
    for (int i = 0; i < 20; ++i) {
        Wheel(middle.x - kLeft, middle.y - kTop, -120);
    }
    EXPECT_EQ(list->GetTopIndex(), 7);
    // Row 4 with top index 7 is item 11, the twelfth item.
    ClickScreen(Row(combo, 4));
    Pump();
    EXPECT_EQ(combo->GetCurSel(), 11);
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{73, NM_CLICKED, 11, 0}}));
    EXPECT_FALSE(combo->IsOpen());

    // Reopened, the list shows the selected item; the keys walk it back to the first.
    Click(100, 38);
    list = combo->GetPopup()->GetList();
    // On reopening, the selected item 11 becomes the hot item and stays in view with top index 7.
    EXPECT_EQ(list->GetHotItem(), 11);
    EXPECT_EQ(list->GetTopIndex(), 7);
    // Eleven Up presses walk the hot item from 11 to 0, scrolling the list back to the top.
    for (int i = 0; i < 11; ++i) {
        Keys({kUp});
    }
    EXPECT_EQ(list->GetTopIndex(), 0);
    Keys({kEnd});
    EXPECT_EQ(list->GetHotItem(), 11);
    // End has made item 11 hot, so Up moves to 10 and Enter picks it.
    Keys({kUp, kEnter});
    EXPECT_EQ(combo->GetCurSel(), 10);
    EXPECT_EQ(m_recorder.notes.back(), (Notification{73, NM_CLICKED, 10, 0}));
}

TEST_F(ComboTest, PicksNotifyEvenWhenRepeatedButSetCurSelIsSilent) {
    MComboBox* combo = AddCombo(3);
    EXPECT_TRUE(combo->SetCurSel(1));
    EXPECT_EQ(combo->GetTitle(), u"Item 2");
    // Index 3 is past the three items, so it is refused.
    EXPECT_FALSE(combo->SetCurSel(3));
    EXPECT_TRUE(combo->SelectData(102));
    // Data 7 matches no item, so the selection stays at index 2 from `SelectData(102)`.
    EXPECT_FALSE(combo->SelectData(7));
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_TRUE(m_recorder.notes.empty());
    for (int i = 0; i < 2; ++i) {
        Click(100, 38);
        // With no scroll, row 2 is item 2, which is already selected. The pick still notifies,
        // once for each round.
        ClickScreen(Row(combo, 2));
        Pump();
    }
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{73, NM_CLICKED, 2, 0}, {73, NM_CLICKED, 2, 0}}));
    // Index -1 clears the selection; the title becomes empty and the data reads 0.
    EXPECT_TRUE(combo->SetCurSel(-1));
    EXPECT_EQ(combo->GetTitle(), u"");
    EXPECT_EQ(combo->GetCurData(), 0);
}

TEST_F(ComboTest, DeletingKeepsAValidSelection) {
    MComboBox* combo = AddCombo(4);
    combo->SetCurSel(3);
    EXPECT_TRUE(combo->DeleteItem(3)); // the last, selected: the new last is selected
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->GetTitle(), u"Item 3");
    EXPECT_TRUE(combo->DeleteItem(0)); // before the selection: it stays on its item
    // Deleting item 0 moves the selection from index 2 to index 1, keeping data 102 ("Item 3").
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetCurData(), 102);
    // Only two items remain, so index 5 is refused.
    EXPECT_FALSE(combo->DeleteItem(5));
    // Inserting before the selection keeps data 102 selected.
    EXPECT_EQ(combo->InsertItem(0, u"First", 1), 2);
    EXPECT_EQ(combo->GetCurData(), 102);
    // Position 9 is past the end, so -1 comes back and nothing is added.
    EXPECT_EQ(combo->InsertItem(9, u"Nowhere"), -1);
    // Deletes the selected item, or item 0 when nothing is selected, until the combo is empty.
    while (combo->GetItemCount() > 0) {
        combo->DeleteItem(combo->GetCurSel() >= 0 ? combo->GetCurSel() : 0);
    }
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetTitle(), u"");
    // On an empty combo, an out-of-range index gives empty text and data 0.
    EXPECT_EQ(combo->GetItemText(0), u"");
    EXPECT_EQ(combo->GetItemData(-1), 0);
}

TEST_F(ComboTest, AClickOutsideOrOnTheFieldClosesWithoutAChange) {
    MComboBox* combo = AddCombo(3);
    // A picture with id 50 below the combo, used to check that the closing click reaches no other
    // control.
    TestPicture* other = Add(50, {20, 200, 120, 240});
    Click(100, 38);
    ASSERT_TRUE(combo->IsOpen());
    Click(60, 220); // taken by the pop-up's grab: the other control sees nothing
    EXPECT_FALSE(combo->IsOpen());
    // `rfind` at position 0 is a prefix test, so no recorded event may begin with "down".
    EXPECT_TRUE(std::none_of(other->events.begin(), other->events.end(),
                             [](const std::string& e) { return e.rfind("down", 0) == 0; }));

    Click(100, 38);
    ASSERT_TRUE(combo->IsOpen());
    Click(100, 38); // on the field: closes, does not open again
    EXPECT_FALSE(combo->IsOpen());
    // A third click opens the combo again, so clicks on the field toggle it.
    Click(100, 38);
    EXPECT_TRUE(combo->IsOpen());
    Keys({kEscape});
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_TRUE(m_recorder.notes.empty());
    // None of the closings picked anything, so nothing was notified and the selection is still -1.
    EXPECT_EQ(combo->GetCurSel(), -1);
}

TEST_F(ComboTest, AFocusedComboOpensWithSpaceEnterOrAltDown) {
    MComboBox* combo = AddCombo(3);
    // The combo needs the focus for Space, Enter and the arrow keys to reach it.
    Pm().SetFocusControl(combo);
    for (auto open : {std::vector<uint32_t>{kSpace}, {kEnter}}) {
        Keys({open[0]});
        ASSERT_TRUE(combo->IsOpen());
        Keys({kEscape});
        EXPECT_FALSE(combo->IsOpen());
    }
    // Alt is held across the Down tap and released before the pump, so all three events are queued
    // and then handled together.
    Screen().Key(kAlt, true);
    Screen().Tap(kDown);
    Screen().Key(kAlt, false);
    Pump();
    ASSERT_TRUE(combo->IsOpen());
    // With nothing selected, two Down presses and Enter pick index 1.
    Keys({kDown, kDown, kEnter});
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{73, NM_CLICKED, 1, 0}}));
    // Closed, the arrows step the selection.
    Keys({kDown});
    EXPECT_EQ(combo->GetCurSel(), 2);
}

TEST_F(ComboTest, TheInspectorShowsItemsSelectionAndOpenState) {
    // Built with class name "MComboBox2", whose pop-up list reports "CComboBoxList2".
    MComboBox* combo = AddCombo(2, {20, 20, 220, 56}, u"MComboBox2");
    EXPECT_TRUE(combo->IsClass(u"MComboBox2"));
    combo->SetCurSel(1);
    Click(100, 38);
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_TRUE(combo->GetPopup()->GetList()->IsClass(u"CComboBoxList2"));
    ControlProperties properties;
    combo->InspectControl(properties);
    // The inspector gives the item labels as a JSON array, the selected index as text and the open
    // state as "true" or "false".
    EXPECT_EQ(*properties.Find("items"), R"(["Item 1", "Item 2"])");
    EXPECT_EQ(*properties.Find("selected"), "1");
    EXPECT_EQ(*properties.Find("open"), "true");
    // The pop-up has its own paint manager, so its list appears in that window's JSON rather than
    // in the dialog's.
    const std::string popup = ControlInspector::WindowJson(combo->GetPopup()->GetPaintManager());
    EXPECT_NE(popup.find(R"("class": "CComboBoxList2")"), std::string::npos) << popup;
}

TEST_F(ComboTest, AColourComboReportsThePickedColour) {
    // Built directly with id 74, not through `AddCombo`, so its notifications carry 74.
    auto* combo = static_cast<CColorCombo*>(
        Pm().AddControl(std::make_unique<CColorCombo>(&m_recorder, 74, CRect{20, 20, 220, 56}, 1, 1)));
    combo->AddColor(0xFFFF0000, u"Red");
    combo->AddColor(0xFF00FF00, u"Green");
    EXPECT_TRUE(combo->SetColor(0xFF00FF00));
    EXPECT_EQ(combo->GetColor(), 0xFF00FF00u);
    // Blue is not among the added colours, so it is refused and green stays selected.
    EXPECT_FALSE(combo->SetColor(0xFF0000FF));
    Click(100, 38);
    // Row 0 is the first added colour, red.
    ClickScreen(Row(combo, 0));
    Pump();
    EXPECT_EQ(combo->GetColor(), 0xFFFF0000u);
    // One pick sends two notifications: `NM_CLICKED` with the index, then `NM_COLORPICKED` with
    // the colour in `lParam`.
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{74, NM_CLICKED, 0, 0},
                                                           {74, NM_COLORPICKED, 0, LPARAM(0xFFFF0000u)}}));
}

} // namespace
} // namespace tessel::test
