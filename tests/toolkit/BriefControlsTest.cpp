// SPDX-License-Identifier: GPL-3.0-or-later
// The further value and picture controls: progress, level, spin box, tabs with pages, palettes,
// framed, wiped and animated pictures.
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/ColorPalettes.h"
#include "toolkit/controls/MSpinButton.h"
#include "toolkit/controls/MTabCtrl.h"
#include "toolkit/controls/PictureControls.h"
#include "toolkit/controls/ValueBars.h"
#include "toolkit/platform/VirtualKeys.h"

#include <fstream>

namespace tessel::test {
namespace {

// A 4 x 4 GIF of two frames, red then blue.
constexpr unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45,
    0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x09, 0x05, 0x00, 0x21,
    0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00,
    0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x09, 0x05, 0x00, 0x3b};

// Make creates a control on the test dialog, and m_recorder collects the notifications the
// controls send.
class BriefControlsTest : public ControlsTest {
protected:
    /// Lets `ticks` control-timer ticks of `ms` go by.
    void Ticks(int ticks, int ms = 20) {
        // Each tick advances the headless clock by ms and pumps, so control timers fire once per
        // tick; 20 ms is the default.
        for (int i = 0; i < ticks; ++i) {
            Screen().AdvanceClock(ms);
            Pump();
        }
    }
    // Keeps only the notification codes, for tests where the other fields do not matter.
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const Notification& n : m_recorder.notes) {
            codes.push_back(n.code);
        }
        return codes;
    }
};

TEST_F(BriefControlsTest, ProgressClampsAndRunsEndlessly) {
    auto* progress = Make<MProgress>(u"MProgress", 5, {0, 100, 200, 120});
    // Both out-of-range calls return 100.
    EXPECT_EQ(progress->SetProgress(150), 100);
    EXPECT_EQ(progress->SetProgress(-3), 100);
    progress->SetProgress(50);
    // Without pictures: a bar along the bottom as long as the value's share.
    EXPECT_EQ(PixelAt(99, 118), 0xFFEA5413);
    EXPECT_NE(PixelAt(101, 118), 0xFFEA5413);

    progress->SetMaxProgress(5);
    ASSERT_TRUE(progress->SetRun(1, 3));
    // After three ticks the value is 4 and three more bring it back to 0; once SetRun(0) stops the
    // run, six ticks leave it there.
    Ticks(3);
    EXPECT_EQ(progress->GetProgress(), 4);
    Ticks(3);
    EXPECT_EQ(progress->GetProgress(), 0); // round again at the maximum
    progress->SetRun(0);
    Ticks(6);
    EXPECT_EQ(progress->GetProgress(), 0);
}

TEST_F(BriefControlsTest, LevelSelectsTheReleasedSegment) {
    auto* level = Make<MLevelCtrl>(u"MLevelCtrl", 6, {0, 0, 155, 30}); // 16 segments 5 wide, 5 apart
    // Segment i starts at x = 10 × i, so segment 3 spans 30..35 and 16 segments end at 155; each
    // is 12 high, centred in the 30-pixel height.
    EXPECT_EQ(level->SegmentRect(3), (RECT{30, 9, 35, 21}));
    Click(32, 15);
    Click(32, 15); // the same level again: nothing
    EXPECT_EQ(level->GetLevelValue(), 3);
    // Only the first click sends NM_CLICKED, carrying level 3.
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{6, NM_CLICKED, 3, 0}}));
    level->SetLevelValue(99);
    // 99 is clamped to the last segment, 15.
    EXPECT_EQ(level->GetLevelValue(), 15);
}

