// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/PaintManager.h"

#include "tests/toolkit/CoreTestSupport.h"
#include "toolkit/platform/VirtualKeys.h"

#include <cstdlib>

namespace tessel::test {
namespace {

// Keys reach the headless screen as evdev codes, not virtual keys. These four drive the Tab,
// Shift+Tab and Alt+F4 tests below.
constexpr uint32_t kEvdevTab = 15, kEvdevShift = 42, kEvdevAlt = 56, kEvdevF4 = 62;

// Colour channels within one step (alpha 0xFE rounds when it is premultiplied).
void ExpectNear(Argb actual, Argb expected) {
    // Compares the four 8-bit channels one at a time (shift 0, 8, 16, 24). So 0xFE575757 against
    // 0xFF575757 passes, with alpha one step off, but any channel two steps away fails.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int(actual >> shift) & 0xFF, e = int(expected >> shift) & 0xFF;
        EXPECT_LE(std::abs(a - e), 1) << std::hex << actual << " vs " << expected;
    }
}

class PaintManagerTest : public CoreTest {
protected:
    /// Moves the clock in steps, handling what falls due at each.
    void Tick(int total, int step) {
        // Pumping after every step lets each timer fire at its own moment. Tick(3050, 50) runs 61
        // steps. A total that is not a multiple of step rounds up to one more whole step.
        for (int t = 0; t < total; t += step) {
            Screen().AdvanceClock(step);
            Pump();
        }
    }
};

TEST_F(PaintManagerTest, HoverStateIsPaintedIntoTheWindow) {
    TestPicture* control = Add(10, {40, 40, 60, 60}); // 20 x 20
    Pump();
    auto shot = CaptureWindow(m_dialog.GetSafeHwnd());
    // (50, 50) lies inside the control and the pointer has not moved yet, so it shows kNormal.
    EXPECT_EQ(Unpremultiply(shot->PixelAt(50, 50)), TestPicture::kNormal);
    // The background: border colour on the edge, inner colour inside, both at alpha 0xFE.
    ExpectNear(Unpremultiply(shot->PixelAt(0, 0)), 0xFE575757);
    ExpectNear(Unpremultiply(shot->PixelAt(5, 5)), 0xFE060F10);

    // Moving over the control makes it the hover control, and its whole rectangle is repainted
    // with kHover.
    MoveTo(45, 45);
    EXPECT_EQ(Pm().GetHoverControl(), control);
    shot = CaptureWindow(m_dialog.GetSafeHwnd());
    EXPECT_EQ(Unpremultiply(shot->PixelAt(40, 40)), TestPicture::kHover);
    EXPECT_EQ(Unpremultiply(shot->PixelAt(59, 59)), TestPicture::kHover);
    // The rectangle's right and bottom edges are exclusive. (59, 59) is the control's last pixel
    // and (60, 60) lies outside it.
    EXPECT_NE(Unpremultiply(shot->PixelAt(60, 60)), TestPicture::kHover);

    // Leaving to an empty spot clears the hover, and the control is painted normal again.
    MoveTo(200, 200);
    EXPECT_EQ(Pm().GetHoverControl(), nullptr);
    shot = CaptureWindow(m_dialog.GetSafeHwnd());
    EXPECT_EQ(Unpremultiply(shot->PixelAt(50, 50)), TestPicture::kNormal);
}

TEST_F(PaintManagerTest, AnUpdateRepaintsOnlyTheControlAndWhatLiesAboveIt) {
    TestPicture* below = Add(10, {10, 10, 110, 110});
    TestPicture* above = Add(11, {100, 100, 150, 150});
    TestPicture* apart = Add(12, {200, 10, 250, 60});
    Pump();
    const int belowRebuilds = below->rebuilds, aboveRebuilds = above->rebuilds, apartDraws = apart->draws;
    // The dirty area is below's rectangle joined with above's, which overlaps it: {10,10,110,110}
    // with {100,100,150,150} gives {10,10,150,150}. apart, at x 200..250, stays outside.
    below->UpdateControl(1);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(m_dialog.GetSafeHwnd(), &update));
    EXPECT_EQ(update, (RECT{10, 10, 150, 150}));
    Pump();
    // Each overlapping control rebuilds once, while apart is not drawn at all.
    EXPECT_EQ(below->rebuilds, belowRebuilds + 1);
    EXPECT_EQ(above->rebuilds, aboveRebuilds + 1); // painted over the changed pixels
    EXPECT_EQ(apart->draws, apartDraws);

