// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/PlatformTestSupport.h"
#include "toolkit/platform/draw/Image.h"
#include "toolkit/platform/draw/Surface.h"

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace tessel::test {
namespace {

using WindowTest = PlatformTest;

TEST_F(WindowTest, CreateSendsTheCreationMessagesInOrderAndShowsVisibleWindows) {
    HWND hwnd = MakeWindow(10, 20, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    // Filtering to these messages ignores whatever else the layer sends in between, but the order
    // among them must match exactly.
    EXPECT_EQ(
        MessagesOf(hwnd, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                          WM_SHOWWINDOW, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}),
        (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                           WM_SHOWWINDOW, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
    // MAKELPARAM packs width 300 in the low word and height 200 in the high word.
    EXPECT_EQ(SeenOf(hwnd, WM_SIZE)[0].lParam, MAKELPARAM(300, 200));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    // The new visible popup becomes the active window and takes the focus.
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
}

TEST_F(WindowTest, CreationRefusedByTheWindowLeavesNoWindow) {
    // WM_NCCREATE refuses by returning 0 and WM_CREATE by returning -1. Each case registers its
    // own class name.
    for (UINT refusing : {WM_NCCREATE, WM_CREATE}) {
        SCOPED_TRACE(refusing);
        WNDCLASSW refuse;
        refuse.lpszClassName = refusing == WM_NCCREATE ? u"RefuseNc" : u"RefuseCreate";
        // The window procedure is a captureless lambda converted to a plain function pointer, so
        // it reads the refusing message from a static instead of capturing it.
        static UINT s_refusing;
        s_refusing = refusing;
        refuse.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            Log().push_back(Seen{hwnd, message, wParam, lParam});
            if (message == s_refusing) {
                return message == WM_NCCREATE ? 0 : -1;
            }
            return DefWindowProcW(hwnd, message, wParam, lParam);
        };
        RegisterClassW(refuse);
        // Cleared so that the log's last entry belongs to this creation.
        Forget();
        HWND hwnd =
            CreateWindowExW(0, refuse.lpszClassName, u"", WS_POPUP, 0, 0, 10, 10, nullptr, 0, nullptr);
        EXPECT_EQ(hwnd, nullptr);
        ASSERT_FALSE(Log().empty());
        // The last message the half-made window got is WM_NCDESTROY, after which its handle is no
        // longer a window.
        EXPECT_FALSE(IsWindow(Log().back().hwnd));
        EXPECT_EQ(Log().back().message, WM_NCDESTROY);
    }
    // An unregistered class name fails without making any window.
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, 0, nullptr), nullptr);
}

TEST_F(WindowTest, AWindowDestroyingItselfInsideAMessageTheLayerSendsIsLeftAlone) {
    // Each case: the message whose handler destroys the window, and what sends it.
    struct Case {
        const char* name;
        UINT killOn;
        std::function<void(HWND)> act; // none: the creation itself
    };
    const Case cases[] = {
        {"create: WM_NCCREATE", WM_NCCREATE, nullptr},
        {"create: WM_SIZE", WM_SIZE, nullptr},
        {"create: WM_SHOWWINDOW", WM_SHOWWINDOW, nullptr},
        {"show: WM_SHOWWINDOW", WM_SHOWWINDOW, [](HWND h) { ShowWindow(h, SW_SHOW); }},
        {"show: WM_WINDOWPOSCHANGED", WM_WINDOWPOSCHANGED, [](HWND h) { ShowWindow(h, SW_SHOW); }},
        {"maximize: WM_SIZE", WM_SIZE, [](HWND h) { ShowWindow(h, SW_MAXIMIZE); }},
        {"move: WM_WINDOWPOSCHANGED", WM_WINDOWPOSCHANGED,
         [](HWND h) { SetWindowPos(h, nullptr, 5, 5, 50, 50, SWP_NOZORDER); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        static UINT s_killOn;
        // Cases without an action destroy the window inside CreateWindowExW. The others leave
        // s_killOn at 0 during creation and arm it only after creation succeeded, just before act
        // runs.
        const bool atCreation = !test.act;
        s_killOn = atCreation ? test.killOn : 0;
        WNDCLASSW killer;
        killer.lpszClassName = u"SelfDestroying";
        killer.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == s_killOn) {
                // Cleared before DestroyWindow, so a matching message sent while the window is
                // being destroyed does not call DestroyWindow again.
                s_killOn = 0;
                DestroyWindow(hwnd);
                // WM_NCCREATE still returns 1, accepting creation, so CreateWindowExW must notice
                // by itself that the window is already gone.
                return message == WM_NCCREATE ? 1 : 0;
            }
            return DefWindowProcW(hwnd, message, wParam, lParam);
        };
        RegisterClassW(killer);
        HWND hwnd = nullptr;
        if (!atCreation) {
            hwnd =
                CreateWindowExW(0, killer.lpszClassName, u"", WS_POPUP, 0, 0, 100, 100, nullptr, 0, nullptr);
            ASSERT_NE(hwnd, nullptr);
            s_killOn = test.killOn;
            test.act(hwnd);
        } else {
            // WS_VISIBLE makes creation send WM_SHOWWINDOW, which the create-time WM_SHOWWINDOW
            // case needs.
            hwnd = CreateWindowExW(0, killer.lpszClassName, u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                   nullptr, 0, nullptr);
            EXPECT_EQ(hwnd, nullptr);
        }
        // IsWindow of null is false too, so this check holds on both paths.
        EXPECT_FALSE(IsWindow(hwnd));
        // Nothing of the thread's state points at the dead window.
        EXPECT_TRUE(!GetActiveWindow() || IsWindow(GetActiveWindow()));
        EXPECT_TRUE(!GetFocus() || IsWindow(GetFocus()));
        // Drains anything queued for the dead window before the next case registers the class
        // again.
        Pump();
    }
}

TEST_F(WindowTest, APopupClosingItselfOnDeactivationLetsTheClickedWindowActivate) {
    HWND main = MakeWindow(0, 0, 400, 300);
    HWND popup = MakeWindow(50, 50, 100, 100, WS_POPUP | WS_VISIBLE, main);
    // Destroys the popup when it is told to deactivate (wParam 0). Returning true with result 1
    // skips default processing.
    Hooks()[popup] = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message == WM_NCACTIVATE && wParam == 0) {
            DestroyWindow(hwnd);
            result = 1;
            return true;
        }
        return false;
    };
    // The popup, created last, is active once creation's messages are handled.
    Pump();
    ASSERT_EQ(GetActiveWindow(), popup);
    // (300, 250) lies inside main but outside the popup, which covers 50 to 150.
    Screen().Click(300, 250);
    Pump();
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
}

