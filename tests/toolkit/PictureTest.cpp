// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/MPicture.h"

namespace tessel::test {
namespace {

constexpr Argb kRed = 0xFFE00000, kBlue = 0xFF0000E0, kEdge = 0xFF20C020, kMiddle = 0xFFC0C020;
// Expected at points inside the control that no picture covers: outside an aligned image, and
// everywhere after a failed load.
constexpr Argb kBackground = 0xFE060F10;

// A 40 x 20 picture, red on its left half and blue on its right; and a 20 x 20 one with a 4-pixel
// edge round its middle.
Argb HalvesPixel(int x, int) {
    return x < 20 ? kRed : kBlue;
}
Argb FramedPixel(int x, int y) {
    // Columns and rows 0 to 3 and 16 to 19 are edge, and the 12 x 12 block from 4 to 15 is middle.
    return x < 4 || y < 4 || x >= 16 || y >= 16 ? kEdge : kMiddle;
}

class PictureTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        WriteImage("halves.png", 40, 20, HalvesPixel);
        WriteImage("framed.png", 20, 20, FramedPixel);
    }
    /// A 100 x 100 picture at (100, 100).
    MPicture* AddPicture(const std::u16string& image) {
        auto* picture = Make<MPicture>(u"MPicture", 47, {100, 100, 200, 200});
        // EXPECT rather than ASSERT, so a failed load is reported and the test still goes on with
        // the control.
        EXPECT_TRUE(picture->SetImage(image, 1));
        return picture;
    }
};

struct ModeCase {
    const char* name;
    const char16_t* image;
    enumShowMode mode;
    UINT hAlign, vAlign;
    POINT at; // inside the control
    Argb expected;
};

class PictureModes : public PictureTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PictureModes, DrawTheFirstFrameAsTheModeSays) {
    const ModeCase& c = GetParam();
    MPicture* picture = AddPicture(c.image);
    picture->SetAlignment(c.hAlign, c.vAlign);
    // SetShowModeMID switches the mode to SHOW_MODE_FRAME_MID (see the last test), so SetShowMode
    // is called again afterwards to restore the case's mode, keeping the 2-pixel margins for the
    // FRAME_MID cases.
    picture->SetShowMode(c.mode, 4);
    picture->SetShowModeMID(2, 2, 2, 2);
    picture->SetShowMode(c.mode, 4);
    // The custom case expects blue at (5, 5), where the whole picture would show red, so this rect
    // chooses what that mode draws.
    picture->SetCustomRect({20, 0, 40, 20}); // the blue half
    picture->UpdateControl(1);
    // The case's point is relative to the control, which sits at (100, 100).
    ExpectNear(PixelAt(100 + c.at.x, 100 + c.at.y), c.expected);
}

// Bottom-right puts the 40 x 20 picture at (100 - 40, 100 - 20) = (60, 80), with its red top-left
// pixel there. Tiled copies repeat every 40 pixels, so x 45 and x 99 fall on columns 5 and 19,
// both red. Stretched to 100 wide, x 45 and x 55 land on columns 18 and 22 of 40, red and blue.
// With 2-pixel margins the stretched middle still begins with edge columns 2 and 3, so x 5 is edge
// too.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureModes,
    ::testing::Values(
        // 40 x 20 centred in 100 x 100 lies at (30, 40).
        ModeCase{"centred", u"halves.png", SHOW_MODE_ALIGN, 1, 4, {30, 40}, kRed},
        ModeCase{"centredLastPixel", u"halves.png", SHOW_MODE_ALIGN, 1, 4, {69, 59}, kBlue},
        ModeCase{"centredOutside", u"halves.png", SHOW_MODE_ALIGN, 1, 4, {29, 40}, kBackground},
        ModeCase{"bottomRight", u"halves.png", SHOW_MODE_ALIGN, 2, 8, {60, 80}, kRed},
        ModeCase{"topLeft", u"halves.png", SHOW_MODE_ALIGN, 0, 0, {0, 0}, kRed},
        ModeCase{"tiledSecondColumn", u"halves.png", SHOW_MODE_TILE, 0, 0, {45, 25}, kRed},
        ModeCase{"tiledCutAtTheEdge", u"halves.png", SHOW_MODE_TILE, 0, 0, {99, 99}, kRed},
        ModeCase{"stretched", u"halves.png", SHOW_MODE_STRETCH, 0, 0, {45, 99}, kRed},
        ModeCase{"stretchedRight", u"halves.png", SHOW_MODE_STRETCH, 0, 0, {55, 0}, kBlue},
        ModeCase{"nineGridEdge", u"framed.png", SHOW_MODE_FRAME, 0, 0, {2, 50}, kEdge},
        ModeCase{"nineGridMiddle", u"framed.png", SHOW_MODE_FRAME, 0, 0, {50, 50}, kMiddle},
        ModeCase{"marginsKeepTwoPixels", u"framed.png", SHOW_MODE_FRAME_MID, 0, 0, {2, 50}, kEdge},
        ModeCase{"marginsStretchTheRest", u"framed.png", SHOW_MODE_FRAME_MID, 0, 0, {5, 50}, kEdge},
        ModeCase{"custom", u"halves.png", SHOW_MODE_CUSTOM, 0, 0, {5, 5}, kBlue}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PictureTest, ImagesAreOwnedAndReplacedAndFramesCutTheStrip) {
    MPicture* picture = AddPicture(u"halves.png");
    EXPECT_EQ(picture->GetImageSize().cx, 40);
    EXPECT_TRUE(picture->SetImage(u"halves.png", 2));
    // Two frames split the 40-wide strip into two 20 x 20 frames, and the size reported is one
    // frame's.
    EXPECT_EQ(picture->GetImageSize().cx, 20);
    EXPECT_EQ(picture->GetImageSize().cy, 20);
    EXPECT_TRUE(picture->SetImage(u"halves.png", 0)); // no frames counts as one
    EXPECT_EQ(picture->GetImageSize().cx, 40);

    // A failed load leaves no picture and a control that still draws.
    EXPECT_FALSE(picture->SetImage(u"missing.png", 1));
    // A path that climbs out of the folder is refused just like a missing file.
    EXPECT_FALSE(picture->SetImage(u"../halves.png", 1));
    EXPECT_FALSE(picture->HasPicture());
    // (150, 150) is the control's centre, which the picture covered before.
    ExpectNear(PixelAt(150, 150), kBackground);
}

TEST_F(PictureTest, SetShowModeReportsWhetherAnythingChanged) {
    MPicture* picture = AddPicture(u"halves.png");
    // 0 here shows that ALIGN is already a new picture's mode, so nothing changed.
    EXPECT_EQ(picture->SetShowMode(SHOW_MODE_ALIGN), 0);
    EXPECT_EQ(picture->SetShowMode(SHOW_MODE_FRAME, 4), 1);
    EXPECT_EQ(picture->SetShowMode(SHOW_MODE_FRAME, 4), 0);
    // The same mode with another size still counts as a change.
    EXPECT_EQ(picture->SetShowMode(SHOW_MODE_FRAME, 6), 1);
    EXPECT_EQ(picture->SetShowModeMID(1, 2, 3, 4), 1);
    EXPECT_EQ(picture->GetShowMode(), SHOW_MODE_FRAME_MID);
}

} // namespace
} // namespace tessel::test
