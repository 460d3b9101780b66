// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/core/MImageList.h"
#include "toolkit/keyboard/CRecordList.h"
#include "toolkit/keyboard/MacroListBox.h"

namespace tessel::test {
namespace {

// Colour of the selected step's fill; a pixel of this colour shows where step 1 is drawn.
constexpr Argb kMarked = 0xFFFF3300;
// One solid colour per icon image, indexed by icon number, so a sampled pixel shows which icon was
// drawn.
constexpr Argb kIcons[] = {0xFF101080, 0xFF108010, 0xFF801010, 0xFF808010};

// Lists here are children of a page with id 42 that reports to m_recorder; every list gets id 130,
// which is why the notes carry 130.
class ListTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // If the page cannot be created, the ASSERT ends SetUp, and gtest then skips the test body
        // rather than dereferencing a null page.
        m_page = static_cast<MPanel*>(
            Pm().CreateControl(u"MTabLayout", &m_recorder, 42, {0, 0, 400, 300}, nullptr, 1, 1));
        ASSERT_NE(m_page, nullptr);
    }
    /// The lists are made by a page's factory; they report through the page.
    template <typename List>
    List* AddList(const char16_t* className, const CRect& rect) {
        return static_cast<List*>(m_page->CreateControl(className, 130, rect));
    }
    // Items are "Macro A", "Macro B", ... with item data 100 + i, so "Macro B" holds 101; each
    // item is 70 pixels high.
    MacroListBox* AddMacros(int count, const CRect& rect = {10, 10, 210, 210}) {
        auto* list = AddList<MacroListBox>(u"MacroListBox", rect);
        for (int i = 0; i < count; ++i) {
            list->AddString(u"Macro " + std::u16string(1, char16_t(u'A' + i)), i, 100 + i);
        }
        return list;
    }
    // Step types cycle through 2, 3, 4, 5 with code 65 and delay 10 * i; each step is 60 pixels
    // high, so n steps are 60 * n tall.
    CRecordList* AddSteps(int count, const CRect& rect = {10, 10, 250, 310}) {
        auto* list = AddList<CRecordList>(u"CRecordList", rect);
        for (int i = 0; i < count; ++i) {
            list->AddString(u"A", 2 + i % 4, 65, 10 * i);
        }
        return list;
    }
    // Same pairing as a double click: no clock step between the pairs, then one second so a later
    // press starts afresh.
    void DoubleClick(int x, int y) {
        Press(x, y);
        Release(x, y);
        Press(x, y);
        Release(x, y);
        Screen().AdvanceClock(1000);
    }
    // The move comes first so the right press lands on the point; the clock advance keeps a
    // following press from pairing with earlier ones.
    void RightClick(int x, int y) {
        MoveTo(x, y);
        Screen().PressButton(HeadlessBackend::Button::Right);
        Screen().ReleaseButton(HeadlessBackend::Button::Right);
        Pump();
        Screen().AdvanceClock(1000);
    }

    MPanel* m_page = nullptr;
};

TEST_F(ListTest, TheScrollBarShowsWhenTheItemsAreTallerThanTheList) {
    // Two 70-pixel items are 140, below the list's height of 200, so no bar.
    MacroListBox* macros = AddMacros(2); // 140 in 200
    EXPECT_FALSE(macros->GetScrollVertical()->IsVisible());
    macros->AddString(u"third", 0, 3); // 210 in 200
    EXPECT_TRUE(macros->GetScrollVertical()->IsVisible());
    // The range is the full content height of 210, and the bar is a 5-pixel strip at the right
    // edge of the list's rect, x 205 to 210.
    EXPECT_EQ(macros->GetScrollVertical()->GetScrollMaxRange(), 210);
    EXPECT_EQ(macros->GetScrollVertical()->GetRect(), (RECT{205, 10, 210, 210}));
    macros->DeleteItem(0);
    // Deleting one item brings the content back to 140, so the bar hides again.
    EXPECT_FALSE(macros->GetScrollVertical()->IsVisible());
}

