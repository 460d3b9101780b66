// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/MScroll.h"

namespace tessel::test {
namespace {

class ScrollTest : public ControlsTest {
protected:
    /// A vertical bar 5 pixels wide and `track` long at (10, 10).
    CScrollVertical* AddBar(int track) {
        return static_cast<CScrollVertical*>(Pm().AddControl(
            std::make_unique<CScrollVertical>(&m_recorder, 7, CRect{10, 10, 15, 10 + track}, 1)));
    }
};

struct GeometryCase {
    const char* name;
    int track, maximum, page, position;
    bool measuredAgainstVisible; // SetScrollCurrentPosEx and SetRangeEx
    int thumbTop, thumbLength;   // from the bar's top
    bool needed;
    int positionAfter;
};

class ScrollGeometry : public ScrollTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ScrollGeometry, PlacesTheThumb) {
    const GeometryCase& c = GetParam();
    CScrollVertical* bar = AddBar(c.track);
    bar->SetScrollInfo(c.maximum, 0, c.page, 0);
    if (c.measuredAgainstVisible) {
        bar->SetScrollCurrentPosEx(c.position);
    } else {
        bar->SetScrollCurrentPos(c.position);
    }
    EXPECT_EQ(bar->GetThumbRect().top - 10, c.thumbTop);
    EXPECT_EQ(bar->GetThumbRect().Height(), c.thumbLength);
    EXPECT_EQ(bar->GetThumbRect().left, 10);
    EXPECT_EQ(bar->GetThumbRect().right, 15);
    EXPECT_EQ(bool(bar->IsScrollNeeded()), c.needed);
    EXPECT_EQ(bar->GetScrollCurrentPos(), c.positionAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollGeometry,
    ::testing::Values(
        // A page of a tenth of a long content; a thumb of at least 100, or track - 50 on short bars.
        GeometryCase{"longBar", 300, 10000, 0, 0, false, 0, 100, true, 0},
        GeometryCase{"shortBar", 120, 10000, 0, 0, false, 0, 70, true, 0},
        GeometryCase{"halfway", 300, 10000, 0, 5000, false, 100, 100, true, 5000},
        GeometryCase{"atTheEnd", 300, 10000, 0, 10000, false, 200, 100, true, 10000},
        GeometryCase{"pastTheEndIsClamped", 300, 1000, 0, 5000, false, 200, 100, true, 1000},
        GeometryCase{"negativeIsClamped", 300, 1000, 0, -5, false, 0, 100, true, 0},
        GeometryCase{"explicitPage", 400, 1600, 400, 0, false, 0, 100, true, 0},
        // Nothing to scroll: no maximum, or a page as large as the content.
        GeometryCase{"zeroMaximum", 300, 0, 0, 0, false, 0, 300, false, 0},
        GeometryCase{"thumbFillsTheTrack", 200, 100, 0, 50, false, 0, 200, false, 50},
        // Tiny bars keep a thumb of the minimum length instead of none or a negative one.
        GeometryCase{"tinyBar", 30, 10000, 0, 10000, false, 20, 10, true, 10000},
        GeometryCase{"emptyBar", 0, 10000, 0, 0, false, 0, 0, true, 0},
        // Measured against maximum - track: 500 of 1000 is half of the free 200 pixels.
        GeometryCase{"measuredAgainstVisible", 300, 1300, 100, 500, true, 100, 100, true, 500},
        GeometryCase{"visibleEqualsMaximum", 300, 300, 100, 0, true, 0, 100, true, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ScrollTest, APressBesideTheThumbJumpsAPage) {
    // Track 400, page 400 of 1600: a page is 100 pixels of a 100-pixel thumb's 300 free ones.
    CScrollVertical* bar = AddBar(400);
    bar->SetScrollInfo(1600, 0, 400, 0);
    Click(12, 250);
    EXPECT_EQ(bar->GetThumbRect().top, 110);
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{7, NM_SCROLLED, 533, 0}}));
    Click(12, 20); // above the thumb: back
    EXPECT_EQ(bar->GetThumbRect().top, 10);
    EXPECT_EQ(m_recorder.notes.back(), (Notification{7, NM_SCROLLED, 0, 0}));
}

TEST_F(ScrollTest, DraggingTheThumbFollowsTheMouseWithinTheBar) {
    CScrollVertical* bar = AddBar(400);
    bar->SetScrollInfo(1600, 0, 400, 0);
    MoveTo(12, 50);
    EXPECT_EQ(bar->GetState(), 1);
    Press(12, 50);
    EXPECT_EQ(bar->GetState(), 2);
    MoveTo(12, 80);
    EXPECT_EQ(bar->GetThumbRect().top, 40);
    MoveTo(12, 900); // far below: the thumb stops at the end
    EXPECT_EQ(bar->GetThumbRect().top, 310);
    EXPECT_EQ(bar->GetScrollCurrentPos(), 1600);
    Release(12, 900);
    EXPECT_EQ(bar->GetState(), 0);
    ASSERT_EQ(m_recorder.notes.size(), 2u);
    EXPECT_EQ(m_recorder.notes[0], (Notification{7, NM_SCROLLED, 160, 0}));
    EXPECT_EQ(m_recorder.notes[1], (Notification{7, NM_SCROLLED, 1600, 0}));
}

TEST_F(ScrollTest, ABarWithNothingToScrollIgnoresTheMouse) {
    CScrollVertical* bar = AddBar(300);
    bar->SetScrollMaxRange(200);
    Click(12, 200);
    MoveTo(12, 20);
    EXPECT_EQ(bar->GetState(), 0);
    EXPECT_TRUE(m_recorder.notes.empty());
}

TEST_F(ScrollTest, AHorizontalBarRunsAlongX) {
    auto* bar = static_cast<CScrollHorizontal*>(
        Pm().AddControl(std::make_unique<CScrollHorizontal>(&m_recorder, 8, CRect{10, 10, 310, 15}, 1)));
    bar->SetScrollInfo(10000, 5000, 0, 0);
    EXPECT_EQ(bar->GetThumbRect(), (RECT{110, 10, 210, 15}));
    Press(150, 12);
    MoveTo(160, 12);
    Release(160, 12);
    EXPECT_EQ(bar->GetThumbRect().left, 120);
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{8, NM_SCROLLED, 5500, 0}}));
}

TEST_F(ScrollTest, ScrollRowMovesBySteps) {
    CScrollVertical* bar = AddBar(300);
    bar->SetScrollInfo(100, 0, 0, 30);
    EXPECT_EQ(bar->ScrollRow(2), 1);
    EXPECT_EQ(bar->GetScrollCurrentPos(), 60);
    EXPECT_EQ(bar->ScrollRow(5), 1);
    EXPECT_EQ(bar->GetScrollCurrentPos(), 100);
    EXPECT_EQ(bar->ScrollRow(1), 0);
}

} // namespace
} // namespace tessel::test