    // An update of the top control leaves the one beneath its cache.
    above->UpdateControl(1);
    Pump();
    EXPECT_EQ(below->rebuilds, belowRebuilds + 1);
}

TEST_F(PaintManagerTest, TwoUpdatesFarApartRepaintEachPlaceNotTheBoxBetweenThem) {
    TestPicture* left = Add(10, {10, 10, 40, 40});
    TestPicture* between = Add(11, {60, 60, 300, 200});
    TestPicture* right = Add(12, {330, 220, 360, 250});
    Pump();
    const int betweenDraws = between->draws, leftRebuilds = left->rebuilds, rightRebuilds = right->rebuilds;
    // left and right span the box {10,10,360,250}, which contains between. between's draw count
    // must not change, so the two pieces are painted separately.
    left->UpdateControl(1);
    right->UpdateControl(1);
    MoveTo(20, 20); // the hover colour shows only if the left part is really painted
    Pump();
    EXPECT_EQ(between->draws, betweenDraws);
    EXPECT_EQ(left->rebuilds, leftRebuilds + 1);
    EXPECT_EQ(right->rebuilds, rightRebuilds + 1);
    auto shot = CaptureWindow(m_dialog.GetSafeHwnd());
    EXPECT_EQ(Unpremultiply(shot->PixelAt(20, 20)), TestPicture::kHover);
    // right is away from the pointer and stays normal. between keeps its earlier pixels.
    EXPECT_EQ(Unpremultiply(shot->PixelAt(340, 230)), TestPicture::kNormal);
    EXPECT_EQ(Unpremultiply(shot->PixelAt(100, 100)), TestPicture::kNormal);

    // Pieces that nearly fill their box are painted as the box.
    between->UpdateControl(1);
    right->UpdateControl(1);
    Pump();
    // between {60,60,300,200} and right {330,220,360,250} join into {60,60,360,250}, and between
    // is drawn exactly once.
    EXPECT_EQ(between->draws, betweenDraws + 1);
}

TEST_F(PaintManagerTest, DeletingTheHoveredControlInItsOwnClickHandlerIsSafe) {
    TestPicture* control = Add(10, {20, 20, 80, 80});
    // The handler runs inside the click dispatch and removes the very control being clicked. At
    // that point it is also the hover, focus and captured control.
    m_dialog.onMessage = [&](UINT id, UINT code) {
        if (id == 10 && code == NM_CLICKED) {
            Pm().RemoveControl(control);
        }
        return 0;
    };
    Press(30, 30);
    EXPECT_EQ(Pm().GetHoverControl(), control);
    EXPECT_EQ(Pm().GetFocusControl(), control);
    // After the release the control is gone from the dialog, and hover, focus and capture are all
    // cleared.
    Release(30, 30);
    EXPECT_EQ(m_dialog.GetControl(10), nullptr);
    EXPECT_EQ(Pm().GetHoverControl(), nullptr);
    EXPECT_EQ(Pm().GetFocusControl(), nullptr);
    EXPECT_FALSE(Pm().IsCaptured());
    // A later move and pump must not touch the removed control.
    MoveTo(40, 40);
    Pump();
}

TEST_F(PaintManagerTest, APressAfterALeaveWithoutAMoveReachesTheControlBeneath) {
    // A popup mapped over the pointer for a moment sends the window a leave; the pointer is back
    // over the control without a move when the button goes down.
    TestPicture* control = Add(10, {20, 20, 80, 80});
    MoveTo(30, 30);
    // The synthetic WM_MOUSELEAVE clears the hover while the pointer stays at (30, 30).
    SendMessageW(m_dialog.GetSafeHwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Pm().GetHoverControl(), nullptr);
    // The press comes with no move first, so the control is found again as hover from the
    // pointer's place.
    Screen().PressButton(HeadlessBackend::Button::Left);
    Pump();
    EXPECT_EQ(Pm().GetHoverControl(), control);
    Release(30, 30);
    EXPECT_TRUE(std::any_of(m_dialog.notes.begin(), m_dialog.notes.end(),
                            [](const TestDialog::Note& n) { return n.id == 10 && n.code == NM_CLICKED; }));
}

