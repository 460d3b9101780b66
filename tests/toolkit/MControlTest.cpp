// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/CoreTestSupport.h"
#include "tests/toolkit/DrawTestSupport.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/VirtualKeys.h"

namespace tessel::test {
namespace {

using MControlTest = CoreTest;

// The press lands inside the child's rect, but the child is disabled, so the parent gets the
// press, the focus and the notifications.
TEST_F(MControlTest, ClickOnADisabledChildGoesToItsParentWhichTakesTheFocus) {
    TestPicture* parent = Add(10, {20, 20, 220, 120});
    auto* child = static_cast<TestPicture*>(
        parent->AddControl(std::make_unique<TestPicture>(parent, 11, CRect{40, 40, 100, 100})));
    child->SetEnabled(0);
    Press(50, 50);
    Release(50, 50);
    // The child may record a move as the mouse arrives, but the press must not reach it.
    EXPECT_TRUE(child->events.empty() || child->events[0].rfind("move", 0) == 0);
    EXPECT_EQ(std::count(parent->events.begin(), parent->events.end(), "down 50,50"), 1);
    EXPECT_TRUE(parent->IsFocusControl());
    // Both notes come from the parent's id 10, a press and then a click.
    EXPECT_EQ(m_dialog.notes, (std::vector<TestDialog::Note>{{10, NM_PRESSED}, {10, NM_CLICKED}}));

    // The same press on the enabled child goes to the child, which takes the focus.
    child->SetEnabled(1);
    Screen().AdvanceClock(1000); // not a double click
    Press(50, 50);
    Release(50, 50);
    EXPECT_TRUE(child->IsFocusControl());
    EXPECT_TRUE(child->IsFocused());
    // The last note is the click from the child's id 11.
    EXPECT_EQ(m_dialog.notes.back(), (TestDialog::Note{11, NM_CLICKED}));
}

// Each row: where the button goes down, where the mouse is dragged, where it comes up, and what
// the child sees of the drag and the release.
struct DragCase {
    // One row: press, drag and release points, whether the child records the move to the drag
    // point, and whether it reports NM_CLICKED.
    const char* name;
    POINT press, drag, release;
    bool childSeesDrag;
    bool clicked;
};

class PressDragRelease : public CoreTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PressDragRelease, MovesFollowThePressedChild) {
    const DragCase& c = GetParam();
    TestPicture* parent = Add(10, {20, 20, 300, 200});
    auto* child = static_cast<TestPicture*>(
        parent->AddControl(std::make_unique<TestPicture>(parent, 11, CRect{40, 40, 100, 100})));
    Press(c.press.x, c.press.y);
    // Clearing here leaves only what the child records after the press.
    child->events.clear();
    MoveTo(c.drag.x, c.drag.y);
    const std::string dragMove = "move " + std::to_string(c.drag.x) + "," + std::to_string(c.drag.y);
    // The pressed child keeps getting moves even outside its rect of 40 to 100, as the drag to
    // (150, 150) shows.
    EXPECT_EQ(std::count(child->events.begin(), child->events.end(), dragMove), c.childSeesDrag ? 1 : 0);
    Release(c.release.x, c.release.y);
    // The count of NM_CLICKED notes from id 11 becomes a bool, so more than one would still read
    // as true.
    const bool clicked =
        std::count(m_dialog.notes.begin(), m_dialog.notes.end(), TestDialog::Note{11, NM_CLICKED});
    EXPECT_EQ(clicked, c.clicked);

