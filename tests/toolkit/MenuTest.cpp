// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/MenuWnd.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/MWindow.h"
#include "toolkit/core/Manager.h"

namespace tessel::test {
namespace {

// The message id the menu is created with. Catcher records only messages with this id.
constexpr UINT kNotify = 1692;
// evdev codes
constexpr uint32_t kEnter = 28, kEscape = 1, kDown = 108, kUp = 103;

/// A window that keeps the menu messages it is sent.
class Catcher : public MWindow {
public:
    // Records the wParam and lParam of each kNotify message and passes every message on to MWindow
    // unchanged.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kNotify) {
            commands.push_back({wParam, lParam});
        }
        return MWindow::OnWindowMessage(message, wParam, lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> commands;
};

class MenuTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The catcher is the menu's owner window. It is placed at (1500, 800), away from the menu
        // positions the tests use.
        ASSERT_NE(m_catcher.Create(nullptr, u"catcher", WS_POPUP | WS_VISIBLE, 0, RECT{1500, 800, 1600, 900}),
                  nullptr);
    }
    void TearDown() override {
        // The menu goes first, while its owner window still exists.
        m_menu.reset();
        m_catcher.DestroyWindow();
        ControlsTest::TearDown();
    }
    /// A menu of four items at (300, 300), as the macro list's menu is.
    MenuWnd& MakeMenu(POINT at = {300, 300}) {
        m_menu = std::make_unique<MenuWnd>(&m_recorder);
        // The owner, the screen point, kNotify and 150 are passed in. The layout test shows 150 to
        // be the window's width.
        EXPECT_TRUE(m_menu->Create(m_catcher.GetSafeHwnd(), at, kNotify, u"", 4, 150, BACK_MODE_FRAME));
        m_menu->AddMenu(u"Rename", 605);
        m_menu->AddMenu(u"Import", 606);
        m_menu->AddMenu(u"Export", 607);
        m_menu->AddMenu(u"Del", 608);
        return *m_menu;
    }
    RECT WindowRect() {
        RECT rect{};
        m_menu->GetWindowRect(&rect);
        return rect;
    }
    /// Clicks the middle of an item, in screen terms.
    void ClickItem(UINT id) {
        // The item's rectangle is in client coordinates, so it is converted to screen coordinates.
        // Click takes positions relative to kLeft and kTop, so those are subtracted.
        const CRect r = m_menu->GetItem(id)->GetRect();
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(m_menu->GetSafeHwnd(), &p);
        Click(p.x - kLeft, p.y - kTop);
    }
    void Keys(std::initializer_list<uint32_t> codes) {
        for (uint32_t code : codes) {
            // Only Enter also carries the character '\r'. All the keys are queued before a single
            // Pump.
            Screen().Tap(code, code == kEnter ? U'\r' : 0);
        }
        Pump();
    }
    // A menu closes by destroying its window, so an open menu needs a handle that is still a
    // window.
    bool MenuOpen() { return m_menu->GetSafeHwnd() && IsWindow(m_menu->GetSafeHwnd()); }

    Catcher m_catcher;
    std::unique_ptr<MenuWnd> m_menu;
};

TEST_F(MenuTest, ItemsStackFromTheTopAndTheWindowFitsThem) {
    MenuWnd& menu = MakeMenu();
    // Items are 36 pixels tall and start at y = 2, running from x = 10 to 148, which is 2 short of
    // the width of 150. The fourth item starts at 2 + 3 * 36 = 110, and the window's height is 146
    // + 2 = 148.
    EXPECT_EQ(menu.GetItem(605)->GetRect(), (CRect{10, 2, 148, 38}));
    EXPECT_EQ(menu.GetItem(608)->GetRect(), (CRect{10, 110, 148, 146}));
    EXPECT_EQ(WindowRect(), (RECT{300, 300, 450, 448}));
    menu.AddSeparator(700);
    menu.AddMenu(u"After", 609);
    // Hiding Import takes it out of the layout, so Export and Del move up by 36. The separator
    // then sits at 110, is 4 pixels tall and spans from x = 2, and "After" starts at 114.
    menu.SetItemVisible(606, 0);
    EXPECT_EQ(menu.GetItem(700)->GetRect(), (CRect{2, 110, 148, 114}));
    EXPECT_EQ(menu.GetItem(609)->GetRect(), (CRect{10, 114, 148, 150}));
    EXPECT_EQ(WindowRect().bottom - WindowRect().top, 152);
}

TEST_F(MenuTest, ALongTextWidensTheMenuForEveryItem) {
    MenuWnd& menu = MakeMenu();
    const std::u16string text = u"A much longer entry than the others";
    menu.AddMenu(text, 609);
    const int width = menu.GetMenuWidth();
    EXPECT_GT(width, 150);
    // The text fits after the item's start and its icon column.
    const Font font(Manager::GetFontName(), 16);
    // The lower bound is the item's start at 10, then the icon column, then the text's width, then
    // the right margin of 2.
    EXPECT_GE(width, 10 + MenuItem::kIconColumn + Graphics::Measure(text, font).width + 2);
    for (MenuItem* item : menu.GetItems()) {
        EXPECT_EQ(item->GetRect().right, width - 2);
    }
    EXPECT_EQ(WindowRect().right - WindowRect().left, width);
}

