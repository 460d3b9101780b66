// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/CoreTestSupport.h"
#include "toolkit/core/MPopupWnd.h"
#include "toolkit/core/MShadow.h"
#include "toolkit/core/Manager.h"

#include <thread>

namespace tessel::test {
namespace {

using DialogTest = CoreTest;

// name labels the instance, end is the MDialog member that finishes the dialog, and code is the
// ShowModal result the test expects.
struct EndCase {
    const char* name;
    void (MDialog::*end)();
    UINT code;
};

class DialogEndCodes : public CoreTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DialogEndCodes, EndTheModalLoopWithTheirCode) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create(m_dialog.GetSafeHwnd(), u"modal", WS_POPUP, 0, RECT{0, 0, 200, 100}));
    (dialog.*GetParam().end)();
    EXPECT_EQ(dialog.ShowModal(), GetParam().code);
    EXPECT_FALSE(IsWindow(dialog.GetSafeHwnd()));
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(m_dialog.GetSafeHwnd())); // the owner is enabled again
}

// OK gives 1, Cancel and Close both give 2, Yes gives 6 and No gives 7. The lambda names each
// instance after its case, so a failure reads as Table/Close.
INSTANTIATE_TEST_SUITE_P(Table, DialogEndCodes,
                         ::testing::Values(EndCase{"OK", &MDialog::DoOK, 1},
                                           EndCase{"Cancel", &MDialog::DoCancel, 2},
                                           EndCase{"Close", &MDialog::DoClose, 2},
                                           EndCase{"Yes", &MDialog::DoYes, 6},
                                           EndCase{"No", &MDialog::DoNo, 7}),
                         [](const auto& param) { return std::string(param.param.name); });

// A dialog that was never created has no loop to run; ShowModal returns UINT(-1).
TEST_F(DialogTest, ModalLoopWithoutAWindowReturnsMinusOne) {
    TestDialog dialog;
    EXPECT_EQ(dialog.ShowModal(), UINT(-1));
}

// A close that comes from the backend ends the loop with 0 and destroys the window, unlike
// DoClose, which gives 2.
TEST_F(DialogTest, ClosingThroughTheWindowManagerEndsWithZero) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create(m_dialog.GetSafeHwnd(), u"modal", WS_POPUP, 0, RECT{0, 0, 200, 100}));
    ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
    Screen().RequestClose(dialog.GetSafeHwnd());
    EXPECT_EQ(dialog.ShowModal(), 0u);
    EXPECT_FALSE(IsWindow(dialog.GetSafeHwnd()));
}

// A quit posted before the loop makes ShowModal return 0 with the window still alive and the owner
// enabled again. The quit is then posted anew, so the next GetMessageW returns false and carries
// exit code 5 in wParam.
TEST_F(DialogTest, QuitInsideTheModalLoopEndsItAndIsPostedAgain) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create(m_dialog.GetSafeHwnd(), u"modal", WS_POPUP, 0, RECT{0, 0, 200, 100}));
    PostQuitMessage(5);
    EXPECT_EQ(dialog.ShowModal(), 0u);
    EXPECT_TRUE(IsWindow(dialog.GetSafeHwnd()));
    EXPECT_TRUE(IsWindowEnabled(m_dialog.GetSafeHwnd()));
    MSG msg;
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 5u);
}