TEST_F(ListTest, AWheelNotchBringsTheNextStepToTheTop) {
    CRecordList* steps = AddSteps(20); // 1200 in 300: a notch of 100 is 75 pixels
    steps->SetCurSel(1);
    Wheel(100, 100, -120);
    EXPECT_EQ(steps->GetScrollVertical()->GetScrollCurrentPos(), 100);
    // Step 1 (60 to 120) now starts 15 pixels above the top; step 0 is gone.
    EXPECT_EQ(PixelAt(100, 11), kMarked);
    // Step 1 ends at 120 - 75 = 45 below the list's top at 10, that is y 55, so y 54 is still
    // marked and y 56 is not.
    EXPECT_EQ(PixelAt(100, 54), kMarked);
    EXPECT_NE(PixelAt(100, 56), kMarked);
    // y 11 is inside the partly scrolled-off step 1, so the press reports row 1 from the scrolled
    // content, not row 0.
    Press(100, 11);
    Release(100, 11);
    EXPECT_EQ(m_recorder.notes.front(), (Notification{130, NM_PRESSED, 1, 0}));

    // Up at the top and down at the bottom stay in range; a list that fits takes no wheel.
    for (int i = 0; i < 20; ++i) {
        // Twenty downward calls would pass the end; the position stops at the maximum of 1200.
        steps->OnScroll(1, 1, {100, 100});
    }
    EXPECT_EQ(steps->GetScrollVertical()->GetScrollCurrentPos(), 1200);
    CRecordList* few = AddSteps(2, {260, 10, 390, 290});
    // Two steps are 120 tall in a 280-high list, so OnScroll returns false and leaves the wheel to
    // others.
    EXPECT_FALSE(few->OnScroll(1, 1, {300, 100}));
}

TEST_F(ListTest, MacroListNotifiesInOrder) {
    WriteImage("more.png", 60, 20, 0xFF808080); // 3 frames of 20 x 20
    MacroListBox* macros = AddMacros(2, {10, 10, 210, 290});
    ASSERT_TRUE(macros->SetImage(u"more.png", 3));
    // Item 1 spans y 80 to 150; its 20 x 20 button sits near the right edge, so the click at (185,
    // 125) falls on it.
    EXPECT_EQ(macros->GetButtonRect(1), (RECT{175, 118, 195, 138}));

    Click(50, 30);         // item 0, away from its button
    // A click on an item's button reports NM_SELECTED with row 1 and 1 in the last field, rather
    // than NM_PRESSED.
    Click(185, 125);       // item 1's button
    // y 250 is below item 1, which ends at 150; only the double click is reported, with WPARAM(-1)
    // for no item.
    DoubleClick(100, 250); // below the last item
    RightClick(100, 30);   // item 0
    EXPECT_EQ(macros->GetCurSel(), 0);
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{130, NM_PRESSED, 0, 0},
                                                           {130, NM_SELECTED, 1, 1},
                                                           {130, NM_DBLCLICK, WPARAM(-1), 0},
                                                           {130, NM_RCLICK, 0, 0}}));
}

TEST_F(ListTest, RecordListNotifiesInOrder) {
    CRecordList* steps = AddSteps(3);
    // y 80 is 70 into the list, step 1 (60 to 120); the expected notes show each release giving
    // NM_CLICKED and the second press giving NM_DBLCLICK in place of NM_PRESSED.
    DoubleClick(100, 80); // step 1
    // y 250 is 240 into the list, past the three steps that end at 180, so press and click report
    // WPARAM(-1).
    Click(100, 250);      // below the last step
    // y 140 is 130 into the list, step 2 (120 to 180), which the right click also selects.
    RightClick(100, 140); // step 2
    EXPECT_EQ(steps->GetCurSel(), 2);
    const WPARAM none = WPARAM(-1);
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{130, NM_PRESSED, 1, 0},
                                                           {130, NM_CLICKED, 1, 0},
                                                           {130, NM_DBLCLICK, 1, 0},
                                                           {130, NM_CLICKED, 1, 0},
                                                           {130, NM_PRESSED, none, 0},
                                                           {130, NM_CLICKED, none, 0},
                                                           {130, NM_RCLICK, 2, 0}}));
}