TEST_F(PaintManagerTest, ReleaseOutsideReachesTheControlThenDropsTheHover) {
    TestPicture* control = Add(10, {20, 20, 80, 80});
    Press(30, 30);
    Release(200, 200);
    // The control still gets the release outside it, at the point as given, and no NM_CLICKED
    // follows a release away from the control.
    EXPECT_EQ(control->events.back(), "up 200,200");
    EXPECT_EQ(Pm().GetHoverControl(), nullptr);
    EXPECT_TRUE(std::none_of(m_dialog.notes.begin(), m_dialog.notes.end(),
                             [](const TestDialog::Note& n) { return n.code == NM_CLICKED; }));
}

TEST_F(PaintManagerTest, BackgroundPressDragsTheWindowUnlessDisabled) {
    Add(10, {20, 20, 80, 80});
    // Only a press on empty background starts a window move. The press at (200, 200) counts one,
    // the press on the control counts none, and after EnableWndDrag(0) none count.
    const int before = Screen().MoveDrags();
    Press(200, 200);
    Release(200, 200);
    EXPECT_EQ(Screen().MoveDrags(), before + 1);
    Press(30, 30);
    Release(30, 30);
    EXPECT_EQ(Screen().MoveDrags(), before + 1);
    m_dialog.EnableWndDrag(0);
    Press(200, 200);
    Release(200, 200);
    EXPECT_EQ(Screen().MoveDrags(), before + 1);
}

TEST_F(PaintManagerTest, DeactivationWhilePressedReleasesAtNowhere) {
    TestPicture* control = Add(10, {20, 20, 80, 80});
    Press(30, 30);
    // WM_NCACTIVATE with wParam 0 reports lost activation. The held control gets its release at
    // (-1, -1) and the hover is cleared.
    SendMessageW(m_dialog.GetSafeHwnd(), WM_NCACTIVATE, 0, 0);
    EXPECT_EQ(control->events.back(), "up -1,-1");
    EXPECT_EQ(Pm().GetHoverControl(), nullptr);
    Screen().ReleaseButton(HeadlessBackend::Button::Left);
    Pump();
}

TEST_F(PaintManagerTest, APopupOpenedWhilePressedGetsTheNextClickNotTheOldCapture) {
    Add(10, {20, 20, 80, 80});
    Press(30, 30);
    // The press gives the dialog the mouse capture.
    ASSERT_EQ(GetCapture(), m_dialog.GetSafeHwnd());
    // A popup opens while the button is still held (a timer opened it) and takes the activation.
    TestDialog popup;
    ASSERT_NE(popup.Create(m_dialog.GetSafeHwnd(), u"popup", WS_POPUP, 0, RECT{700, 100, 900, 200}), nullptr);
    auto* item = static_cast<TestPicture*>(
        popup.GetPaintManager().AddControl(std::make_unique<TestPicture>(&popup, 20, CRect{0, 0, 200, 100})));
    popup.ShowWindow(SW_SHOW);
    Pump();
    EXPECT_EQ(GetActiveWindow(), popup.GetSafeHwnd());
    // Activating the popup ends the dialog's capture, both in the window system and in the
    // manager.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(Pm().IsCaptured());
    Screen().ReleaseButton(HeadlessBackend::Button::Left);
    Pump();
    Screen().AdvanceClock(700);
    Screen().MoveMouse(750, 150);
    Pump();
    // (750, 150) is client point (50, 50) in the popup at {700,100}. Its control receives the
    // click there, not the dialog's old capture.
    Screen().Click(750, 150);
    Pump();
    ASSERT_FALSE(item->events.empty());
    EXPECT_EQ(item->events.back(), "up 50,50");
    popup.DestroyWindow();
}

TEST_F(PaintManagerTest, WheelStepsAreWholeNotches) {
    TestPicture* control = Add(10, {20, 20, 80, 80});
    MoveTo(30, 30);
    // 60 is half a notch of 120, so no scroll event reaches the control.
    Screen().Wheel(60);
    Pump();
    EXPECT_EQ(std::count(control->events.begin(), control->events.end(), "scroll 1,0"), 0);
    // -240 is two notches down and gives two "scroll 1,1" events. The earlier 60 does not cut this
    // to one.
    Screen().Wheel(-240);
    Pump();
    EXPECT_EQ(std::count(control->events.begin(), control->events.end(), "scroll 1,1"), 2);
    // A notch up shows as 0 in the second field.
    Screen().Wheel(120);
    Pump();
    EXPECT_EQ(std::count(control->events.begin(), control->events.end(), "scroll 1,0"), 1);
}