TEST_F(BriefControlsTest, SpinAppendsDigitsAndWrapsAtItsLimits) {
    auto* spin = Make<MSpinButton>(u"MSpinButton", 7, {0, 0, 80, 30});
    // A typed digit is appended to the current value: 1 then 2 gives 12.
    spin->TypeDigit(2);
    EXPECT_EQ(spin->GetCurValue(), 12);
    spin->TypeDigit(3); // 123 is past 100: round to 1
    EXPECT_EQ(spin->GetCurValue(), 1);
    spin->SetCurValue(100);
    spin->TypeDigit(7); // three digits already: a new value
    EXPECT_EQ(spin->GetCurValue(), 7);

    spin->SetCurValue(1);
    // Down from 1 wraps to 100, and up from 100 wraps back to 1.
    Click(75, 25); // the down arrow
    EXPECT_EQ(spin->GetCurValue(), 100);
    Click(75, 5); // the up arrow
    EXPECT_EQ(spin->GetCurValue(), 1);
    MoveTo(20, 15);
    // VK_UP raises 1 to 2, and typing 4 appends to it: 24.
    EXPECT_TRUE(spin->OnKeyDown(VK_UP, 1, 0));
    EXPECT_TRUE(spin->OnKeyDown('4', 1, 0));
    EXPECT_EQ(spin->GetCurValue(), 24);
    // Seven notifications: three typed digits, two arrow clicks and two keys; the SetCurValue
    // calls send none.
    EXPECT_EQ(m_recorder.notes.size(), 7u);
    for (const Notification& n : m_recorder.notes) {
        EXPECT_EQ(n, (Notification{7, NM_SPINCHANGED, 0, 0}));
    }
}

TEST_F(BriefControlsTest, TabsWithPagesShowThePageOfTheSelectedTab) {
    TestPicture* first = Add(20, {0, 40, 100, 100});
    TestPicture* second = Add(21, {0, 40, 100, 100});
    auto* tabs = Make<MTabCtrl>(u"MTabCtrl", 8, {0, 0, 300, 40});
    // first and second become the pages of tabs One and Two; tab Three has a tooltip and no page.
    tabs->AddItem(1, u"One", u"", first);
    tabs->AddItem(2, u"Two", u"", second);
    tabs->AddItem(3, u"Three", u"the third");
    tabs->SetSelectItem(0);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible());
    // Three visible tabs share the 300 pixels, 100 each and 30 high, so tab 1 spans 100..200.
    EXPECT_EQ(tabs->GetItem(1)->rect, (RECT{100, 0, 200, 30}));

    Click(150, 10);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{8, NM_SELECTED, 1, 0}}));

    // A hidden tab takes no room; the mouse resting on a tab shows its tooltip.
    tabs->SetItemVisible(0, false);
    // With tab 0 hidden the other two share the 300 pixels: tab 2 spans 150..300.
    EXPECT_EQ(tabs->GetItem(2)->rect, (RECT{150, 0, 300, 30}));
    MoveTo(200, 10);
    EXPECT_EQ(Pm().GetTooltipText(), u"the third");
}

TEST_F(BriefControlsTest, PalettesReportThePickedColour) {
    // A COLORREF keeps red in its low byte, so 0x0000FF is red and 0x00FF00 green.
    EXPECT_EQ(MPalette::HslToColor(0, 200, 100), COLORREF(0x0000FF));
    EXPECT_EQ(MPalette::HslToColor(120, 200, 100), COLORREF(0x00FF00));
    EXPECT_EQ(MPalette::HslToColor(77, 0, 200), COLORREF(0xFFFFFF));

    auto* palette = Make<MPalette>(u"MPalette", 9, {0, 0, 200, 150});
    Click(0, 66); // hue 0; lightness 20 + 66 x 180 / 149 = 99
    EXPECT_EQ(palette->GetHue(), 0);
    EXPECT_EQ(palette->GetLightness(), 99);
    ASSERT_EQ(m_recorder.notes.size(), 1u);
    EXPECT_EQ(m_recorder.notes[0], (Notification{9, NM_COLORPICKED, palette->GetColor(), 0}));
    Click(195, 149); // the bottom of the saturation bar: grey
    EXPECT_EQ(palette->GetSaturation(), 0);

    auto* presets = static_cast<CColorPalette*>(
        Pm().CreateControl(u"CColorPalette", &m_recorder, 10, {210, 0, 390, 220}, nullptr, 1, 1));
    // kFirstPresetId + 2 is the id of the third preset button.
    MControl* third = presets->GetControl(CColorPalette::kFirstPresetId + 2);
    ASSERT_NE(third, nullptr);
    const CRect r = third->GetRect();
    Click(r.left + 2, r.top + 2);
    // A preset's notification carries its colour in the last field.
    EXPECT_EQ(m_recorder.notes.back(), (Notification{10, NM_COLORPICKED, 0, LPARAM(PresetColors()[2])}));
    ControlProperties properties;
    third->InspectControl(properties);
    EXPECT_EQ(*properties.Find("checked"), "true");

    auto* grid = static_cast<CColorSelect*>(
        Pm().CreateControl(u"CColorSelect", &m_recorder, 11, {0, 200, 200, 300}, nullptr, 1, 1));
    grid->SetColors({RGB(0x12, 0x34, 0x56), RGB(0xAB, 0xCD, 0xEF)});
    MControl* button = grid->GetControl(CColorSelect::kFirstButtonId + 1);
    ASSERT_NE(button, nullptr);
    // The tooltip is the colour as six lower-case hex digits, red first.
    EXPECT_EQ(button->GetTooltip(), u"abcdef");
    Click(button->GetRect().left + 5, button->GetRect().top + 5);
    // The grid's notification carries the button index 1 and its colour.
    EXPECT_EQ(m_recorder.notes.back(), (Notification{11, NM_COLORPICKED, 1, LPARAM(RGB(0xAB, 0xCD, 0xEF))}));
}