TEST_F(ListTest, ThePressedButtonShowsWhileItIsHeld) {
    // Each 20-pixel frame has its own colour: frame 0 for normal, frame 1 for highlighted, frame 2
    // for pressed.
    WriteImage("more.png", 60, 20, [](int x, int) {
        return x < 20 ? 0xFF400000u : x < 40 ? 0xFF004000u : 0xFF000040u;
    });
    MacroListBox* macros = AddMacros(1);
    ASSERT_TRUE(macros->SetImage(u"more.png", 3));
    const CRect button = macros->GetButtonRect(0);
    EXPECT_EQ(PixelAt(button.left + 5, button.top + 5), 0xFF400000); // normal
    Press(button.left + 5, button.top + 5);
    // The pressed frame wins even though the button is also under the mouse and its item is
    // selected.
    EXPECT_EQ(PixelAt(button.left + 5, button.top + 5), 0xFF000040); // pressed, though hovered and selected
    Release(button.left + 5, button.top + 5);
    EXPECT_EQ(PixelAt(button.left + 5, button.top + 5), 0xFF004000); // highlighted
}

// One row: the step type passed to AddString and the icon index expected for it.
struct IconCase {
    const char* name;
    int type;
    int icon;
};

class StepIcons : public ListTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(StepIcons, EachKindOfStepHasItsIcon) {
    MImageList icons;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "icon" + std::to_string(i) + ".png";
        WriteImage(name, 20, 10, kIcons[i]); // two frames of 10 x 10
        // Icon i is added with index i and two frames per image, so a step whose icon is i is
        // drawn in kIcons[i].
        icons.AddImage(path / "images" / name, i, 2);
    }
    CRecordList* steps = AddSteps(0);
    steps->SetImageList(&icons);
    steps->AddString(u"A", GetParam().type, 65, 0);
    // Centred in the 60 x 60 icon column of the first step.
    EXPECT_EQ(PixelAt(10 + 30, 10 + 30), kIcons[GetParam().icon]);
    EXPECT_EQ(CRecordList::IconForType(GetParam().type), GetParam().icon);
}

