// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Utf.h"
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MListBox.h"
#include "toolkit/controls/MScroll.h"
#include "toolkit/core/ControlInspector.h"

namespace tessel::test {
namespace {

// evdev codes
constexpr uint32_t kA = 30, kDown = 108, kEnd = 107, kF2 = 60;

// Every list is created with id 60 at {20, 20, 220, 170}, so the expected notifications all carry
// 60 and a row index comes from (y - 20) / 30.
class ListBoxTest : public ControlsTest {
protected:
    /// A list of `count` rows of 30 pixels, 150 high (five rows), at (20, 20).
    MListBox* AddList(int count) {
        auto* list = Make<MListBox>(u"MListBox", 60, {20, 20, 220, 170});
        for (int i = 0; i < count; ++i) {
            // Row i holds item data 10 * i, so row 2 holds 20; the insertion test reads that 20
            // back after the row has moved.
            list->AddString(u"Row " + base::ToUtf16(std::to_string(i)), 10 * i);
        }
        return list;
    }
    // The two press and release pairs come with no clock step between them, so the second counts
    // as a double click; the closing advance keeps the next press from pairing with them.
    void DoubleClick(int x, int y) {
        Press(x, y);
        Release(x, y);
        Press(x, y);
        Release(x, y);
        Screen().AdvanceClock(1000);
    }
};

TEST_F(ListBoxTest, PressesRightPressesAndDoubleClicksNotifyWithTheRow) {
    MListBox* list = AddList(3);
    // y 80 is 60 below the list's top, which with 30-pixel rows is the start of row 2.
    Click(60, 80); // row 2
    EXPECT_EQ(list->GetCurSel(), 2);
    // y 40 is 20 into the list, so the right press is on row 0; it yields NM_RCLICK for row 0 with
    // no NM_PRESSED, and the selection stays on row 2.
    Screen().MoveMouse(kLeft + 60, kTop + 40);
    Screen().PressButton(HeadlessBackend::Button::Right);
    Screen().ReleaseButton(HeadlessBackend::Button::Right);
    Pump();
    // y 50 is 30 into the list, row 1; the double click yields one NM_PRESSED and one NM_DBLCLICK,
    // not two presses.
    DoubleClick(60, 50);
    // y 160 is 140 into the list, past the three rows that end at 90, so the selection stays on 1
    // and no notification is added.
    Click(60, 160); // below the rows: nothing
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(
        m_recorder.notes,
        (std::vector<Notification>{
            {60, NM_PRESSED, 2, 0}, {60, NM_RCLICK, 0, 0}, {60, NM_PRESSED, 1, 0}, {60, NM_DBLCLICK, 1, 0}}));
    EXPECT_EQ(list->GetEdit(), nullptr); // inline editing is off
}

TEST_F(ListBoxTest, ADoubleClickEditsTheRowInPlace) {
    MListBox* list = AddList(3);
    list->EnableEdit(1);
    // The second control sits under the list at y 200 to 240; clicking it at y 220 ends the edit.
    Add(50, {20, 200, 120, 240});
    DoubleClick(60, 50);
    ASSERT_NE(list->GetEdit(), nullptr);
    EXPECT_EQ(list->GetEditItem(), 1);
    EXPECT_TRUE(list->GetEdit()->IsEditing());
    EXPECT_EQ(list->GetEdit()->GetEditText(), u"Row 1");
    // The edit starts with its caret after the text, so the typed letter is appended and the row
    // becomes "Row 1a".
    Screen().Tap(kA, u'a');
    Pump();
    Click(60, 220);
    EXPECT_EQ(list->GetEditItem(), -1);
    EXPECT_EQ(list->GetText(1), u"Row 1a");
    EXPECT_EQ(m_recorder.notes.back(), (Notification{60, NM_EDITEND, 1, 0}));
    // Nothing of the field's own notifications reaches the owner.
    for (const Notification& n : m_recorder.notes) {
        EXPECT_EQ(n.id, 60u);
    }

    // F2 edits the selected row of a focused list.
    Pm().SetFocusControl(list);
    Screen().Tap(kF2);
    Pump();
    EXPECT_EQ(list->GetEditItem(), 1);
}

TEST_F(ListBoxTest, RowsThatDoNotFitScrollByWheelAndKeys) {
    // 20 rows of 30 pixels (600) do not fit in 150, so the bar shows; with five rows visible the
    // top index stops at 20 - 5 = 15 however far the wheel turns.
    MListBox* list = AddList(20);
    EXPECT_TRUE(list->GetScrollVertical()->IsVisible());
    for (int i = 0; i < 40; ++i) {
        Wheel(60, 80, -120);
    }
    EXPECT_EQ(list->GetTopIndex(), 15);
    // y 160 is 140 into the list, the fifth visible row, so from top 15 that is row 19.
    Click(60, 160); // the last row now
    EXPECT_EQ(list->GetCurSel(), 19);

    for (int i = 0; i < 40; ++i) {
        Wheel(60, 80, 120);
    }
    EXPECT_EQ(list->GetTopIndex(), 0);
    Pm().SetFocusControl(list);
    Screen().Tap(kEnd);
    Pump();
    EXPECT_EQ(list->GetTopIndex(), 15);
    // Selecting row 0 scrolls it back into view, so the top index drops from 15 to 0.
    list->SetCurSel(0);
    EXPECT_EQ(list->GetTopIndex(), 0);
    Screen().Tap(kDown);
    Pump();
    EXPECT_EQ(list->GetCurSel(), 1);
    // Moving the selection by key reports NM_PRESSED, as a click on the row does.
    EXPECT_EQ(m_recorder.notes.back(), (Notification{60, NM_PRESSED, 1, 0}));
}

TEST_F(ListBoxTest, DeletingAndInsertingKeepTheSelectionOnItsRow) {
    MListBox* list = AddList(4);
    list->SetCurSel(3);
    // Deleting the selected last row moves the selection to row 2, the new last row.
    EXPECT_TRUE(list->DeleteString(3));
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(list->InsertString(0, u"First", 5), 0);
    // Inserting before the selected row moves the selection with it to index 3, where row 2's data
    // 20 now sits.
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(list->GetItemData(3), 20);
    // Index 9 is past the four rows, so nothing is inserted; a delete at -1 and a selection of 4
    // fail too.
    EXPECT_EQ(list->InsertString(9, u"Nowhere"), -1);
    EXPECT_FALSE(list->DeleteString(-1));
    EXPECT_FALSE(list->SetCurSel(4));
    ControlProperties properties;
    list->InspectControl(properties);
    EXPECT_EQ(*properties.Find("items"), R"(["First", "Row 0", "Row 1", "Row 2"])");
    EXPECT_EQ(*properties.Find("selected"), "3");
    list->ResetContent();
    EXPECT_EQ(list->GetCurSel(), -1);
    // After ResetContent, reading a row that no longer exists gives empty text.
    EXPECT_EQ(list->GetText(0), u"");
}

} // namespace
} // namespace tessel::test
