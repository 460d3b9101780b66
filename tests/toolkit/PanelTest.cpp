// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/CArea.h"
#include "toolkit/controls/MPanel.h"

namespace tessel::test {
namespace {

constexpr Argb kBackground = 0xFE060F10; // the dialog's inner colour

// Helpers place a panel in the dialog's manager and create TestPicture children inside a panel by
// class name.
class PanelTest : public ControlsTest {
protected:
    MPanel* AddPanel(UINT id, const CRect& rect) {
        return static_cast<MPanel*>(Pm().AddControl(std::make_unique<MPanel>(&m_dialog, id, rect, 1)));
    }
    TestPicture* AddChild(MPanel* panel, UINT id, const CRect& rect) {
        return static_cast<TestPicture*>(panel->CreateControl(u"TestPicture", id, rect));
    }
};

// A 100 x 100 panel whose content is 300 high, scrolled to half its range, is 100 pixels down its
// content: children show 100 pixels higher, cut to the panel, and points reach them shifted.
TEST_F(PanelTest, ScrolledContentIsShownShiftedAndClippedAndTakesShiftedPoints) {
    MPanel* panel = AddPanel(20, {50, 50, 150, 150});
    TestPicture* lower = AddChild(panel, 21, {60, 160, 120, 190});
    TestPicture* upper = AddChild(panel, 22, {60, 100, 120, 155});
    // Virtual height 300 in a panel 100 high leaves 200 pixels to scroll. Position 500 gives the
    // offset of 100, half that range.
    panel->SetVirtualHeight(300);
    panel->GetScrollVertical()->SetScrollCurrentPos(500);
    ASSERT_EQ(panel->GetVerticalOffset(), 100);
    panel->UpdateControl(0);

    // lower, at y 160..190, shows at 60..90 after the 100-pixel shift.
    EXPECT_EQ(PixelAt(70, 70), TestPicture::kNormal); // lower, shown at 60..90
    ExpectNear(PixelAt(70, 165), kBackground);        // where lower would be unscrolled
    // upper, at 100..155, shifts to 0..55 and is cut at the panel's top at 50, so only 50..55
    // shows.
    EXPECT_EQ(PixelAt(70, 52), TestPicture::kNormal); // upper, cut at the panel's top
    ExpectNear(PixelAt(70, 45), kBackground);

    Press(70, 70);
    Release(70, 70);
    // The point (70, 70) reaches lower shifted back by the offset, as (70, 170) in content
    // coordinates.
    EXPECT_EQ(lower->events.back(), "up 70,170");
    EXPECT_TRUE(upper->events.empty() || upper->events.back().rfind("move", 0) == 0);

    // A child's repaint asks for its shown place only.
    lower->UpdateControl(1);
    // The dirty area is lower's shown place at 60..90, not its content place at 160..190.
    EXPECT_EQ(PendingUpdate(), (RECT{60, 60, 120, 90}));
}

// One row per wheel case: content height, whether scrolling is on, start position, direction, the
// position expected after one step, and whether OnScroll reports the wheel as taken.
struct WheelCase {
    const char* name;
    int virtualHeight;
    BOOL scrollEnabled;
    int start;
    UINT direction; // 1 down, 0 up
    int expected;
    BOOL taken;
};

class PanelWheel : public PanelTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(PanelWheel, MovesOneStepWithinTheRange) {
    const WheelCase& c = GetParam();
    MPanel* panel = AddPanel(20, {50, 50, 150, 150});
    panel->SetVirtualHeight(c.virtualHeight);
    panel->SetEnableScroll(c.scrollEnabled);
    panel->GetScrollVertical()->SetScrollCurrentPos(c.start);
    EXPECT_EQ(panel->OnScroll(1, c.direction, {100, 100}), c.taken);
    EXPECT_EQ(panel->GetScrollVertical()->GetScrollCurrentPos(), c.expected);
}

// One step is 10 positions. downAtBottom stops at 1000 instead of 1005. A content height that fits
// the 100-pixel panel, a zero height and disabled scrolling each leave the position alone and
// report the wheel as not taken.
INSTANTIATE_TEST_SUITE_P(Cases, PanelWheel,
                         ::testing::Values(WheelCase{"down", 300, 1, 0, 1, 10, 1},
                                           WheelCase{"upAtTop", 300, 1, 0, 0, 0, 1},
                                           WheelCase{"downAtBottom", 300, 1, 995, 1, 1000, 1},
                                           WheelCase{"contentFits", 100, 1, 0, 1, 0, 0},
                                           WheelCase{"noVirtualSize", 0, 1, 0, 1, 0, 0},
                                           WheelCase{"scrollingOff", 300, 0, 0, 1, 0, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PanelTest, TheWindowsWheelReachesThePanelUnderTheMouse) {
    MPanel* panel = AddPanel(20, {50, 50, 150, 150});
    panel->SetVirtualHeight(300);
    // -240 is two notches down at a point inside the panel, giving two steps of 10 and position
    // 20.
    Wheel(100, 100, -240);
    EXPECT_EQ(panel->GetScrollVertical()->GetScrollCurrentPos(), 20);
}

TEST_F(PanelTest, ChildrenMadeBeforeThePanelHadAWindowGetItWithThePanel) {
    // outer is built for the dialog but not yet added to its manager, and inner is made with no
    // owner at all.
    auto outer = std::make_unique<MPanel>(&m_dialog, 30, CRect{0, 0, 200, 200}, 1);
    auto* inner = static_cast<MPanel*>(
        outer->AddControl(std::make_unique<MPanel>(nullptr, 31, CRect{0, 0, 100, 100}, 1)));
    TestPicture* child = AddChild(inner, 32, {10, 10, 50, 50});
    MControl* area = outer->CreateArea(u"CArea", 33, {0, 0, 200, 20});
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetManager(), nullptr);
    EXPECT_FALSE(outer->IsAttached());

    // Adding outer attaches the whole tree. The nested panel, the area and the panels' own scroll
    // bars all get the dialog's manager.
    MPanel* attached = static_cast<MPanel*>(Pm().AddControl(std::move(outer)));
    EXPECT_TRUE(attached->IsAttached());
    EXPECT_TRUE(inner->IsAttached());
    for (const MControl* control :
         {static_cast<MControl*>(child), area, static_cast<MControl*>(inner->GetScrollVertical())}) {
        EXPECT_EQ(control->GetManager(), &Pm());
    }
    EXPECT_EQ(PixelAt(20, 30), TestPicture::kNormal);

    // Its repaints now reach the window.
    child->pressed = true;
    // After the change, the dirty area is child's rectangle and the child's pixel shows kPressed.
    child->UpdateControl(1);
    EXPECT_EQ(PendingUpdate(), (RECT{10, 10, 50, 50}));
    EXPECT_EQ(PixelAt(20, 30), TestPicture::kPressed);
}

TEST_F(PanelTest, GetControlSearchesChildrenDepthFirstThenAreas) {
    MPanel* outer = AddPanel(40, {0, 0, 300, 300});
    auto* inner = static_cast<MPanel*>(outer->CreateControl(u"MTabLayout", 41, {0, 0, 200, 200}));
    ASSERT_NE(inner, nullptr);
    TestPicture* deep = AddChild(inner, 42, {10, 10, 20, 20});
    MControl* outerArea = outer->CreateArea(u"CArea", 43, {0, 0, 300, 10});
    // deepTwin shares id 43 with outerArea, so the search order decides which one is found.
    TestPicture* deepTwin = AddChild(inner, 43, {30, 30, 40, 40});

    EXPECT_EQ(m_dialog.GetControl(42), deep);
    EXPECT_EQ(outer->GetControl(42), deep);
    EXPECT_EQ(outer->GetControl(43), deepTwin); // children before areas
    EXPECT_NE(outer->GetControl(43), outerArea);
    // Ids 1 and 2 find a panel's own vertical and horizontal scroll bars.
    EXPECT_EQ(outer->GetControl(1), outer->GetScrollVertical());
    EXPECT_EQ(inner->GetControl(2), inner->GetScrollHorizontal());
    EXPECT_EQ(outer->GetControl(999), nullptr);
}

TEST_F(PanelTest, SettingTheRectangleLaysTheBarsOutHiddenAtTheStart) {
    MPanel* panel = AddPanel(20, {50, 50, 150, 150});
    TestPicture* child = AddChild(panel, 21, {60, 60, 70, 70});
    panel->SetVirtualHeight(300);
    // The bar is made visible and scrolled so that SetRect's resets can be seen.
    panel->GetScrollVertical()->SetVisible(1);
    panel->GetScrollVertical()->SetScrollCurrentPos(500);

    // SetRect resets the virtual height and the scroll position and hides the vertical bar. It
    // lays both bars out 5 pixels thick along the right and bottom edges.
    panel->SetRect(CRect{10, 20, 210, 120});
    EXPECT_EQ(panel->GetVirtualHeight(), 0);
    EXPECT_EQ(panel->GetScrollVertical()->GetRect(), (RECT{205, 20, 210, 120}));
    EXPECT_EQ(panel->GetScrollHorizontal()->GetRect(), (RECT{10, 115, 210, 120}));
    EXPECT_FALSE(panel->GetScrollVertical()->IsVisible());
    EXPECT_EQ(panel->GetScrollVertical()->GetScrollCurrentPos(), 0);
    EXPECT_EQ(child->GetRect(), (RECT{60, 60, 70, 70})); // children keep their places

    // Enabling or disabling the panel carries through to its children.
    panel->SetEnabled(0);
    EXPECT_FALSE(child->IsEnabled());
    panel->SetEnabled(1);
    EXPECT_TRUE(child->IsEnabled());
}

TEST_F(PanelTest, APageTakesTheMouseOnlyOverItsChildren) {
    TestPicture* beneath = Add(50, {0, 0, 60, 60});
    auto* page = static_cast<MPanel*>(m_dialog.CreateControl(u"MTabLayout", 51, {0, 0, 400, 300}));
    TestPicture* onPage = AddChild(page, 52, {100, 100, 150, 150});

    // At (20, 20) the page has no child, so the click passes through to beneath.
    Click(20, 20);
    EXPECT_NE(std::find(beneath->events.begin(), beneath->events.end(), "down 20,20"), beneath->events.end());
    Click(120, 120);
    EXPECT_NE(std::find(onPage->events.begin(), onPage->events.end(), "down 120,120"), onPage->events.end());
    EXPECT_EQ(std::count(beneath->events.begin(), beneath->events.end(), "down 120,120"), 0);
    // Each control's press note comes before its click note, beneath's first, then the page
    // child's.
    EXPECT_EQ(m_dialog.notes, (std::vector<TestDialog::Note>{
                                  {50, NM_PRESSED}, {50, NM_CLICKED}, {52, NM_PRESSED}, {52, NM_CLICKED}}));
}

// The white of an area at `share` over the dialog's background.
constexpr Argb WhiteOver(double share) {
    // Each channel is background + (255 - background) * share, rounded. For example, share 0.5 on
    // 0x06 gives 6 + 124.5 + 0.5 = 131.
    auto mix = [share](int background) { return uint8_t(background + (255 - background) * share + 0.5); };
    return MakeArgb(0xFF, mix(0x06), mix(0x0F), mix(0x10));
}

// One drawing case: the transparency at start and end, whether a frame is drawn, a point inside
// the area, and the colour expected there.
struct AreaCase {
    const char* name;
    int start, end;
    BOOL frame;
    POINT at; // inside the 100 x 100 area at (100, 100)
    Argb expected;
};

class AreaDrawing : public PanelTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(AreaDrawing, FillsOrVeilsWithItsColour) {
    const AreaCase& c = GetParam();
    auto* area = static_cast<CArea*>(m_dialog.CreateArea(u"CArea", 60, {100, 100, 200, 200}, nullptr, 0, 0));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->IsEnabled()); // made enabled whatever the request says
    // start and end are transparency percentages from top to bottom, with white as the colour.
    // Equal values give an even veil, and 0 to 100 gives a vertical fade.
    area->SetTransparent(c.start, c.end, RGB(255, 255, 255));
    area->SetFrame(c.frame, 0xFE050505);
    area->SetVisible(1);
    // The window's own pixels are at alpha 0xFE; only the colour counts here.
    ExpectNear(PixelAt(100 + c.at.x, 100 + c.at.y) | 0xFF000000, c.expected, 2);
}

// frameEdge reads x 0, which lies on the frame, and gets the frame colour. frameInside, at the
// centre, still gets the full fill.
INSTANTIATE_TEST_SUITE_P(
    Cases, AreaDrawing,
    ::testing::Values(AreaCase{"opaque", 0, 0, 0, {50, 50}, WhiteOver(1.0)},
                      // 80 % transparent: alpha 51 of the colour (itself at alpha 0xFE).
                      AreaCase{"veil", 80, 80, 0, {50, 50}, WhiteOver(51 / 255.0 * 0xFE / 255.0)},
                      AreaCase{"fadeTop", 0, 100, 0, {50, 0}, WhiteOver(0xFE / 255.0)},
                      AreaCase{"fadeBottom", 0, 100, 0, {50, 99}, WhiteOver(0xFE / 255.0 * 2 / 255.0)},
                      AreaCase{"frameInside", 0, 0, 1, {50, 50}, WhiteOver(1.0)},
                      AreaCase{"frameEdge", 0, 0, 1, {0, 50}, 0xFF050505}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace tessel::test
