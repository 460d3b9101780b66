// SPDX-License-Identifier: GPL-3.0-or-later
// The GTK backend under a real X server (started by gtk_loop_tests.sh, at GDK_SCALE=2): what only
// GTK shows of the message loop. A run that hangs is ended by CTest's timeout.
#include "tests/support/MissingTool.h"
#include "toolkit/core/MDialog.h"
#include "toolkit/core/MShadow.h"
#include "toolkit/platform/Backend.h"
#include "toolkit/platform/Window.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace tessel::test {
namespace {

class GtkLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!InitPlatform(BackendKind::Gtk) || std::string(CurrentBackend().Name()) != "gtk") {
            QUILLON_MISSING_TOOL(
                "no X display for GTK: gtk_loop_tests.sh runs these tests under an Xvfb of their own");
        }
    }

    /// Runs the loop until WM_QUIT and returns its code.
    static int RunLoop() {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return int(msg.wParam);
    }
};

std::atomic<int> g_ticks{0};

TEST_F(GtkLoopTest, AShadowedDialogAtScaleTwoLeavesTheLoopRunning) {
    MDialog dialog;
    ASSERT_NE(dialog.Create(nullptr, u"shadowed", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 400, 300}),
              nullptr);
    ASSERT_NE(dialog.CreateShadow(1), nullptr);
    EXPECT_EQ(GetWindowScale(dialog.GetSafeHwnd()), 2) << "GDK_SCALE=2 is expected";
    g_ticks = 0;
    // Ten ticks of a 50 ms timer, then quit: a focus ping-pong between the dialog and its shadow
    // kept the loop from ever getting there.
    const uintptr_t timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, uintptr_t, DWORD) {
        if (++g_ticks == 10) {
            PostQuitMessage(3);
        }
    });
    EXPECT_EQ(RunLoop(), 3);
    KillTimer(nullptr, timer);
    EXPECT_EQ(GetActiveWindow(), dialog.GetSafeHwnd());
    dialog.DestroyWindow();
}

LRESULT AnswerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_USER ? 42 : DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(GtkLoopTest, WhileAFileDialogIsOpenTheToolkitKeepsRunning) {
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = AnswerProc;
    windowClass.lpszClassName = u"GtkLoopAnswer";
    RegisterClassW(windowClass);
    const HWND hwnd = CreateWindowExW(0, u"GtkLoopAnswer", u"owner", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100,
                                      nullptr, 0, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // A worker sends to the window while the dialog is open; timers tick; once both happened the
    // test quits, which also closes the dialog.
    std::atomic<LRESULT> sent{0};
    std::thread worker([&] { sent = SendMessageW(hwnd, WM_USER, 0, 0); });
    g_ticks = 0;
    static std::atomic<LRESULT>* s_sent;
    s_sent = &sent;
    const uintptr_t timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, uintptr_t, DWORD) {
        if (++g_ticks >= 3 && *s_sent == 42) {
            PostQuitMessage(9);
        }
    });
    FileDialogRequest request;
    request.owner = hwnd;
    request.title = u"Open";
    std::u16string chosen;
    EXPECT_FALSE(ShowFileDialog(request, chosen));
    worker.join();
    EXPECT_EQ(sent, 42);
    EXPECT_GE(g_ticks, 3);
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    // The quit request that ended the dialog is there again for the outer loop.
    EXPECT_EQ(RunLoop(), 9);
    KillTimer(nullptr, timer);
    DestroyWindow(hwnd);
}

} // namespace
} // namespace tessel::test