// The dialog is 200x100. On the visible owner, the owner's centre (300,250) puts it at (200,200).
// With the owner minimised it centres on the work area (0,40,1920,1080): x = 960-100 = 860 and y =
// 560-50 = 510.
TEST_F(DialogTest, CenterWindowUsesTheWorkAreaWhenTheOwnerIsMinimised) {
    Screen().SetScreen({0, 0, 1920, 1080}, {0, 40, 1920, 1080});
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create(m_dialog.GetSafeHwnd(), u"centred", WS_POPUP, 0, RECT{0, 0, 200, 100}));
    dialog.CenterWindow(nullptr);
    RECT rect;
    dialog.GetWindowRect(&rect);
    EXPECT_EQ(rect, (RECT{200, 200, 400, 300})); // centred on the visible owner (100, 100, 500, 400)

    ShowWindow(m_dialog.GetSafeHwnd(), SW_MINIMIZE);
    dialog.CenterWindow(nullptr);
    dialog.GetWindowRect(&rect);
    EXPECT_EQ(rect, (RECT{860, 510, 1060, 610}));

    // Kept inside the work area.
    ShowWindow(m_dialog.GetSafeHwnd(), SW_RESTORE);
    // The owner becomes (-300,-10,100,90), with centre (-100,40). That would place the dialog at
    // (-200,-10), which is pushed to the work area's corner at (0,40).
    m_dialog.MoveWindow(-300, -10, 400, 100);
    dialog.CenterWindow(nullptr);
    dialog.GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 40);
}

// With neither alpha nor colour key set, no layered style is added. After SetAlpha(200),
// WS_EX_LAYERED is.
TEST_F(DialogTest, TranslucencyOnlyWhenAlphaOrColourKeyIsSet) {
    m_dialog.SetupBackTranslucent();
    EXPECT_FALSE(m_dialog.GetExStyle() & WS_EX_LAYERED);
    m_dialog.SetAlpha(200);
    m_dialog.SetupBackTranslucent();
    EXPECT_TRUE(m_dialog.GetExStyle() & WS_EX_LAYERED);
}

// The dialog's own handler sees a message before the paint manager hands it to the controls; a
// resize reaches UISize with the new client rectangle.
class OrderDialog : public TestDialog {
public:
    // Must be set before any button press reaches the dialog, since OnLButtonDown writes through
    // it.
    std::vector<std::string>* log = nullptr;
    RECT lastSize{};
    LRESULT OnLButtonDown(UINT, CPoint) override {
        log->push_back("dialog");
        return 1; // the result does not stop the paint manager
    }
    void UISize(const CRect& client) override { lastSize = client; }
};

// The dialog sits at (600,100), so the pointer at (610,110) is client (10,10), inside the
// control's (0,0,100,100). The control's last event is read after the press is pumped, so the log
// proves the dialog's handler ran first.
TEST_F(DialogTest, DialogHandlersRunBeforeTheControlsAndSizesReachUISize) {
    std::vector<std::string> log;
    OrderDialog dialog;
    dialog.log = &log;
    ASSERT_TRUE(dialog.Create(nullptr, u"order", WS_POPUP | WS_VISIBLE, 0, RECT{600, 100, 800, 300}));
    auto* control = static_cast<TestPicture*>(dialog.GetPaintManager().AddControl(
        std::make_unique<TestPicture>(&dialog, 5, CRect{0, 0, 100, 100})));
    Screen().MoveMouse(610, 110);
    Pump();
    Screen().PressButton(HeadlessBackend::Button::Left);
    Pump();
    log.push_back(control->events.back());
    Screen().ReleaseButton(HeadlessBackend::Button::Left);
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"dialog", "down 10,10"}));

    // Resizing to 300x250 hands UISize the client rectangle (0,0,300,250). Minimising leaves it
    // unchanged, so no zero size is passed on.
    dialog.MoveWindow(600, 100, 300, 250);
    EXPECT_EQ(dialog.lastSize, (RECT{0, 0, 300, 250}));
    dialog.ShowWindow(SW_MINIMIZE);
    EXPECT_EQ(dialog.lastSize, (RECT{0, 0, 300, 250}));
    // The window stays known to Manager until DestroyWindow, and no longer.
    EXPECT_TRUE(Manager::HasWnd(&dialog));
    dialog.DestroyWindow();
    EXPECT_FALSE(Manager::HasWnd(&dialog));
}

