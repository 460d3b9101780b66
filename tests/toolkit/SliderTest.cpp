// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/MSlider.h"

namespace tessel::test {
namespace {

constexpr Argb kThumb = 0xFFE02020, kTrack = 0xFF404040, kFill = 0xFF20A0E0;

class SliderTest : public ControlsTest {
protected:
    /// A slider 200 wide from 0 to 100 at (50, 50), with a 20 x 20 thumb and its pictures.
    MSlider* AddSlider() {
        // Solid single-colour pictures, so the colour read at a pixel tells which picture drew it.
        WriteImage("thumb.png", 20, 20, kThumb);
        WriteImage("track.png", 10, 4, kTrack);
        WriteImage("fill.png", 10, 4, kFill);
        auto* slider = Make<MSlider>(u"MSlider", 5, {50, 50, 250, 90});
        slider->SetMaxProgress(100);
        EXPECT_TRUE(slider->SetNormalImage(u"thumb.png"));
        EXPECT_TRUE(slider->SetHoverImage(u"thumb.png"));
        EXPECT_TRUE(slider->SetDownImage(u"thumb.png"));
        EXPECT_TRUE(slider->SetBackGroundImage(u"track.png"));
        EXPECT_TRUE(slider->SetForeGroundImage(u"fill.png"));
        // The thumb rects the tests expect are 20 x 20, the size of thumb.png.
        slider->SetThumbSize(0, 0);
        return slider;
    }
};

TEST_F(SliderTest, AClickOnTheTrackJumpsThereAndTheReleaseClicks) {
    MSlider* slider = AddSlider();
    Click(100, 70); // 50 of 200 pixels: 25
    EXPECT_EQ(slider->GetProgress(), 25);
    // The press moves the value and reports NM_SCROLLED; the release adds NM_CLICKED with 0.
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{5, NM_SCROLLED, 25, 0}, {5, NM_CLICKED, 0, 0}}));
}

TEST_F(SliderTest, TheThumbIsHitWhereItIsDrawn) {
    MSlider* slider = AddSlider();
    slider->SetProgress(50);
    // 200 x 50 / 100 - 10: the thumb's left edge 90 pixels in, vertically centred.
    EXPECT_EQ(slider->GetThumbRect(), (RECT{140, 60, 160, 80}));
    // The 20-pixel thumb sits (40 - 20) / 2 = 10 below the control's top of 50, hence rows 60 to
    // 80. These two pixels are its corners.
    EXPECT_EQ(PixelAt(140, 60), kThumb);
    EXPECT_EQ(PixelAt(159, 79), kThumb);
    EXPECT_EQ(PixelAt(100, 70), kFill);  // filled up to the thumb
    EXPECT_EQ(PixelAt(200, 70), kTrack); // the track beyond it

    // Dragging from the thumb follows the mouse; every change is reported.
    Press(150, 70);
    EXPECT_EQ(slider->GetState(), 2);
    // 170 is 120 of 200 pixels in, so the value is 60.
    MoveTo(170, 70);
    // Past the end the value stops at 100.
    MoveTo(400, 70);
    Release(400, 70);
    EXPECT_EQ(slider->GetProgress(), 100);
    // At 100 the formula gives 50 + 190 = 240, but the thumb is kept inside the control, with its
    // right edge at 250.
    EXPECT_EQ(slider->GetThumbRect(), (RECT{230, 60, 250, 80}));
    EXPECT_EQ(m_recorder.notes,
              (std::vector<Notification>{
                  {5, NM_SCROLLED, 60, 0}, {5, NM_SCROLLED, 100, 0}, {5, NM_CLICKED, 0, 0}}));
}

struct ProgressCase {
    const char* name;
    int minimum, value;
    int expected;
};

class SliderProgress : public SliderTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(SliderProgress, SetProgressKeepsTheValueInRange) {
    const ProgressCase& c = GetParam();
    MSlider* slider = AddSlider();
    slider->SetMinProgress(c.minimum);
    // A known value comes first, so cases whose input is ignored show 30 above the minimum: -1
    // with minimum 0 and 5 with minimum 10 leave it, while 150 is clamped to the maximum of 100.
    slider->SetProgress(c.minimum + 30);
    slider->SetProgress(c.value);
    EXPECT_EQ(slider->GetProgress(), c.expected);
    EXPECT_TRUE(m_recorder.notes.empty()); // only the mouse and the wheel notify
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderProgress,
                         ::testing::Values(ProgressCase{"inRange", 0, 40, 40},
                                           ProgressCase{"aboveMaximum", 0, 150, 100},
                                           ProgressCase{"negative", 0, -1, 30},
                                           ProgressCase{"belowMinimum", 10, 5, 40},
                                           ProgressCase{"aboveMinimum", 10, 15, 15}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SliderTest, TheWheelStepsByOneAndReportsLikeADrag) {
    MSlider* slider = AddSlider();
    // -120 is one notch down. At the minimum nothing changes and nothing is reported.
    Wheel(100, 70, -120); // down at 0: nothing
    EXPECT_EQ(slider->GetProgress(), 0);
    EXPECT_TRUE(m_recorder.notes.empty());
    // 240 is two notches up. Each notch steps by one and is reported on its own, 1 then 2.
    Wheel(100, 70, 240);
    EXPECT_EQ(slider->GetProgress(), 2);
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{5, NM_SCROLLED, 1, 0}, {5, NM_SCROLLED, 2, 0}}));
    // The thumb follows the wheel too: 200 x 2 / 100 - 10 is below 1, so it stays at the left.
    EXPECT_EQ(slider->GetThumbRect().left, 50);
}

TEST_F(SliderTest, AnEmptyRangeOrWidthKeepsTheValueAtTheMinimum) {
    MSlider* slider = AddSlider();
    // With no range the click can't move the value, so only NM_CLICKED is reported, not
    // NM_SCROLLED.
    slider->SetMaxProgress(0);
    Click(150, 70);
    EXPECT_EQ(slider->GetProgress(), 0);
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{5, NM_CLICKED, 0, 0}}));
    slider->SetMaxProgress(10);
    // In a zero-width control MoveThumbPos returns 0 and the thumb stays at the left edge, 50.
    slider->SetRect(CRect{50, 50, 50, 90});
    EXPECT_EQ(slider->MoveThumbPos({60, 70}), 0);
    EXPECT_EQ(slider->GetThumbRect().left, 50);
}

} // namespace
} // namespace tessel::test