    // Once released, a move outside leaves the child without hover.
    MoveTo(250, 150);
    EXPECT_EQ(parent->GetHotChild(), nullptr);
    EXPECT_FALSE(child->hover);
}

// A press on the child clicks if it comes up back on the child, wherever it was dragged; coming up
// at (390, 290) gives no click; a press outside the child gives the child neither the drag nor a
// click.
INSTANTIATE_TEST_SUITE_P(
    Table, PressDragRelease,
    ::testing::Values(DragCase{"InsideStaysInside", {50, 50}, {60, 60}, {60, 60}, true, true},
                      DragCase{"DragOutsideTheChild", {50, 50}, {150, 150}, {60, 60}, true, true},
                      DragCase{"DragOutOfTheWindow", {50, 50}, {390, 290}, {390, 290}, true, false},
                      DragCase{"PressOutsideTheChild", {150, 150}, {60, 60}, {60, 60}, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MControlTest, HiddenControlsAreSkippedButFoundById) {
    TestPicture* parent = Add(10, {20, 20, 300, 200});
    // Both run timers, so only the child's visibility explains why it gets no tick.
    parent->SetRunTimer(1);
    auto* hidden = static_cast<TestPicture*>(
        parent->AddControl(std::make_unique<TestPicture>(parent, 11, CRect{40, 40, 100, 100})));
    hidden->SetRunTimer(1);
    // The hidden child would take Return, so a Return refused by the parent shows that keys skip
    // hidden children.
    hidden->acceptsKey = VK_RETURN;
    hidden->SetVisible(0);

    // Lookup by id still finds the hidden child, though hit tests fail for it.
    EXPECT_EQ(m_dialog.GetControl(11), hidden);
    EXPECT_FALSE(hidden->PtInRect({50, 50}));

    Press(50, 50);
    Release(50, 50);
    EXPECT_TRUE(hidden->events.empty());
    EXPECT_EQ(std::count(parent->events.begin(), parent->events.end(), "down 50,50"), 1);

    parent->OnTimer();
    EXPECT_EQ(parent->timerTicks, 1);
    EXPECT_EQ(hidden->timerTicks, 0);

    EXPECT_FALSE(parent->OnKeyDown(VK_RETURN, 1, 0));
    EXPECT_TRUE(hidden->events.empty());

    const int drawsBefore = hidden->draws;
    // The whole dialog is invalidated and pumped, so a draw count that does not move means hidden
    // controls are not drawn.
    InvalidateRect(m_dialog.GetSafeHwnd(), nullptr, 0);
    Pump();
    EXPECT_EQ(hidden->draws, drawsBefore);
    auto shot = CaptureWindow(m_dialog.GetSafeHwnd());
    ASSERT_TRUE(shot);
    EXPECT_EQ(Unpremultiply(shot->PixelAt(50, 50)), TestPicture::kHover); // the hovered parent shows through
}

TEST_F(MControlTest, SetVisibleWithTheCurrentValueDoesNothing) {
    TestPicture* control = Add(10, {20, 20, 60, 60});
    Pump();
    // Showing an already visible control stores nothing and leaves no update region after the
    // earlier Pump.
    control->SetVisible(1);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(m_dialog.GetSafeHwnd(), &update));
    EXPECT_EQ(control->visibleStores, 0);

    control->SetVisible(0);
    EXPECT_EQ(control->visibleStores, 1);
    ASSERT_TRUE(GetUpdateRect(m_dialog.GetSafeHwnd(), &update));
    // Hiding invalidates exactly the control's own rect.
    EXPECT_EQ(update, (RECT{20, 20, 60, 60}));
    // Hiding again, with the second argument, still stores nothing.
    control->SetVisible(0, 1);
    EXPECT_EQ(control->visibleStores, 1);
}

TEST_F(MControlTest, ParentVisibilityWalksUpToTheDialog) {
    TestPicture* top = Add(10, {0, 0, 100, 100});
    auto* child = static_cast<TestPicture*>(
        top->AddControl(std::make_unique<TestPicture>(top, 11, CRect{0, 0, 10, 10})));
    top->SetVisible(0);
    // A control placed directly on the dialog counts its parent as visible even while hidden
    // itself.
    EXPECT_TRUE(top->IsParentVisible()); // directly on the dialog, hidden itself
    EXPECT_FALSE(child->IsParentVisible());
    top->SetVisible(1);
    EXPECT_TRUE(child->IsParentVisible());
    // With no parent at all the answer is false.
    TestPicture orphan(nullptr, 1, {0, 0, 1, 1});
    EXPECT_FALSE(orphan.IsParentVisible());
}

TEST_F(MControlTest, CursorNamesAndHotKeys) {
    TestPicture* control = Add(10, {0, 0, 100, 100});
    control->SetCursorEx(u"hand");
    EXPECT_EQ(control->GetCursor(), IDC_HAND);
    // After "Hand" and "pointer" the cursor still reads IDC_HAND.
    control->SetCursorEx(u"Hand");
    control->SetCursorEx(u"pointer");
    EXPECT_EQ(control->GetCursor(), IDC_HAND);
    MoveTo(50, 50);
    // Moving over the control shows its cursor on the screen.
    EXPECT_EQ(Screen().CursorShape(), IDC_HAND);

    control->SetHotKey('S', 17);
    // Naming MControl calls the base version, not TestPicture's override; the hot key fires only
    // with the third argument 17 given to SetHotKey, not with 0.
    EXPECT_TRUE(control->MControl::OnControlKeyDown('S', 1, 17));
    EXPECT_FALSE(control->MControl::OnControlKeyDown('S', 1, 0));
}

TEST_F(MControlTest, PositionItemsResolveAgainstASpan) {
    struct Case {
        M_POSITION_ITEM item;
        int expected;
    } cases[] = {
        {{0, 0, 10.7f}, 110}, {{0, 1, 10.0f}, 190},  {{1, 0, 5.0f}, 155}, {{1, 1, 5.0f}, 145},
        {{2, 0, 25.0f}, 125}, {{2, 0, 150.0f}, 200}, {{3, 0, 1.0f}, 0},
    };
    // Against 100 to 200, type 0 counts from the start (10.7 truncated gives 110) or, with 1, from
    // the end (190); type 1 counts from the middle 150 either way; type 2 is a percentage of the
    // 100 span, capped at 200 for 150 percent; type 3 gives 0.
    for (const Case& c : cases) {
        EXPECT_EQ(MControl::PositionItem2Value(c.item, 100, 200), c.expected)
            << c.item.type << " " << c.item.value;
    }
}

TEST_F(MControlTest, KeysGoDownToTheFocusedChild) {
    TestPicture* parent = Add(10, {20, 20, 300, 200});
    auto* a = static_cast<TestPicture*>(
        parent->AddControl(std::make_unique<TestPicture>(parent, 11, CRect{40, 40, 100, 100})));
    auto* b = static_cast<TestPicture*>(
        parent->AddControl(std::make_unique<TestPicture>(parent, 12, CRect{120, 40, 180, 100})));
    // (130, 50) is inside b's rect (120 to 180), so the click focuses b, not a.
    Press(130, 50);
    Release(130, 50);
    a->events.clear();
    b->events.clear();
    b->acceptsKey = 'A';
    EXPECT_TRUE(parent->OnKeyDown('A', 1, 0));
    EXPECT_TRUE(a->events.empty());
    // The parent hands 'A' to the focused b, which records it as "key 65,0"; a sees nothing.
    EXPECT_EQ(b->events, (std::vector<std::string>{"key 65,0"}));
}

TEST_F(MControlTest, TheWheelOverAChildThatDoesNotUseItReachesItsParent) {
    // A plain text field: it takes moves but has no use for the wheel.
    struct Field : MControl {
        using MControl::MControl;
        BOOL DrawControl(Graphics&, const CRect&) override { return 1; }
        BOOL OnControlMouseMove(UINT, CPoint) override { return 1; }
    };
    TestPicture* spin = Add(10, {10, 10, 110, 40});
    // The field covers (20, 20) to (90, 50) inside the spin, so the move to (30, 20) makes it the
    // hot child.
    auto* field = spin->AddControl(std::make_unique<Field>(spin, 11, CRect{10, 10, 80, 40}, 1, 1, 1));
    MoveTo(30, 20);
    ASSERT_EQ(spin->GetHotChild(), field);
    Screen().Wheel(120);
    Pump();
    // Because the field has no wheel handler, the spin records exactly one scroll.
    EXPECT_EQ(std::count_if(spin->events.begin(), spin->events.end(),
                            [](const std::string& e) { return e.rfind("scroll", 0) == 0; }),
              1);
}

TEST_F(MControlTest, AHiddenPageKeepsNoPicturesOfItselfAndDrawsAgainWhenShown) {
    TestPicture* page = Add(10, {0, 0, 200, 200});
    auto* child = static_cast<TestPicture*>(
        page->AddControl(std::make_unique<TestPicture>(page, 11, CRect{20, 20, 60, 60})));
    Pump();
    ASSERT_NE(page->GetMemDC(), nullptr);
    ASSERT_NE(child->GetMemDC(), nullptr);
    page->SetVisible(0);
    Pump();
    // Hiding the page drops the drawing caches of the page and of its child.
    EXPECT_EQ(page->GetMemDC(), nullptr);
    EXPECT_EQ(child->GetMemDC(), nullptr);
    page->SetVisible(1);
    Pump();
    EXPECT_NE(child->GetMemDC(), nullptr);
    // (40, 40) is inside the child's rect, which draws in its normal colour once the page is shown
    // again.
    EXPECT_EQ(Unpremultiply(CaptureWindow(m_dialog.GetSafeHwnd())->PixelAt(40, 40)), TestPicture::kNormal);
}

TEST_F(MControlTest, ScrollBarChildrenGetUntranslatedPoints) {
    // A container that scrolls its content by 100 pixels down.
    struct Scrolled : TestPicture {
        using TestPicture::TestPicture;
        // Shifting y by 100 makes content children see points 100 further down than the mouse.
        BOOL OnMousePointChange(CPoint& point) override {
            point.y += 100;
            return 1;
        }
    };
    auto* panel = static_cast<TestPicture*>(m_dialog.GetPaintManager().AddControl(
        std::make_unique<Scrolled>(&m_dialog, 10, CRect{0, 0, 200, 200})));
    auto* bar = static_cast<TestPicture*>(
        panel->AddControl(std::make_unique<TestPicture>(panel, 1, CRect{180, 0, 200, 200})));
    auto* item = static_cast<TestPicture*>(
        panel->AddControl(std::make_unique<TestPicture>(panel, 5, CRect{0, 100, 100, 200})));
    Press(190, 20);
    Release(190, 20);
    // The child at the right edge gets the point as the mouse gave it, not moved down by 100.
    EXPECT_EQ(bar->events.front(), "move 190,20");
    EXPECT_EQ(std::count(bar->events.begin(), bar->events.end(), "down 190,20"), 1);
    Press(20, 20);
    // The content child gets the shifted point: the press at (20, 20) arrives as (20, 120), inside
    // its rect of y 100 to 200.
    EXPECT_EQ(std::count(item->events.begin(), item->events.end(), "down 20,120"), 1);
    Release(20, 20);
}

// On a scaled window a control's cache holds as many pixels per unit as the window, so what the
// control draws into it stays sharp; it keeps its size in units, and copying it back lands 1:1.
TEST_F(MControlTest, DrawingCacheFollowsTheScaleOfThePictureItIsDrawnOn) {
    // The rect is 4 x 3 units, which the cache keeps at both scales; the ink lands at (2, 1, 4, 3)
    // times the scale.
    TestPicture* control = Add(10, {2, 1, 6, 4});
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        control->UpdateControl(1); // a stale cache: the next drawing rebuilds it
        auto target = Surface::Create(10, 10, scale);
        {
            // The Graphics lives in its own block, so it is destroyed before the cache and the
            // target are read.
            Graphics g(*target);
            control->Draw(g, CRect{0, 0, 10, 10});
        }
        const Surface* cache = control->GetMemDC();
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->Scale(), scale);
        EXPECT_EQ((IntSize{cache->Width(), cache->Height()}), (IntSize{4, 3}));
        EXPECT_EQ(test::InkBounds(*target), (IntRect{2 * scale, 1 * scale, 4 * scale, 3 * scale}));
    }
}

} // namespace
} // namespace tessel::test