// Types 2 to 5 map to icons 0 to 3; the unknown type 9 falls to icon 1; each case name becomes the
// test name.
INSTANTIATE_TEST_SUITE_P(Cases, StepIcons,
                         ::testing::Values(IconCase{"keyDown", 2, 0}, IconCase{"keyUp", 3, 1},
                                           IconCase{"mouseDown", 4, 2}, IconCase{"mouseUp", 5, 3},
                                           IconCase{"unknown", 9, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ListTest, DeletingKeepsTheSelectionAndTheRangeValid) {
    // Ten 60-pixel steps make 600 against a 300-high list; the position is then set to 600, the
    // end of the range.
    CRecordList* steps = AddSteps(10); // 600 in 300
    steps->SetCurSel(7);
    steps->GetScrollVertical()->SetScrollCurrentPos(600);
    // Deleting step 2, above the selected step 7, moves the selection to 6; the range shrinks by
    // 60 to 540 and the position is pulled down to it.
    steps->DeleteItem(2);
    EXPECT_EQ(steps->GetCurSel(), 6); // still the same step
    EXPECT_EQ(steps->GetScrollVertical()->GetScrollMaxRange(), 540);
    EXPECT_EQ(steps->GetScrollVertical()->GetScrollCurrentPos(), 540);
    // Deleting the selected step itself leaves nothing selected.
    steps->DeleteItem(6);
    EXPECT_EQ(steps->GetCurSel(), -1);
    // At five steps the content is 300, exactly the list's height, so the bar hides and the
    // position goes back to 0.
    while (steps->GetItemCount() > 5) {
        steps->DeleteItem(0);
    }
    EXPECT_FALSE(steps->GetScrollVertical()->IsVisible());
    EXPECT_EQ(steps->GetScrollVertical()->GetScrollCurrentPos(), 0);
    // y 100 is 90 into the list; with the offset back at 0 that is step 1 (60 to 120).
    MoveTo(100, 100); // the view after all that hits the right step
    EXPECT_EQ(steps->GetHoverItem(), 1);
    steps->DeleteAllItems();
    EXPECT_EQ(steps->GetScrollVertical()->GetScrollMaxRange(), 0);
    EXPECT_EQ(steps->GetCurSel(), -1);
    MoveTo(100, 120);
    EXPECT_EQ(steps->GetHoverItem(), -1);

    MacroListBox* macros = AddMacros(3, {260, 10, 390, 210});
    macros->SetCurSel(2);
    // Unlike the step list, deleting an item above the selected one clears the macro list's
    // selection to -1; index 5 is past the two items left and is refused.
    EXPECT_TRUE(macros->DeleteItem(1));
    EXPECT_FALSE(macros->DeleteItem(5));
    EXPECT_EQ(macros->GetCurSel(), -1);
    EXPECT_EQ(macros->GetItemCount(), 2);
}

struct InsertCase {
    const char* name;
    // count steps are added first, then one is inserted at index; result is the expected return
    // value.
    int count, index;
    int result;
    int position; // where the new step lands; -1 when nothing is inserted
};

class StepInsert : public ListTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(StepInsert, InsertsOrRefuses) {
    const InsertCase& c = GetParam();
    CRecordList* steps = AddSteps(c.count);
    // The inserted step has type 3, code 66 and delay 5.
    EXPECT_EQ(steps->InsertString(c.index, u"new", 3, 66, 5), c.result);
    EXPECT_EQ(steps->GetItemCount(), c.count + (c.position >= 0 ? 1 : 0));
    if (c.position >= 0) {
        EXPECT_EQ(steps->GetRecordItems()[c.position]->text, u"new");
    }
}

// -1 and an index equal to the count append and 0 prepends; past the count or below -1 is refused
// with -1; an empty list takes index 5 and puts the step at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepInsert,
    ::testing::Values(InsertCase{"minusOneAppends", 3, -1, 3, 3}, InsertCase{"intoAnEmptyList", 0, 5, 0, 0},
                      InsertCase{"atTheCountAppends", 3, 3, 3, 3}, InsertCase{"beforeTheFirst", 3, 0, 3, 0},
                      InsertCase{"pastTheCount", 3, 4, -1, -1}, InsertCase{"belowMinusOne", 3, -2, -1, -1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ListTest, ItemOperationsRefuseBadIndexes) {
    MacroListBox* macros = AddMacros(2);
    // "Shared" has data 101, the same as "Macro B" at index 1.
    macros->AddString(u"Shared", 0, 101); // the same data as "Macro B"
    macros->SetLinkCount(101, 4);
    // ResetLinkCount clears the 4 set before, so only the later 7 remains.
    macros->ResetLinkCount();
    macros->SetLinkCount(101, 7);
    EXPECT_EQ(macros->GetLinkCount(0), 0);
    EXPECT_EQ(macros->GetLinkCount(1), 7); // only the first item with the data
    EXPECT_EQ(macros->GetLinkCount(2), 0);
    EXPECT_EQ(macros->FindItemData(101), 1);
    // With three items, the macro list refuses index 3, though the step list appends at the count;
    // -1 appends at 3.
    EXPECT_EQ(macros->InsertString(3, u"x", 0, 0), -1); // past the last item
    EXPECT_EQ(macros->InsertString(-1, u"last", 0, 9), 3);
    // Reads past the items or at -1 return empty text and data 0.
    EXPECT_EQ(macros->GetItemText(7), u"");
    EXPECT_EQ(macros->GetItemData(-1), 0);
    EXPECT_EQ(macros->FindString(u"Shared"), 2);
    // SetCurData selects the item whose data is 9, the appended "last", and returns its index 3.
    EXPECT_EQ(macros->SetCurData(9), 3);
    // Index 4 is past the four items, so the call fails and the selection stays at 3.
    EXPECT_FALSE(macros->SetCurSel(4));
    EXPECT_EQ(macros->GetCurSel(), 3);
    // A height of 0 is not applied; the items stay 70 high.
    macros->SetItemHeight(0);
    EXPECT_EQ(macros->GetItemHeight(), 70);

    CRecordList* steps = AddSteps(0);
    // With no steps the delay update fails and there is no record at index 0 to read.
    EXPECT_FALSE(steps->UpdateDelayTime(50));
    std::u16string text;
    int type = 0, code = 0, delay = 0;
    EXPECT_FALSE(steps->GetRecordInfo(0, text, type, code, delay));
    steps->AddString(u"A", 2, 65, 0);
    steps->AddString(u"B", 3, 66, 0);
    EXPECT_TRUE(steps->UpdateDelayTime(50));
    steps->SwapItem(0, 1);
    // With two steps index 2 does not exist, and index 0 still holds "B" afterwards, so the order
    // stays as the first swap left it.
    steps->SwapItem(0, 2);
    ASSERT_TRUE(steps->GetRecordInfo(0, text, type, code, delay));
    EXPECT_EQ(text, u"B");
    EXPECT_EQ(delay, 50);
}

} // namespace
} // namespace tessel::test