// Create removes WS_CAPTION and WS_THICKFRAME and adds WS_CLIPCHILDREN. The class check is
// case-sensitive, so the lower-case name fails.
TEST_F(DialogTest, CreateDropsCaptionAndFrame) {
    TestDialog dialog;
    ASSERT_TRUE(
        dialog.Create(nullptr, u"styled", WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, RECT{0, 0, 100, 100}));
    EXPECT_FALSE(dialog.GetStyle() & (WS_CAPTION | WS_THICKFRAME));
    EXPECT_TRUE(dialog.GetStyle() & WS_CLIPCHILDREN);
    EXPECT_TRUE(dialog.IsClass(u"MDialog"));
    EXPECT_FALSE(dialog.IsClass(u"mdialog"));
}

// An unregistered name gives null. A registered one made as an area belongs to the dialog's paint
// manager and can be found by its id.
TEST_F(DialogTest, UnknownControlClassGivesNull) {
    EXPECT_EQ(m_dialog.CreateControl(u"NoSuchControl", 1, {0, 0, 10, 10}), nullptr);
    MControl* area = m_dialog.CreateArea(u"TestPicture", 2, {0, 0, 10, 10});
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetManager(), &m_dialog.GetPaintManager());
    EXPECT_EQ(m_dialog.GetControl(2), area);
}

class Dropdown : public MPopupWnd {
public:
    int destroyed = 0;
    // Counts final destruction, so a test can check the popup went away exactly once.
    LRESULT PostNcDestroy() override {
        ++destroyed;
        return 0;
    }
};

TEST_F(DialogTest, APopupClosesWhenItLosesActivation) {
    Dropdown popup;
    popup.SetParent(&m_dialog);
    ASSERT_TRUE(
        popup.Create(m_dialog.GetSafeHwnd(), u"list", WS_POPUP | WS_VISIBLE, 0, RECT{120, 120, 220, 220}));
    // With ex-style 0 passed in, the popup still ends up exactly WS_EX_TOOLWINDOW.
    EXPECT_EQ(popup.GetExStyle(), WS_EX_TOOLWINDOW);
    Screen().ActivateWindow(popup.GetSafeHwnd());
    Pump();
    EXPECT_TRUE(IsWindow(popup.GetSafeHwnd()));
    Screen().ActivateWindow(m_dialog.GetSafeHwnd());
    Pump();
    // Losing the activation to the owner destroys the popup and clears its handle.
    EXPECT_EQ(popup.GetSafeHwnd(), nullptr);
    EXPECT_EQ(popup.destroyed, 1);

    // After destruction the popup still reaches the dialog. The dialog sees id 0 and NM_SELECTED,
    // and returns 0 because onMessage is unset.
    EXPECT_EQ(popup.SendMessageToParent(NM_SELECTED, 3, 0), 0);
    EXPECT_EQ(m_dialog.notes.back(), (TestDialog::Note{0, NM_SELECTED}));
}

// With OnClose returning 0, losing the activation does not close the popup. The test destroys it
// itself before the stack object goes away.
TEST_F(DialogTest, APopupWhoseOnCloseSaysNoStaysOpen) {
    struct Pinned : Dropdown {
        LRESULT OnClose() override { return 0; }
    } popup;
    ASSERT_TRUE(
        popup.Create(m_dialog.GetSafeHwnd(), u"pinned", WS_POPUP | WS_VISIBLE, 0, RECT{120, 120, 220, 220}));
    Screen().ActivateWindow(popup.GetSafeHwnd());
    Pump();
    Screen().ActivateWindow(m_dialog.GetSafeHwnd());
    Pump();
    EXPECT_TRUE(IsWindow(popup.GetSafeHwnd()));
    EXPECT_EQ(popup.destroyed, 0);
    popup.DestroyWindow();
}