TEST_F(WindowTest, DestroyGoesOwnedFirstThenParentBeforeChildrenAndNcDestroyInReverse) {
    HWND owner = MakeWindow(0, 0, 200, 200);
    // MakeWindow does not keep WS_CHILD windows; the child goes with its parent.
    HWND child = MakeWindow(10, 10, 50, 50, WS_CHILD | WS_VISIBLE, owner);
    HWND owned = MakeWindow(300, 0, 100, 100, WS_POPUP | WS_VISIBLE, owner);
    // A pending timer and a posted message, checked later to have been removed along with the
    // window.
    SetTimer(owner, 1, 100, nullptr);
    PostMessageW(owner, WM_USER, 0, 0);
    Forget();

    EXPECT_TRUE(DestroyWindow(owner));

    std::vector<std::pair<HWND, UINT>> order;
    for (const Seen& seen : Log()) {
        if (seen.message == WM_DESTROY || seen.message == WM_NCDESTROY) {
            order.emplace_back(seen.hwnd, seen.message);
        }
    }
    // Owned windows are destroyed completely first. Then the owner gets WM_DESTROY before its
    // children, and its WM_NCDESTROY comes last, after theirs.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{owned, WM_DESTROY},
                                                         {owned, WM_NCDESTROY},
                                                         {owner, WM_DESTROY},
                                                         {child, WM_DESTROY},
                                                         {child, WM_NCDESTROY},
                                                         {owner, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(owned));
    // Its posted messages and timers went with it.
    Screen().AdvanceClock(1000);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // A stale handle is refused everywhere.
    EXPECT_FALSE(PostMessageW(owner, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageW(owner, WM_USER, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(owner));
}

// Destroying one owned window can take others with it; the owner's pass must not touch them after.
TEST_F(WindowTest, DestroyCopesWithOwnedWindowsDestroyedOnTheWay) {
    // A chain: destroying the middle window destroys the last one before the owner's pass reaches it.
    HWND top = MakeWindow(0, 0, 50, 50);
    HWND middle = MakeWindow(60, 0, 50, 50, WS_POPUP | WS_VISIBLE, top);
    // last is owned by middle, not by top, so top reaches it only through middle.
    HWND last = MakeWindow(120, 0, 50, 50, WS_POPUP | WS_VISIBLE, middle);
    Forget();
    EXPECT_TRUE(DestroyWindow(top));
    // Three windows give three WM_NCDESTROYs, so none is destroyed twice.
    EXPECT_EQ(MessagesOf(nullptr, {WM_NCDESTROY}),
              (std::vector<UINT>{WM_NCDESTROY, WM_NCDESTROY, WM_NCDESTROY}));
    EXPECT_EQ(SeenOf(last, WM_NCDESTROY).size(), 1u);
    EXPECT_FALSE(IsWindow(middle));
    EXPECT_FALSE(IsWindow(last));

    // A WM_DESTROY handler that destroys a sibling owned by the same window.
    HWND owner = MakeWindow(0, 0, 50, 50);
    HWND first = MakeWindow(60, 0, 50, 50, WS_POPUP | WS_VISIBLE, owner);
    HWND sibling = MakeWindow(120, 0, 50, 50, WS_POPUP | WS_VISIBLE, owner);
    // Returning false keeps default processing after the hook destroys the sibling, which the
    // owner's pass has not reached yet.
    Hooks()[first] = [sibling](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_DESTROY) {
            DestroyWindow(sibling);
        }
        return false;
    };
    Forget();
    EXPECT_TRUE(DestroyWindow(owner));
    // Exactly once, although both first's hook and the owner's pass would destroy it.
    EXPECT_EQ(SeenOf(sibling, WM_NCDESTROY).size(), 1u);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(sibling));
    EXPECT_FALSE(IsWindow(owner));
}