TEST_F(PaintManagerTest, TabMovesTheFocusAmongTabStopsAndWraps) {
    TestPicture* first = Add(10, {0, 0, 10, 10});
    TestPicture* skipped = Add(11, {20, 0, 30, 10});
    TestPicture* hidden = Add(12, {40, 0, 50, 10});
    TestPicture* disabled = Add(13, {60, 0, 70, 10});
    TestPicture* last = Add(14, {80, 0, 90, 10});
    // skipped is never a tab stop. hidden and disabled are tab stops but invisible or disabled, so
    // Tab cycles only between first and last.
    for (MControl* c : {first, hidden, disabled, last}) {
        c->SetTabStop(1);
    }
    hidden->SetVisible(0);
    disabled->SetEnabled(0);
    (void)skipped;
    SetFocus(m_dialog.GetSafeHwnd());

    Screen().Tap(kEvdevTab);
    Pump();
    EXPECT_EQ(Pm().GetFocusControl(), first);
    Screen().Tap(kEvdevTab);
    Pump();
    EXPECT_EQ(Pm().GetFocusControl(), last);
    Screen().Tap(kEvdevTab);
    Pump();
    // A third Tab wraps from last back to first.
    EXPECT_EQ(Pm().GetFocusControl(), first);
    // Shift+Tab steps backward, wrapping from first to last.
    Screen().Key(kEvdevShift, true);
    Screen().Tap(kEvdevTab);
    Screen().Key(kEvdevShift, false);
    Pump();
    EXPECT_EQ(Pm().GetFocusControl(), last);
    EXPECT_TRUE(last->IsFocused());
    EXPECT_FALSE(first->IsFocused());
}

TEST_F(PaintManagerTest, AltF4DoesNotCloseAToolkitWindow) {
    SetFocus(m_dialog.GetSafeHwnd());
    Screen().Key(kEvdevAlt, true);
    Screen().Tap(kEvdevF4);
    Screen().Key(kEvdevAlt, false);
    Pump();
    EXPECT_TRUE(IsWindow(m_dialog.GetSafeHwnd()));
}

TEST_F(PaintManagerTest, KeysGoToTheHoverControlWithTheModifierCode) {
    TestPicture* a = Add(10, {0, 0, 50, 50});
    TestPicture* b = Add(11, {100, 0, 150, 50});
    // Only b accepts VK_RETURN. The pointer rests over b while the dialog window holds the
    // keyboard focus.
    b->acceptsKey = VK_RETURN;
    MoveTo(120, 20);
    SetFocus(m_dialog.GetSafeHwnd());
    Screen().Key(29, true); // left Ctrl
    Screen().Tap(28);       // Return
    Screen().Key(29, false);
    Pump();
    // The event carries key 13 (VK_RETURN) and 17 (VK_CONTROL) for the held Ctrl.
    EXPECT_EQ(b->events.back(), "key 13,17");
    EXPECT_TRUE(std::none_of(a->events.begin(), a->events.end(),
                             [](const std::string& e) { return e.rfind("key 13", 0) == 0; }));
}