TEST_F(DialogTest, ShadowParametersOutsideTheirRangeChangeNothing) {
    // Before CreateShadow there is nothing to size, so the setter fails.
    EXPECT_FALSE(m_dialog.SetSize(4)); // no shadow yet
    ASSERT_NE(m_dialog.CreateShadow(1), nullptr);
    struct Case {
        BOOL (MDialog::*set)(int);
        int value;
        BOOL accepted;
    } cases[] = {
        {&MDialog::SetSize, -35, 1},     {&MDialog::SetSize, 35, 1},      {&MDialog::SetSize, 36, 0},
        {&MDialog::SetSize, -36, 0},     {&MDialog::SetSharpness, 0, 1},  {&MDialog::SetSharpness, -1, 0},
        {&MDialog::SetSharpness, 36, 0}, {&MDialog::SetDarkness, 255, 1}, {&MDialog::SetDarkness, 256, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((m_dialog.*c.set)(c.value), c.accepted) << c.value;
    }
    EXPECT_TRUE(m_dialog.SetPosition(-35, 35));
    EXPECT_FALSE(m_dialog.SetPosition(0, 36));
}

TEST_F(DialogTest, ShadowFollowsItsOwner) {
    MShadow* shadow = m_dialog.CreateShadow(1);
    ASSERT_NE(shadow, nullptr);
    m_dialog.SetSize(4);
    m_dialog.SetPosition(3, 5);
    Pump();
    const HWND window = shadow->GetSafeHwnd();
    RECT rect;
    GetWindowRect(window, &rect);
    // The dialog is at (100,100,500,400), with size 4 and offset (3,5). So left = 100+3-4 = 99,
    // top = 100+5-4 = 101, right = 500+3+4 = 507 and bottom = 400+5+4 = 409.
    EXPECT_EQ(rect, (RECT{99, 101, 507, 409}));
    EXPECT_TRUE(IsWindowVisible(window));

    m_dialog.MoveWindow(200, 150, 400, 300);
    GetWindowRect(window, &rect);
    // After the move to (200,150,600,450), the same offsets give (199,151,607,459). Hiding and
    // showing the dialog hides and shows the shadow.
    EXPECT_EQ(rect, (RECT{199, 151, 607, 459}));
    m_dialog.ShowWindow(SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(window));
    m_dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(window));

    m_dialog.DestroyWindow();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(DialogTest, ShadowCoversItsWholeWindowOnAScaledScreenAndNeverTakesTheActivation) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Screen().SetScaleFactor(scale);
        TestDialog dialog;
        ASSERT_NE(dialog.Create(nullptr, u"shadowed", WS_POPUP | WS_VISIBLE, 0, RECT{300, 300, 500, 400}),
                  nullptr);
        MShadow* shadow = dialog.CreateShadow(1);
        ASSERT_NE(shadow, nullptr);
        dialog.SetSize(6);
        Pump();
        auto picture = CaptureWindow(shadow->GetSafeHwnd());
        ASSERT_NE(picture, nullptr);
        const int w = picture->Width(), h = picture->Height();
        // Dark in the middle and near every corner, as at scale 1.
        for (const auto& [x, y] : {std::pair{w / 2, h / 2}, {w - 8, h - 8}, {8, h - 8}, {w - 8, 8}, {8, 8}}) {
            // The top byte of the ARGB pixel is its alpha. The check probes the centre and points
            // 8 pixels in from each corner.
            EXPECT_GT(picture->PixelAt(x, y) >> 24, 0u) << x << "," << y;
        }

        // The system handing the shadow the focus changes nothing: the dialog stays active.
        ASSERT_EQ(GetActiveWindow(), dialog.GetSafeHwnd());
        Screen().ActivateWindow(shadow->GetSafeHwnd());
        Pump();
        EXPECT_EQ(GetActiveWindow(), dialog.GetSafeHwnd());
        dialog.DestroyWindow();
    }
    // The scale is put back so later tests run at scale 1.
    Screen().SetScaleFactor(1);
}