TEST_F(WindowTest, CloseByDefaultDestroysAndHidingActivatesTheOwner) {
    HWND owner = MakeWindow(0, 0, 200, 200);
    HWND dialog = MakeWindow(50, 50, 100, 100, WS_POPUP | WS_VISIBLE, owner);
    EXPECT_EQ(GetActiveWindow(), dialog);
    // Hiding the active dialog hands activation back to its owner and deactivates the dialog, seen
    // as WM_NCACTIVATE with wParam 0.
    ShowWindow(dialog, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(SeenOf(dialog, WM_NCACTIVATE).back().wParam, 0u);
    // RecorderProc passes WM_CLOSE on to DefWindowProcW, which destroys the window once Pump
    // dispatches it.
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(WindowTest, ShowCommandsChangeStateAndReportSizes) {
    // The second rectangle, 40 pixels shorter, is the area a maximized window fills.
    Screen().SetScreen(RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040});
    HWND hwnd = MakeWindow(100, 100, 400, 300);
    EXPECT_TRUE(ShowWindow(hwnd, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(hwnd));
    // Minimizing reports SIZE_MINIMIZED in WM_SIZE's wParam.
    EXPECT_EQ(SeenOf(hwnd, WM_SIZE).back().wParam, SIZE_MINIMIZED);
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hwnd));
    ShowWindow(hwnd, SW_MAXIMIZE);
    RECT rect;
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect, (RECT{0, 0, 1920, 1040}));
    EXPECT_TRUE(IsZoomed(hwnd));
    ShowWindow(hwnd, SW_RESTORE);
    GetWindowRect(hwnd, &rect);
    // Restoring returns to the rectangle from before maximizing: 100 + 400 wide and 100 + 300
    // high.
    EXPECT_EQ(rect, (RECT{100, 100, 500, 400}));
    EXPECT_EQ(SeenOf(hwnd, WM_SIZE).back().lParam, MAKELPARAM(400, 300));
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(WindowTest, GeometryConversionsTextDataAndProperties) {
    HWND top = MakeWindow(100, 50, 400, 300);
    HWND child = MakeWindow(20, 30, 100, 40, WS_CHILD | WS_VISIBLE, top);
    RECT rect;
    GetWindowRect(child, &rect);
    // The child's screen rect adds its offset (20, 30) to the top window's origin (100, 50).
    EXPECT_EQ(rect, (RECT{120, 80, 220, 120}));
    GetClientRect(child, &rect);
    EXPECT_EQ(rect, (RECT{0, 0, 100, 40}));
    POINT point{5, 6};
    ClientToScreen(child, &point);
    // (5, 6) in the child is (125, 86) on screen and (25, 36) in the top window, whose client area
    // starts at its own origin.
    EXPECT_EQ(point, (POINT{125, 86}));
    ScreenToClient(top, &point);
    EXPECT_EQ(point, (POINT{25, 36}));
    EXPECT_EQ(GetParent(child), top);

    MoveWindow(top, 0, 0, 500, 350, 1);
    // MoveWindow reports both the new position and the new size.
    EXPECT_EQ(SeenOf(top, WM_MOVE).back().lParam, MAKELPARAM(0, 0));
    EXPECT_EQ(SeenOf(top, WM_SIZE).back().lParam, MAKELPARAM(500, 350));

    EXPECT_TRUE(SetWindowTextW(top, u"Titel ✓"));
    EXPECT_EQ(GetWindowTextW(top), u"Titel ✓");
    // Length counts UTF-16 units: five letters, a space and the check mark make 7. A null window
    // gives -1.
    EXPECT_EQ(GetWindowTextLengthW(top), 7);
    EXPECT_EQ(GetWindowTextLengthW(nullptr), -1);

    int value = 0;
    SetWindowLongPtrW(top, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&value));
    EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&value));
    EXPECT_TRUE(GetWindowLongPtrW(top, GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(SetPropW(top, u"Control", &value));
    EXPECT_EQ(GetPropW(top, u"Control"), &value);
    // RemovePropW hands back the pointer it removes.
    EXPECT_EQ(RemovePropW(top, u"Control"), &value);
    EXPECT_EQ(GetPropW(top, u"Control"), nullptr);
}

TEST_F(WindowTest, LayeredAttributesNeedTheLayeredStyle) {
    HWND plain = MakeWindow(0, 0, 10, 10);
    // Refused until WS_EX_LAYERED is set on the window.
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
    SetWindowLongPtrW(plain, GWL_EXSTYLE, WS_EX_LAYERED);
    // RGB(255, 0, 255) is the key, matching the colour the surface is filled with below.
    EXPECT_TRUE(SetLayeredWindowAttributes(plain, RGB(255, 0, 255), 255, LWA_COLORKEY));

    // The colour key makes keyed pixels transparent in what is shown.
    Surface* surface = GetWindowSurface(plain);
    ASSERT_NE(surface, nullptr);
    surface->Fill(0xFFFF00FF);
    surface->Row(0)[0] = 0xFF00FF00;
    surface->MarkDirty();
    std::unique_ptr<Surface> shown = CaptureWindow(plain);
    ASSERT_NE(shown, nullptr);
    // Keyed pixels come out as 0, fully transparent, and the one differing pixel is kept as
    // written.
    EXPECT_EQ(shown->PixelAt(5, 5), 0u);
    EXPECT_EQ(shown->PixelAt(0, 0), 0xFF00FF00u);
}

TEST_F(WindowTest, TopLevelWindowsKeepTheirIconPictures) {
    HWND top = MakeWindow(0, 0, 100, 100);
    HWND child = MakeWindow(0, 0, 10, 10, WS_CHILD | WS_VISIBLE, top);
    // A fresh list for each call, since each SetWindowIcons call takes its own list of
    // unique_ptrs. One temporary file is reused for both sizes and removed after each load.
    auto icons = [] {
        std::vector<std::unique_ptr<Image>> list;
        for (int size : {16, 48}) {
            const auto path =
                std::filesystem::temp_directory_path() / ("icon-" + std::to_string(getpid()) + ".png");
            auto surface = Surface::Create(size, size);
            EXPECT_TRUE(Image::Save(*surface, path, ImageFormat::Png));
            list.push_back(Image::Load(path));
            std::filesystem::remove(path);
        }
        return list;
    };
    EXPECT_TRUE(SetWindowIcons(top, icons()));
    EXPECT_EQ(GetWindowIconSizes(top), (std::vector<int>{16, 48}));
    // Child windows and null are refused, and a child reports no icons.
    EXPECT_FALSE(SetWindowIcons(child, icons()));
    EXPECT_TRUE(GetWindowIconSizes(child).empty());
    EXPECT_FALSE(SetWindowIcons(nullptr, icons()));
    // An empty list clears the icons.
    EXPECT_TRUE(SetWindowIcons(top, {}));
    EXPECT_TRUE(GetWindowIconSizes(top).empty());
}

TEST_F(WindowTest, SnapshotComposesVisibleChildrenOverTheirParent) {
    HWND top = MakeWindow(0, 0, 40, 30);
    HWND child = MakeWindow(10, 5, 10, 10, WS_CHILD | WS_VISIBLE, top);
    // No WS_VISIBLE, so it is left out of the snapshot.
    HWND hidden = MakeWindow(25, 5, 10, 10, WS_CHILD, top);
    GetWindowSurface(top)->Fill(0xFF0000FF);
    GetWindowSurface(child)->Fill(0xFFFF0000);
    GetWindowSurface(hidden)->Fill(0xFF00FF00);
    std::unique_ptr<Surface> shown = CaptureWindow(top);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->PixelAt(0, 0), 0xFF0000FFu);
    EXPECT_EQ(shown->PixelAt(12, 8), 0xFFFF0000u);
    // (27, 8) lies over the hidden child but shows the parent's fill.
    EXPECT_EQ(shown->PixelAt(27, 8), 0xFF0000FFu);

    std::filesystem::path png = std::filesystem::temp_directory_path() /
                                ("tessel_snapshot_test_" + std::to_string(getpid()) + ".png");
    // SavePng writes the window as a non-empty file, which is removed right after.
    EXPECT_TRUE(Screen().SavePng(top, png));
    EXPECT_GT(std::filesystem::file_size(png), 0u);
    std::filesystem::remove(png);
}

} // namespace
} // namespace tessel::test