TEST_F(PaintManagerTest, ControlTimersRestartAndNeverTakeTheManagersIds) {
    TestPicture* control = Add(10, {0, 0, 10, 10});
    EXPECT_TRUE(Pm().SetTimer(control, 1, 100));
    // Starting a running id again fails instead of restarting it.
    EXPECT_FALSE(Pm().SetTimer(control, 1, 100));
    Screen().AdvanceClock(100);
    Pump();
    EXPECT_EQ(control->timerTicks, 1);
    EXPECT_TRUE(Pm().KillTimer(control, 1));
    Screen().AdvanceClock(200);
    Pump();
    // After KillTimer no tick arrives in a further 200 ms.
    EXPECT_EQ(control->timerTicks, 1);
    // A killed id can be started again, here with a 50 ms interval.
    EXPECT_TRUE(Pm().SetTimer(control, 1, 50));
    Screen().AdvanceClock(50);
    Pump();
    EXPECT_EQ(control->timerTicks, 2);

    // 240 ids less 0 and the three overlay ids: the rest fail, and the overlay timers still work.
    EXPECT_TRUE(Pm().KillTimer(control, 1));
    // Id 1 is counted up front, so 235 of the requests for ids 2..399 must succeed to reach 236.
    int started = 1;
    for (UINT user = 2; user < 400; ++user) {
        // The bool result adds as 0 or 1. The 100000 ms interval keeps these timers from firing
        // during the test.
        started += Pm().SetTimer(control, user, 100000);
    }
    EXPECT_EQ(started, 236);
    m_dialog.SetMessage(u"saved", {});
    EXPECT_EQ(Pm().GetOverlayAlpha(), 255);
    Tick(3050, 50);
    EXPECT_EQ(Pm().GetOverlayAlpha(), 245);
    const int ticks = control->timerTicks;
    // 25 more steps of 50 ms fade the overlay to 0 while every control timer id is in use, and
    // none of the control's timers fire.
    Tick(50 * 25, 50);
    EXPECT_EQ(Pm().GetOverlayAlpha(), 0);
    EXPECT_EQ(control->timerTicks, ticks);

    // Removing the control stops all its timers.
    Pm().RemoveControl(control);
    // The removed control's id 1 timer no longer exists, so KillTimer finds nothing.
    EXPECT_FALSE(Pm().KillTimer(control, 1));
}

TEST_F(PaintManagerTest, ProgressAnimatesToItsTargetAndFades) {
    m_dialog.SetProgress(50, u"writing", {});
    // The shown value starts at 0 and moves toward the target only as timers fall due.
    EXPECT_EQ(Pm().GetShownProgress(), 0);
    Tick(10 * 25, 10);
    EXPECT_EQ(Pm().GetShownProgress(), 50);
    m_dialog.SetProgress(53, u"writing", {});
    // A rise of three is shown at once, with no ticks in between.
    EXPECT_EQ(Pm().GetShownProgress(), 53);
    m_dialog.SetProgress(100, u"done", {});
    Tick(10 * 24, 10);
    // From 53 to 100 takes 24 steps of 10 ms.
    EXPECT_EQ(Pm().GetShownProgress(), 100);
    Tick(50 * 30, 50);
    EXPECT_EQ(Pm().GetOverlayAlpha(), 0);
}

TEST_F(PaintManagerTest, TooltipShowsOnceForItsControl) {
    TestPicture* control = Add(10, {20, 20, 80, 80});
    control->SetTooltip(u"Profile");
    MoveTo(30, 30);
    EXPECT_EQ(Pm().GetTooltipCtrlID(), 10u);
    EXPECT_EQ(Pm().GetTooltipText(), u"Profile");
    MoveTo(300, 250);
    // Moving off the control clears both the id and the text.
    EXPECT_EQ(Pm().GetTooltipCtrlID(), 0u);
    EXPECT_TRUE(Pm().GetTooltipText().empty());
}

TEST_F(PaintManagerTest, CaretBlinksOnlyForTheFocusedOwner) {
    TestPicture* edit = Add(10, {20, 20, 200, 60});
    // The caret is drawn in this text colour, as the green check at (30, 35) shows.
    edit->SetTextColor(0xFF00FF00);
    SetFocus(m_dialog.GetSafeHwnd());
    Pm().SetFocusControl(edit);
    Pm().CreateCaret(2, 16);
    Pm().SetCaretPos(edit, 30, 30);
    Pm().ShowCaret(1);
    Pump();
    auto shot = CaptureWindow(m_dialog.GetSafeHwnd());
    ExpectNear(Unpremultiply(shot->PixelAt(30, 35)), 0xFE00FF00);
    // After 530 ms the caret is off, and the control's normal colour shows at its place.
    Screen().AdvanceClock(530);
    Pump();
    EXPECT_FALSE(Pm().IsCaretShownPhase());
    shot = CaptureWindow(m_dialog.GetSafeHwnd());
    EXPECT_EQ(Unpremultiply(shot->PixelAt(30, 35)), TestPicture::kNormal);
    // Removing the owner forgets it.
    Pm().RemoveControl(edit);
    EXPECT_EQ(Pm().GetCurrentCaretObject(), nullptr);
}

} // namespace
} // namespace tessel::test