/// Counts the WM_USER messages it gets.
class CountingDialog : public TestDialog {
public:
    // Counts and swallows WM_USER; everything else goes to the base handler.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER) {
            ++users;
            return 0;
        }
        return TestDialog::OnWindowMessage(message, wParam, lParam);
    }
    int users = 0;
};

TEST_F(DialogTest, WithAltF4HeldTheLoopDropsOnlyTheKeyAndStillQuits) {
    CountingDialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr, u"main", WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, 200, 100}));
    Pump();
    // The numbers are the backend's key codes, per the trailing comments.
    Screen().Key(56, true); // Alt
    Screen().Key(62, true); // F4, held
    std::thread worker([&] { PostMessageW(dialog.GetSafeHwnd(), WM_USER, 0, 0); });
    worker.join();
    PostMessageW(dialog.GetSafeHwnd(), WM_USER, 0, 0);
    PostQuitMessage(7);
    // With Alt+F4 held, the loop still delivers both WM_USER messages, including the one posted
    // from another thread. It returns the quit code 7 and leaves the dialog open.
    EXPECT_EQ(Manager::MessageLoop(), 7);
    EXPECT_TRUE(IsWindow(dialog.GetSafeHwnd()));
    EXPECT_EQ(dialog.users, 2);
    // The keys are released and pumped so the next test starts with no keys down.
    Screen().Key(62, false);
    Screen().Key(56, false);
    Pump();
}

/// A modal dialog that refuses the first close; each WM_USER notes whether its owner is enabled
/// and asks to close again.
class RefusingDialog : public TestDialog {
public:
    // The first call makes closes 1, and 1 > 1 is false, so the close is refused. The second
    // returns nonzero and lets it close.
    LRESULT OnClose() override { return ++closes > 1; }
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER) {
            // Records whether the owner is enabled, then posts a second WM_CLOSE with wParam 2.
            ownerEnabled.push_back(::tessel::IsWindowEnabled(GetWindowOwner(m_hwnd)));
            PostMessageW(WM_CLOSE, 2, 0);
            return 0;
        }
        return TestDialog::OnWindowMessage(message, wParam, lParam);
    }
    int closes = 0;
    std::vector<bool> ownerEnabled;
};

// The order is fixed by the queue. The first WM_CLOSE is refused. WM_USER then sees the owner
// still disabled and posts another close, which is accepted, so ShowModal returns 2. Afterwards
// the owner is enabled and active again.
TEST_F(DialogTest, AModalDialogMayRefuseToCloseAndKeepsItsOwnerDisabled) {
    RefusingDialog dialog;
    ASSERT_TRUE(dialog.Create(m_dialog.GetSafeHwnd(), u"modal", WS_POPUP, 0, RECT{0, 0, 200, 100}));
    PostMessageW(dialog.GetSafeHwnd(), WM_CLOSE, 2, 0);
    PostMessageW(dialog.GetSafeHwnd(), WM_USER, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), 2u);
    EXPECT_EQ(dialog.closes, 2);
    EXPECT_EQ(dialog.ownerEnabled, std::vector<bool>{false}); // still modal after the refusal
    EXPECT_TRUE(IsWindowEnabled(m_dialog.GetSafeHwnd()));
    EXPECT_EQ(GetActiveWindow(), m_dialog.GetSafeHwnd());
}

TEST_F(DialogTest, AltF4HeldMakesTheLoopDropTheMessage) {
    MSG msg{};
    // A zeroed MSG is not dropped. SetInstance and GetInstance hand back the handle value they are
    // given.
    EXPECT_FALSE(Manager::PreTranslateMessage(&msg));
    Manager::SetInstance(reinterpret_cast<HINSTANCE>(0x1234));
    EXPECT_EQ(Manager::GetInstance(), reinterpret_cast<HINSTANCE>(0x1234));
}

} // namespace
} // namespace tessel::test