TEST_F(MenuTest, AClickPostsTheItemsIdAndCloses) {
    MakeMenu();
    m_menu->ShowWindow(SW_SHOW);
    Pump();
    ClickItem(607);
    Pump();
    // The id arrives in lParam with a wParam of 0, and the menu closes after posting it.
    EXPECT_EQ(m_catcher.commands, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 607}}));
    EXPECT_FALSE(MenuOpen());
}

TEST_F(MenuTest, ShowModalReturnsAfterAChoice) {
    MakeMenu();
    m_menu->ShowWindow(SW_SHOW);
    // The click waits in the queue; the modal loop takes it.
    const CRect r = m_menu->GetItem(606)->GetRect();
    // The press and release are queued inside Import's rectangle before ShowModal starts, with the
    // window at (300, 300).
    Screen().MoveMouse(300 + r.left + 5, 300 + r.top + 5);
    Screen().PressButton(HeadlessBackend::Button::Left);
    Screen().ReleaseButton(HeadlessBackend::Button::Left);
    m_menu->ShowModal(SW_SHOW);
    Pump();
    EXPECT_EQ(m_catcher.commands, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 606}}));
}

TEST_F(MenuTest, AnOutsidePressOrEscapeClosesWithoutACommand) {
    // A picture under the press position. It must get no "down" event, so the press that closes
    // the menu must not reach it.
    TestPicture* below = Add(50, {0, 0, 100, 100});
    MakeMenu();
    m_menu->ShowWindow(SW_SHOW);
    Pump();
    Click(50, 50);
    EXPECT_FALSE(MenuOpen());
    EXPECT_TRUE(std::none_of(below->events.begin(), below->events.end(),
                             [](const std::string& e) { return e.rfind("down", 0) == 0; }));
    MakeMenu();
    m_menu->ShowWindow(SW_SHOW);
    Pump();
    Keys({kEscape});
    EXPECT_FALSE(MenuOpen());
    EXPECT_TRUE(m_catcher.commands.empty());
}

TEST_F(MenuTest, KeysMoveOverEnabledItemsAndEnterChooses) {
    MakeMenu();
    // Import is disabled, so keyboard moves skip it.
    m_menu->SetItemEnable(606, 0);
    m_menu->ShowWindow(SW_SHOW);
    Pump();
    Keys({kDown, kDown}); // Rename, then Export: Import is disabled
    EXPECT_TRUE(m_menu->GetItem(607)->IsHot());
    Keys({kUp, kUp, kEnter}); // Rename, then round to Del
    EXPECT_EQ(m_catcher.commands, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 608}}));
}

TEST_F(MenuTest, CheckItemsToggleAndNamedGroupsActAsRadioItems) {
    MenuWnd& menu = MakeMenu();
    // A clicked check item toggles its check. The two items of group "side" behave as radio items:
    // checking one clears the other, and clicking the checked one again keeps it checked. None of
    // these clicks closes the menu or posts kNotify.
    menu.AddMenu(u"Check", 610, u"", 1, 1);
    menu.AddMenu(u"Left", 611, u"", 1, 2, u"side");
    menu.AddMenu(u"Right", 612, u"", 1, 3, u"side");
    menu.ShowWindow(SW_SHOW);
    Pump();
    ClickItem(610);
    EXPECT_TRUE(menu.GetItem(610)->GetCheck());
    ClickItem(610);
    EXPECT_FALSE(menu.GetItem(610)->GetCheck());
    ClickItem(611);
    ClickItem(612);
    ClickItem(612);
    EXPECT_FALSE(menu.GetItem(611)->GetCheck());
    EXPECT_TRUE(menu.GetItem(612)->GetCheck());
    EXPECT_TRUE(MenuOpen());
    EXPECT_TRUE(m_catcher.commands.empty());
    // The first call returns true and the second false.
    EXPECT_TRUE(menu.SetItemCheck(1, 1));
    EXPECT_FALSE(menu.SetItemCheck(9, 1));
    ControlProperties properties;
    menu.GetItem(610)->InspectControl(properties);
    // The inspector reports the checked state as a bare word and the text as a quoted string.
    EXPECT_EQ(*properties.Find("checked"), "true");
    EXPECT_EQ(*properties.Find("text"), R"("Check")");
}

TEST_F(MenuTest, MenusStayInsideTheWorkArea) {
    // The work area ends at 1040, 40 pixels above the bottom of the screen, and the menu is 150 x
    // 148.
    Screen().SetScreen({0, 0, 1920, 1080}, {0, 0, 1920, 1040});
    struct Case {
        POINT at;
        RECT expected;
    } cases[] = {
        {{1900, 100}, {1750, 100, 1900, 248}}, // no room right: to the left of the point
        {{100, 1000}, {100, 852, 250, 1000}},  // no room below: above it
        {{-50, -20}, {0, 0, 150, 148}},
    };
    // 1900 + 150 passes 1920, so the menu goes left to 1750. 1000 + 148 passes 1040, so it goes up
    // to 852. A negative point is clamped to (0, 0).
    for (const Case& c : cases) {
        MakeMenu(c.at);
        EXPECT_EQ(WindowRect(), c.expected) << c.at.x << "," << c.at.y;
    }
}

} // namespace
} // namespace tessel::test
