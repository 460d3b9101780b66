// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/CirclePalette.h"

namespace tessel::test {
namespace {

// The wheel's picture: green on the left half, blue on the right, bare in the top-left corner.
Argb WheelPixel(int x, int y) {
    if (x < 40 && y < 40) {
        return 0;
    }
    return x < 75 ? 0xFF00FF00 : 0xFF0000FF;
}
constexpr COLORREF kGreen = 0x00FF00, kBlue = 0xFF0000;

class PaletteTest : public ControlsTest {
protected:
    CirclePalette* AddWheel(int size) {
        WriteImage("wheel.png", 150, 150, WheelPixel);
        auto* wheel = Make<CirclePalette>(u"CirclePalette", 92, {0, 0, size, size});
        EXPECT_TRUE(wheel->SetImage(u"wheel.png", 1));
        return wheel;
    }
};

struct PickCase {
    const char* name;
    int size;
    POINT fromCentre;
    bool picks;
    COLORREF color;
};

class WheelPick : public PaletteTest, public ::testing::WithParamInterface<PickCase> {};

// The ring follows the control's size, and the colour comes from the wheel's own picture at the
// point, scaled to the control.
TEST_P(WheelPick, PicksOnTheRingOnly) {
    const PickCase& c = GetParam();
    CirclePalette* wheel = AddWheel(c.size);
    const CPoint point{c.size / 2 + c.fromCentre.x, c.size / 2 + c.fromCentre.y};
    const CRect thumbBefore = wheel->GetThumbRect();
    wheel->MoveThumbPos(point);
    if (!c.picks) {
        EXPECT_TRUE(m_recorder.notes.empty());
        EXPECT_EQ(wheel->GetThumbRect(), thumbBefore);
        EXPECT_EQ(wheel->GetSelectColor(), COLORREF(0x0000FF));
        return;
    }
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{92, NM_COLORPICKED, 0, LPARAM(c.color)}}));
    EXPECT_EQ(wheel->GetSelectColor(), c.color);
    EXPECT_EQ(wheel->GetThumbRect(), (RECT{point.x - 5, point.y - 5, point.x + 5, point.y + 5}));
    // The disc in the middle shows the colour (at alpha 0xFE).
    ExpectNear(PixelAt(c.size / 2, c.size / 2) | 0xFF000000, ColorRefToArgb(c.color, 0xFF), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelPick,
                         ::testing::Values(PickCase{"tooNear", 150, {20, 0}, false, 0},
                                           PickCase{"tooFar", 150, {80, 0}, false, 0},
                                           PickCase{"rightOnTheRing", 150, {50, 0}, true, kBlue},
                                           PickCase{"leftOnTheRing", 150, {-50, 0}, true, kGreen},
                                           PickCase{"bareCorner", 150, {-40, -40}, false, 0},
                                           PickCase{"largeWheelOuterRing", 300, {140, 0}, true, kBlue},
                                           PickCase{"largeWheelInnerHole", 300, {60, 0}, false, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PaletteTest, PressAndDragPickOnceForEachNewPlace) {
    CirclePalette* wheel = AddWheel(150);
    Click(125, 75); // 50 right of the centre
    Click(125, 75); // the thumb is there already
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{92, NM_COLORPICKED, 0, LPARAM(kBlue)}}));

    // A press on the thumb drags it round the ring; small moves are ignored.
    Press(125, 75);
    EXPECT_EQ(wheel->GetState(), 2);
    MoveTo(128, 75);
    EXPECT_EQ(m_recorder.notes.size(), 1u);
    MoveTo(125, 25);
    MoveTo(25, 75);
    Release(25, 75);
    EXPECT_EQ(m_recorder.notes, (std::vector<Notification>{{92, NM_COLORPICKED, 0, LPARAM(kBlue)},
                                                           {92, NM_COLORPICKED, 0, LPARAM(kBlue)},
                                                           {92, NM_COLORPICKED, 0, LPARAM(kGreen)}}));
    EXPECT_EQ(wheel->GetState(), 1);
}

} // namespace
} // namespace tessel::test