TEST_F(BriefControlsTest, APhotoFrameClicksOnlyWhenReleasedInside) {
    Make<CPhotoFrame>(u"CPhotoFrame", 12, {0, 0, 100, 100});
    Click(50, 50);
    Press(50, 50);
    Release(200, 200);
    // The first click gives NM_PRESSED and NM_CLICKED; the press released at (200, 200), outside,
    // gives only NM_PRESSED.
    EXPECT_EQ(Codes(), (std::vector<UINT>{NM_PRESSED, NM_CLICKED, NM_PRESSED}));
}

TEST_F(BriefControlsTest, AWipeRevealsThePictureAHundredthPerTick) {
    WriteImage("wiped.png", 10, 10, 0xFF30C030);
    auto* wiped = Make<CSliderPicture>(u"CSliderPicture", 13, {0, 0, 100, 100});
    ASSERT_TRUE(wiped->SetImage(u"wiped.png", 1));
    ASSERT_TRUE(wiped->SetRun(1, SLIDER_RIGHT_TO_LEFT));
    Ticks(30);
    // One percent per 20 ms tick: after 30 ticks, 30 is revealed.
    EXPECT_EQ(wiped->GetRevealed(), 30);
    // Right to left, 30 percent of the 100-wide control uncovers columns 70..99, so 75 shows the
    // picture and 65 does not.
    EXPECT_EQ(PixelAt(75, 50), 0xFF30C030);
    EXPECT_NE(PixelAt(65, 50), 0xFF30C030);
    Ticks(80);
    // 110 ticks in all: the reveal stops at 100 and the run ends by itself.
    EXPECT_EQ(wiped->GetRevealed(), 100);
    EXPECT_FALSE(wiped->IsRun());
    EXPECT_EQ(PixelAt(5, 50), 0xFF30C030);
}

TEST_F(BriefControlsTest, AnAnimatedPictureStepsEveryFifthTickOnlyWhileAllowed) {
    {
        // The stream sits in its own scope so the file is closed and complete before SetImage
        // reads it.
        std::ofstream gif(path / "images" / "two.gif", std::ios::binary);
        gif.write(reinterpret_cast<const char*>(kTwoFrameGif), sizeof kTwoFrameGif);
    }
    auto* gif = Make<CGifPicture>(u"CGifPicture", 14, {0, 0, 40, 40});
    ASSERT_TRUE(gif->SetImage(u"two.gif", 1));
    ASSERT_EQ(gif->GetFrameCount(), 2);
    EXPECT_EQ(PixelAt(20, 20), 0xFFFF0000);
    ASSERT_TRUE(gif->SetRunState(1, 0));
    // Frames change every fifth 20 ms tick: five ticks reach frame 1 (blue), five more wrap to
    // frame 0.
    Ticks(5);
    EXPECT_EQ(gif->GetFrame(), 1);
    EXPECT_EQ(PixelAt(20, 20), 0xFF0000FF);
    Ticks(5);
    EXPECT_EQ(gif->GetFrame(), 0);

    // Tied to the mouse: still away from it, moving over it.
    gif->SetMouseMoveActive(1);
    // Away from the control ten ticks leave frame 0; with the mouse over it five ticks move to
    // frame 1.
    MoveTo(300, 200);
    Ticks(10);
    EXPECT_EQ(gif->GetFrame(), 0);
    MoveTo(20, 20);
    Ticks(5);
    EXPECT_EQ(gif->GetFrame(), 1);
}

} // namespace
} // namespace tessel::test
