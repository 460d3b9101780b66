// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/images/gen/GifWriter.h"
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/keyboard/CKeyboardTips.h"
#include "toolkit/keyboard/LoadingWnd.h"
#include "toolkit/keyboard/MAirBladder.h"

namespace tessel::test {
namespace {

// Reads the window's rectangle in screen coordinates into a zero-initialised RECT, so the tests
// can compare whole rectangles with EXPECT_EQ.
RECT PlaceOf(const MWindow& window) {
    RECT place{};
    GetWindowRect(window.GetSafeHwnd(), &place);
    return place;
}

// Uses the shared ControlsTest fixture, which provides m_dialog, Pump, Screen, Pm and the capture
// helpers.
class BalloonTest : public ControlsTest {};

TEST_F(BalloonTest, KeyBalloonSitsAboveItsAnchorAndRepaintsOnlyForNewTexts) {
    CKeyboardTips tips;
    ASSERT_NE(tips.Create(m_dialog.GetSafeHwnd(), u"KeyboardTip Window", WS_POPUP,
                          WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, RECT{0, 0, 150, 80}),
              nullptr);
    // The 150 x 80 window is centred on the anchor's x and ends at its y: 500 - 75 = 425, 500 + 75
    // = 575, 300 - 80 = 220.
    tips.SetAirBladderMsg(u"A", u"Keyboard", u"Macro 1", {500, 300});
    EXPECT_EQ(PlaceOf(tips), (RECT{425, 220, 575, 300}));
    // The paint count is taken after the first message, so only the identical second call is
    // measured; repeating the same texts must not add a paint.
    const int paints = tips.GetPaintCount();
    tips.SetAirBladderMsg(u"A", u"Keyboard", u"Macro 1", {500, 300});
    EXPECT_EQ(tips.GetPaintCount(), paints);
    // An empty title leaves the window where it was.
    tips.SetAirBladderMsg(u"", u"", u"", {900, 900});
    EXPECT_EQ(PlaceOf(tips), (RECT{425, 220, 575, 300}));
    // At the top of the work area it hangs below the key; at the side it is pushed inside.
    tips.SetAirBladderMsg(u"Esc", u"Keyboard", u"Esc", {30, 40}, POINT{30, 83});
    EXPECT_EQ(PlaceOf(tips), (RECT{0, 83, 150, 163}));
}

TEST_F(BalloonTest, KeyBalloonPaintsTitleAndDetailOnItsDarkFace) {
    CKeyboardTips tips;
    tips.Create(m_dialog.GetSafeHwnd(), u"KeyboardTip Window", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                RECT{0, 0, 150, 80});
    tips.SetAirBladderMsg(u"Shift", u"Keyboard", u"Volume up", {500, 300});
    tips.ShowWindow(SW_SHOWNA);
    Pump();
    auto picture = CaptureWindow(tips.GetSafeHwnd());
    ASSERT_NE(picture, nullptr);
    // Pixel (75, 5) is at the top middle, away from the text and the corners, so it shows the
    // plain face colour.
    ExpectNear(Unpremultiply(picture->PixelAt(75, 5)), 0xFF232323);
    // The corners are cut (transparent where a compositor runs).
    EXPECT_LT(AlphaOf(Unpremultiply(picture->PixelAt(0, 0))), 16);
    // Some text pixel of the detail line is in the text colour's red.
    int red = 0;
    // Scans the lower band (x 10..139, y 40..69) where the detail line is drawn and keeps the
    // highest red channel seen; a value above 200 shows text was drawn in its red colour.
    for (int x = 10; x < 140; ++x) {
        for (int y = 40; y < 70; ++y) {
            red = std::max(red, int(RedOf(Unpremultiply(picture->PixelAt(x, y)))));
        }
    }
    EXPECT_GT(red, 200);
}

TEST_F(BalloonTest, SquareCornersWithoutACompositor) {
    // Turns off compositor transparency on the headless screen; without it the corners cannot be
    // transparent, so the face fills them.
    Screen().SetTransparency(false);
    CKeyboardTips tips;
    tips.Create(m_dialog.GetSafeHwnd(), u"KeyboardTip Window", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                RECT{0, 0, 150, 80});
    tips.SetAirBladderMsg(u"Shift", u"Keyboard", u"Shift", {500, 300});
    tips.ShowWindow(SW_SHOWNA);
    Pump();
    auto picture = CaptureWindow(tips.GetSafeHwnd());
    // Transparency is switched back on before the checks, so a failing expectation cannot leave it
    // off for the tests that follow.
    Screen().SetTransparency(true);
    ExpectNear(Unpremultiply(picture->PixelAt(0, 0)), 0xFF232323);
}

// One placement case: mode selects the side, lines gives the text line count, and expected is the
// window rectangle AirBladderRect must return.
struct FitCase {
    const char* name;
    int mode;
    int lines;
    RECT expected; // for a text W x h per line at anchor (400, 200)
};

class BalloonFits : public ::testing::TestWithParam<FitCase> {};

// The window rectangle for each mode, for text 100 wide and 20 high per line.
TEST_P(BalloonFits, PlaceTheBalloonOnItsSide) {
    const FitCase& c = GetParam();
    // Text 100 wide and 20 high per line, with the anchor at (400, 200).
    EXPECT_EQ(AirBladderRect({400, 200}, c.mode, c.lines, 100, 20), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BalloonFits,
                         ::testing::Values(FitCase{"RightOneLine", 1, 1, {400, 180, 540, 220}},
                                           FitCase{"RightTwoLines", 1, 2, {400, 170, 540, 230}},
                                           FitCase{"Left", 2, 1, {260, 173, 400, 213}},
                                           FitCase{"Below", 3, 1, {375, 200, 515, 250}},
                                           FitCase{"Above", 4, 2, {335, 140, 465, 200}},
                                           // Never upside down: as tall as its lines (at least one).
                                           FitCase{"RightTopOneLine", 5, 1, {400, 190, 540, 230}},
                                           FitCase{"RightTopFourLines", 5, 4, {400, 190, 540, 250}},
                                           FitCase{"Unknown", 9, 1, {}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(BalloonTest, WindowBalloonHidesAfterFiveSecondsUnlessItStays) {
    Pm().SetAirBladderMsg(u"Hello", {400, 200}, AIRBLADDER_TYPE_NORMAL, AIRBLADDER_MODE_RIGHT);
    // The pointer is kept and reused after the second SetAirBladderMsg, so the test expects the
    // same balloon object to carry the new text.
    MAirBladder* balloon = Pm().GetAirBladder();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->GetLineCount(), 1);
    Pm().ShowAirBladder(1, 0);
    EXPECT_TRUE(balloon->IsWindowVisible());
    // 4990 ms is just inside the five seconds and 20 more reach 5010, just past them; the Pump
    // after each advance lets the timer fire.
    Screen().AdvanceClock(4990);
    Pump();
    EXPECT_TRUE(balloon->IsWindowVisible());
    Screen().AdvanceClock(20);
    Pump();
    EXPECT_FALSE(balloon->IsWindowVisible());

    // The newline splits the text into two lines; the STAY type keeps the balloon visible past six
    // seconds.
    Pm().SetAirBladderMsg(u"Two\nlines", {400, 200}, AIRBLADDER_TYPE_STAY, AIRBLADDER_MODE_RIGHT);
    EXPECT_EQ(balloon->GetLineCount(), 2);
    Pm().ShowAirBladder(1, 0);
    Screen().AdvanceClock(6000);
    Pump();
    EXPECT_TRUE(balloon->IsWindowVisible());
}

TEST_F(BalloonTest, OnlyTheOwnerHidesTheWindowBalloon) {
    // The second argument names the owner; with no balloon created yet, the call returns 0.
    EXPECT_EQ(Pm().ShowAirBladder(1, 5), 0); // no balloon yet
    Pm().SetAirBladderMsg(u"Hello", {400, 200}, AIRBLADDER_TYPE_STAY, AIRBLADDER_MODE_BELOW);
    EXPECT_EQ(Pm().ShowAirBladder(1, 5), 1);
    // Owner 5 showed the balloon, so a hide from owner 6 is refused and returns 0; only owner 5's
    // hide returns 1 and hides it.
    EXPECT_EQ(Pm().ShowAirBladder(0, 6), 0);
    EXPECT_TRUE(Pm().GetAirBladder()->IsWindowVisible());
    EXPECT_EQ(Pm().ShowAirBladder(0, 5), 1);
    EXPECT_FALSE(Pm().GetAirBladder()->IsWindowVisible());
}

TEST_F(BalloonTest, WindowBalloonStaysInsideTheWorkArea) {
    // Anchored near the bottom-right corner of the 1920 x 1080 area the checks use, the balloon
    // must be moved back inside rather than spill over or shrink to nothing (width above 40).
    Pm().SetAirBladderMsg(u"A rather long balloon text", {1900, 1070}, AIRBLADDER_TYPE_STAY,
                          AIRBLADDER_MODE_RIGHT);
    const RECT place = PlaceOf(*Pm().GetAirBladder());
    EXPECT_LE(place.right, 1920);
    EXPECT_LE(place.bottom, 1080);
    EXPECT_GT(place.Width(), 40);
}

class LoadingTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // A 3-frame animation: red, green, blue.
        const std::vector<uint8_t> palette{255, 0, 0, 0, 255, 0, 0, 0, 255};
        std::vector<std::vector<uint8_t>> frames;
        for (uint8_t i = 0; i < 3; ++i) {
            // Frame i is 40 x 20 pixels all of palette index i, so frame 0 is red, frame 1 green
            // and frame 2 blue.
            frames.emplace_back(size_t(40 * 20), i);
        }
        std::filesystem::create_directories(path / "images" / "loading");
        ASSERT_TRUE(
            skin::WriteGif(path / "images" / "loading" / "loading.gif", 40, 20, palette, -1, frames, 4));
        // The close button picture: the first 24 columns in one colour, the rest in another.
        WriteImage("img_sys_close.png", 96, 24, [](int x, int) { return x < 24 ? 0xFF0000FF : 0xFFFF0000; });
    }
    // Samples (150, 100), the middle of the 300 x 200 splash, where the animation is drawn.
    Argb AnimationPixel(LoadingWnd& window) {
        auto picture = CaptureWindow(window.GetSafeHwnd());
        return Unpremultiply(picture->PixelAt(150, 100));
    }
};

TEST_F(LoadingTest, AnimationWrapsAfterTheFramesTheGifHas) {
    LoadingWnd loading;
    ASSERT_NE(loading.CreateDlg(m_dialog.GetSafeHwnd(), RECT{500, 400, 800, 600}), nullptr);
    ASSERT_EQ(loading.GetFrameCount(), 3);
    Pump();
    ExpectNear(AnimationPixel(loading), 0xFFFF0000);
    std::vector<int> seen;
    // Each pass advances one kTickMs tick and records the frame index afterwards.
    for (int tick = 0; tick < 8; ++tick) {
        Screen().AdvanceClock(LoadingWnd::kTickMs);
        Pump();
        seen.push_back(loading.GetCurrentFrame());
    }
    // Every second tick moves on; after the third frame comes the first.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1}));
    // After eight ticks the current frame is 1, so the green frame shows.
    ExpectNear(AnimationPixel(loading), 0xFF00FF00);
}

TEST_F(LoadingTest, CloseButtonPostsItsMessageToTheParent) {
    LoadingWnd loading;
    ASSERT_NE(loading.CreateDlg(m_dialog.GetSafeHwnd(), RECT{500, 400, 800, 600}), nullptr);
    // In window coordinates the 24 x 24 close box ends 15 pixels in from the 300-wide splash's
    // right edge (261 + 24 = 285) and starts 10 down.
    EXPECT_EQ(loading.GetCloseRect(), (CRect{261, 10, 285, 34}));
    const HWND hwnd = loading.GetSafeHwnd();
    // Only the splash's own messages are handled, so what it posts to the parent stays queued.
    auto pumpSplash = [&] {
        MSG msg;
        while (PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    };
    auto closeAsked = [&] {
        MSG msg;
        // Removes one pending kCloseMessage from the dialog's queue and reports whether there was
        // one, so each check sees only posts since the last.
        return PeekMessageW(&msg, m_dialog.GetSafeHwnd(), LoadingWnd::kCloseMessage,
                            LoadingWnd::kCloseMessage, PM_REMOVE) != 0;
    };
    // Screen point (770, 420) is (270, 20) inside the splash at (500, 400), which falls in the
    // close rectangle.
    Screen().MoveMouse(500 + 270, 400 + 20);
    pumpSplash();
    EXPECT_EQ(loading.GetButtonState(), LoadingWnd::ButtonState::Hover);
    Screen().PressButton(HeadlessBackend::Button::Left);
    pumpSplash();
    EXPECT_EQ(loading.GetButtonState(), LoadingWnd::ButtonState::Pressed);
    // The press alone only changes the button's look; the message is posted on release.
    EXPECT_FALSE(closeAsked());
    Screen().ReleaseButton(HeadlessBackend::Button::Left);
    pumpSplash();
    EXPECT_TRUE(closeAsked());
    // The owner's answer: closing the splash ends its window.
    loading.CloseWindow();
    pumpSplash();
    EXPECT_FALSE(IsWindow(hwnd));
}

} // namespace
} // namespace tessel::test

namespace tessel::test {
namespace {

// One shape case: the dialog's width, whether the compositor shows transparency, and whether the
// top corners are expected to be transparent.
struct ShapeCase {
    const char* name;
    int width;
    bool transparency;
    bool cut;
};

// Not derived from ControlsTest: each case starts the headless platform itself and makes its own
// dialog.
class WindowShapes : public ::testing::TestWithParam<ShapeCase> {
protected:
    void SetUp() override { ASSERT_TRUE(InitPlatform(BackendKind::Headless)); }
    // Turning transparency back on after every case keeps a false setting from leaking into later
    // tests, even when a case fails.
    void TearDown() override { HeadlessBackend::Active()->SetTransparency(true); }
};

// The main window's polygon: the top corners cut where a compositor shows transparency, for the
// one size the shape is made for.
TEST_P(WindowShapes, CutTheTopCornersOfThePolygonWindow) {
    const ShapeCase& c = GetParam();
    HeadlessBackend::Active()->SetTransparency(c.transparency);
    TestDialog dialog;
    dialog.SetPolygon(1);
    ASSERT_NE(dialog.Create(nullptr, u"shape", WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, c.width, 720}), nullptr);
    // HasCutCorners depends on the width alone: the NoCompositorSquare case still reports cut
    // corners, yet its pixels stay opaque.
    EXPECT_EQ(dialog.HasCutCorners(), c.width == 1200);
    MSG msg;
    // Drains the whole queue, since this fixture has no Pump, so the window is painted before
    // capture.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
    auto picture = CaptureWindow(dialog.GetSafeHwnd());
    const auto alpha = [&](int x, int y) { return int(AlphaOf(Unpremultiply(picture->PixelAt(x, y)))); };
    // Points (2, 2), (width - 3, 2) and (1, 50) lie inside the cut triangles; with cuts their
    // alpha is 0, without them above 200.
    if (c.cut) {
        EXPECT_EQ(alpha(2, 2), 0);
        EXPECT_EQ(alpha(c.width - 3, 2), 0);
        EXPECT_EQ(alpha(1, 50), 0);
    } else {
        EXPECT_GT(alpha(2, 2), 200);
        EXPECT_GT(alpha(c.width - 3, 2), 200);
    }
    // Below and beside the triangles the window is whole.
    EXPECT_GT(alpha(40, 2), 200);
    EXPECT_GT(alpha(2, 60), 200);
    EXPECT_GT(alpha(c.width - 3, 60), 200);
    dialog.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowShapes,
                         ::testing::Values(ShapeCase{"Composited", 1200, true, true},
                                           ShapeCase{"NoCompositorSquare", 1200, false, false},
                                           ShapeCase{"OtherSizeSquare", 1199, true, false}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace tessel::test
