// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/MessageQueue.h"

#include "tests/toolkit/PlatformTestSupport.h"

#include <atomic>
#include <future>
#include <thread>

namespace tessel::test {
namespace {

using MessageQueueTest = PlatformTest;

TEST_F(MessageQueueTest, SentMessagesRunAtOncePostedOnesWaitForTheLoopInOrder) {
    HWND hwnd = MakeWindow(0, 0, 100, 100);
    // A hook that returns true claims the message. Here every message from WM_USER up is claimed,
    // and WM_USER answers with twice its wParam.
    Hooks()[hwnd] = [](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        result = message == WM_USER ? static_cast<LRESULT>(wParam * 2) : 0;
        return message >= WM_USER;
    };
    Pump();
    // Forget drops what was recorded while the window was created, so only the messages sent below
    // get checked.
    Forget();
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 21, 0), 42);
    EXPECT_EQ(MessagesOf(hwnd), (std::vector<UINT>{WM_USER}));

    Forget();
    PostMessageW(hwnd, WM_USER + 1, 0, 0);
    PostMessageW(hwnd, WM_USER + 2, 0, 0);
    EXPECT_TRUE(MessagesOf(hwnd).empty());
    MSG msg;
    // PM_NOREMOVE shows the first posted message while leaving it queued for the Pump after it.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    Pump();
    EXPECT_EQ(MessagesOf(hwnd), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(MessageQueueTest, FiltersTakeOnlyMatchingMessages) {
    HWND a = MakeWindow(0, 0, 10, 10);
    HWND b = MakeWindow(20, 0, 10, 10);
    Pump();
    PostMessageW(a, WM_USER, 0, 0);
    PostMessageW(b, WM_USER + 5, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 5u);
    // After b's message is taken, only a's WM_USER is left, which lies outside this range.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 1, WM_USER + 9, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
}

TEST_F(MessageQueueTest, APostFromAnotherThreadWakesABlockedGetMessage) {
    HWND hwnd = MakeWindow(0, 0, 10, 10);
    Pump();
    // The window belongs to the main thread, so the post lands in the main thread's queue and
    // wakes its blocked GetMessage.
    std::thread poster([hwnd] { PostMessageW(hwnd, WM_USER + 7, 1, 2); });
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    poster.join();
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.message, WM_USER + 7u);
}

TEST_F(MessageQueueTest, ASendFromAnotherThreadRunsOnTheWindowsThreadAndReturnsItsResult) {
    HWND hwnd = MakeWindow(0, 0, 10, 10);
    std::thread::id ranOn;
    Hooks()[hwnd] = [&ranOn](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != WM_USER) {
            return false;
        }
        ranOn = std::this_thread::get_id();
        result = static_cast<LRESULT>(wParam + 1);
        // Ends the main thread's loop once the sent message has been handled.
        PostQuitMessage(0);
        return true;
    };
    Pump();
    std::atomic<LRESULT> answer{0};
    // The send blocks the sender thread until the window's own thread dispatches it. The hook
    // records which thread that was.
    std::thread sender([&] { answer = SendMessageW(hwnd, WM_USER, 41, 0); });
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        DispatchMessageW(&msg);
    }
    sender.join();
    EXPECT_EQ(answer.load(), 42);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MessageQueueTest, EachThreadWaitsOnItsOwnQueue) {
    HWND mainWindow = MakeWindow(0, 0, 10, 10);
    Pump();
    std::promise<HWND> made;
    // The worker's window gets its own queue. The promise hands the window's handle back to the
    // main thread.
    std::thread worker([&made, mainWindow] {
        HWND own = CreateWindowExW(0, u"Recorder", u"", WS_POPUP, 0, 0, 5, 5, nullptr, 0, nullptr);
        made.set_value(own);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) {
            // The worker answers by posting to the main window and then ends its own loop.
            if (msg.message == WM_USER) {
                PostMessageW(mainWindow, WM_USER + 1, 0, 0);
                PostQuitMessage(0);
            }
        }
        DestroyWindow(own);
    });
    HWND workerWindow = made.get_future().get();
    ASSERT_NE(workerWindow, nullptr);
    PostMessageW(workerWindow, WM_USER, 0, 0);
    MSG msg;
    // Returns only the worker's reply, because WM_USER went into the worker's queue and not into
    // this one.
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    worker.join();
    EXPECT_EQ(msg.hwnd, mainWindow);
    EXPECT_EQ(msg.message, WM_USER + 1u);
    // The worker destroyed its window before it ended.
    EXPECT_FALSE(IsWindow(workerWindow));
}

TEST_F(MessageQueueTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    // Static because the window procedure below is a lambda with no captures, so it cannot capture
    // the handle.
    static HWND s_mainWindow;
    s_mainWindow = MakeWindow(0, 0, 10, 10);
    Hooks()[s_mainWindow] = [](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        result = 10;
        return message == WM_USER + 2;
    };
    WNDCLASSW workerClass;
    workerClass.lpszClassName = u"SendingBack";
    workerClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_USER) {
            // Sent from the main thread, which is waiting for this very answer.
            return SendMessageW(s_mainWindow, WM_USER + 2, 0, 0) + 1;
        }
        if (message == WM_USER + 3) {
            PostQuitMessage(0);
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    RegisterClassW(workerClass);
    Pump();
    std::promise<HWND> made;
    std::thread worker([&made] {
        HWND own = CreateWindowExW(0, u"SendingBack", u"", WS_POPUP, 0, 0, 5, 5, nullptr, 0, nullptr);
        made.set_value(own);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) {
            DispatchMessageW(&msg);
        }
        DestroyWindow(own);
    });
    HWND workerWindow = made.get_future().get();
    // This is where the deadlock would happen.
    EXPECT_EQ(SendMessageW(workerWindow, WM_USER, 0, 0), 11);
    PostMessageW(workerWindow, WM_USER + 3, 0, 0);
    worker.join();
}

// The ended thread's queue lives on in its window, so only the thread's end can answer for it.
TEST_F(MessageQueueTest, SendingToAWindowWhoseThreadEndedAnswersZero) {
    std::promise<HWND> made;
    std::promise<void> end;
    std::thread worker([&made, ended = end.get_future()] {
        made.set_value(CreateWindowExW(0, u"Recorder", u"", WS_POPUP, 0, 0, 5, 5, nullptr, 0, nullptr));
        ended.wait(); // ends without handling anything, its window left behind
    });
    HWND orphan = made.get_future().get();
    ASSERT_NE(orphan, nullptr);
    // This send arrives either before the thread ends (answered then) or after (refused at once).
    std::thread sender([orphan] { EXPECT_EQ(SendMessageW(orphan, WM_USER, 0, 0), 0); });
    end.set_value();
    worker.join();
    sender.join();
    EXPECT_EQ(SendMessageW(orphan, WM_USER, 0, 0), 0);
}

TEST_F(MessageQueueTest, QuitComesAfterThePostedMessages) {
    HWND hwnd = MakeWindow(0, 0, 10, 10);
    Pump();
    // The quit is posted first, yet GetMessage hands out the posted message first. It returns
    // false only for WM_QUIT, which carries the exit code 3.
    PostQuitMessage(3);
    PostMessageW(hwnd, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

// A modal loop as a dialog runs it: until its window goes, and handing WM_QUIT back to the loop
// around it.
int RunModal(HWND dialog) {
    // The owner is disabled for the whole loop and enabled again on both ways out. A WM_QUIT taken
    // by this inner loop is posted again with its code so that the loop outside sees it too.
    HWND owner = GetWindowOwner(dialog);
    EnableWindow(owner, 0);
    int result = 0;
    MSG msg;
    bool quit = false;
    while (IsWindow(dialog)) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        // The wParam of a WM_CLOSE posted to the dialog becomes the result. The message is still
        // dispatched afterwards.
        if (msg.message == WM_CLOSE && msg.hwnd == dialog) {
            result = static_cast<int>(msg.wParam);
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EnableWindow(owner, 1);
    if (quit) {
        PostQuitMessage(static_cast<int>(msg.wParam));
    }
    return result;
}

TEST_F(MessageQueueTest, NestedLoopsEndWithWmQuitWhichIsPostedAgainForTheOuterLoop) {
    HWND owner = MakeWindow(0, 0, 300, 300);
    HWND dialog = MakeWindow(50, 50, 100, 100, WS_POPUP | WS_VISIBLE, owner);
    // The quit is already waiting, so the modal loop ends at its first GetMessage.
    PostQuitMessage(9);
    RunModal(dialog);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG msg;
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 9u);
    DestroyWindow(dialog);
}

TEST_F(MessageQueueTest, AModalLoopReturnsTheCloseCodeAndItsOwnerTakesNoInputMeanwhile) {
    HWND owner = MakeWindow(0, 0, 300, 300);
    HWND dialog = MakeWindow(50, 50, 100, 100, WS_POPUP | WS_VISIBLE, owner);
    // When the button is released on the dialog, the hook clicks on the disabled owner and posts
    // WM_CLOSE with IDOK. Dispatching that message ends with the dialog gone, which ends the loop.
    Hooks()[dialog] = [this, owner](HWND self, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_LBUTTONUP) {
            Screen().Click(250, 250); // on the disabled owner: goes nowhere
            PostMessageW(self, WM_CLOSE, IDOK, 0);
        }
        (void)owner;
        return false;
    };
    Pump();
    Screen().Click(60, 60);
    Forget();
    EXPECT_EQ(RunModal(dialog), IDOK);
    EXPECT_FALSE(IsWindow(dialog));
    // Neither the press that started this nor the click at (250, 250) may reach the owner.
    EXPECT_TRUE(MessagesOf(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
}

TEST_F(MessageQueueTest, PaintComesFromTheUpdateRegionOnlyWhenNothingElseWaits) {
    HWND hwnd = MakeWindow(0, 0, 200, 100);
    Pump();
    Forget();
    RECT first{10, 10, 20, 20};
    RECT second{50, 40, 60, 300};
    // The two invalid rectangles are merged into their union, from (10, 10) to (60, 300), and
    // clipped to the 200 x 100 client area, giving a bottom of 100.
    InvalidateRect(hwnd, &first, 0);
    InvalidateRect(hwnd, &second, 0);
    PostMessageW(hwnd, WM_USER, 0, 0);
    RECT painted{};
    Hooks()[hwnd] = [&painted](HWND self, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message != WM_PAINT) {
            return false;
        }
        PAINTSTRUCT paint;
        EXPECT_NE(BeginPaint(self, &paint), nullptr);
        painted = paint.rcPaint;
        EndPaint(self, &paint);
        return true;
    };
    Pump();
    // The posted WM_USER goes first because paint waits until nothing else is queued.
    EXPECT_EQ(MessagesOf(hwnd, {WM_USER, WM_PAINT}), (std::vector<UINT>{WM_USER, WM_PAINT}));
    // One paint for both rectangles, clipped to the client area.
    EXPECT_EQ(painted, (RECT{10, 10, 60, 100}));
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr));

    // A window that ignores WM_PAINT is validated by dispatching, so the loop does not spin.
    Hooks().erase(hwnd);
    // The hook claims WM_PAINT but never calls BeginPaint.
    Hooks()[hwnd] = [](HWND, UINT message, WPARAM, LPARAM, LRESULT&) { return message == WM_PAINT; };
    Forget();
    InvalidateRect(hwnd, nullptr, 0);
    Pump();
    EXPECT_EQ(MessagesOf(hwnd, {WM_PAINT}).size(), 1u);

    // Hidden windows are not painted until shown.
    ShowWindow(hwnd, SW_HIDE);
    InvalidateRect(hwnd, nullptr, 0);
    Forget();
    Pump();
    EXPECT_TRUE(MessagesOf(hwnd, {WM_PAINT}).empty());
}

// A 100 ms timer. The test steps the clock by 99, then 1, then 550, then 1000 ms.
TEST_F(MessageQueueTest, TimersTickWithTheInjectedClockAndMergeMissedTicks) {
    HWND hwnd = MakeWindow(0, 0, 10, 10);
    Pump();
    Forget();
    EXPECT_NE(SetTimer(hwnd, 7, 100, nullptr), 0u);
    Screen().AdvanceClock(99);
    Pump();
    EXPECT_TRUE(SeenOf(hwnd, WM_TIMER).empty());
    Screen().AdvanceClock(1);
    Pump();
    ASSERT_EQ(SeenOf(hwnd, WM_TIMER).size(), 1u);
    EXPECT_EQ(SeenOf(hwnd, WM_TIMER)[0].wParam, 7u);
    Screen().AdvanceClock(550);
    Pump();
    // 550 ms covers five periods, yet only one more WM_TIMER arrives.
    EXPECT_EQ(SeenOf(hwnd, WM_TIMER).size(), 2u);
    EXPECT_TRUE(KillTimer(hwnd, 7));
    Screen().AdvanceClock(1000);
    Pump();
    EXPECT_EQ(SeenOf(hwnd, WM_TIMER).size(), 2u);
    // Killing an id that is already killed returns false.
    EXPECT_FALSE(KillTimer(hwnd, 7));
}

TEST_F(MessageQueueTest, ASlowTimerLetsTheOthersTickAndCountsFromWhenItsHandlerIsDone) {
    HWND hwnd = MakeWindow(0, 0, 10, 10);
    Pump();
    int fast = 0, slow = 0;
    uint64_t fastDoneAt = 0;
    // Timer 1 advances the clock by 15 ms inside its own handler. Its next tick must come at least
    // 10 ms after the handler returns.
    Hooks()[hwnd] = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == WM_TIMER && wParam == 1) {
            // Takes 15 ms of a 10 ms period, as a slow handler would.
            if (fastDoneAt) {
                EXPECT_GE(Screen().NowMs(), fastDoneAt + 10);
            }
            ++fast;
            Screen().AdvanceClock(15);
            fastDoneAt = Screen().NowMs();
            return true;
        }
        if (message == WM_TIMER && wParam == 2) {
            ++slow;
            return true;
        }
        return false;
    };
    SetTimer(hwnd, 1, 10, nullptr);
    SetTimer(hwnd, 2, 100, nullptr);
    const uint64_t start = Screen().NowMs();
    MSG msg;
    // The loop advances the clock 1 ms at a time, only while the queue is empty, for 2 s of fake
    // time.
    while (Screen().NowMs() - start < 2000) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            Screen().AdvanceClock(1);
            continue;
        }
        DispatchMessageW(&msg);
    }
    EXPECT_GE(slow, 15); // about every 100 ms of the 2 s
    // Each fast tick costs 15 ms plus a 10 ms wait. At most, 2000 / 25 = 80 ticks fit.
    EXPECT_GE(fast, 50);
    KillTimer(hwnd, 1);
    KillTimer(hwnd, 2);
}

TEST_F(MessageQueueTest, AFloodOfPostsIsBoundedAndPaintingGoesOnUnderIt) {
    HWND hwnd = MakeWindow(0, 0, 100, 100);
    Pump();
    size_t accepted = 0;
    // The bound on accepted stops the loop even if posts are never refused.
    while (PostMessageW(hwnd, WM_USER, 0, 0) && accepted <= MessageQueue::kPostedLimit) {
        ++accepted;
    }
    EXPECT_EQ(accepted, MessageQueue::kPostedLimit);
    // Input the layer makes itself is never refused.
    Screen().MoveMouse(50, 50);
    Pump();
    EXPECT_FALSE(MessagesOf(hwnd, {WM_MOUSEMOVE}).empty());
    // Once the Pump has drained the queue, posting works again.
    EXPECT_TRUE(PostMessageW(hwnd, WM_USER, 0, 0));
    Pump();

    // Every posted message posts another (a worker that never stops): the window still paints.
    Hooks()[hwnd] = [](HWND self, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_USER) {
            PostMessageW(self, WM_USER, 0, 0);
            return true;
        }
        return false;
    };
    Forget();
    PostMessageW(hwnd, WM_USER, 0, 0);
    InvalidateRect(hwnd, nullptr, 0);
    MSG msg;
    // The queue is never empty here, yet within 4 * kPostedBeforePaint messages exactly one
    // WM_PAINT must come through.
    for (int i = 0; i < 4 * MessageQueue::kPostedBeforePaint && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
         ++i) {
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(MessagesOf(hwnd, {WM_PAINT}).size(), 1u);
    Hooks().erase(hwnd);
    Pump();
}

TEST_F(MessageQueueTest, ThreadTimersCallTheirCallbackAndTheClockWakesABlockedLoop) {
    // Static because the timer callback is a lambda with no captures.
    static int s_calls;
    s_calls = 0;
    // A thread timer with no window, which calls its callback when dispatched.
    uintptr_t id = SetTimer(nullptr, 0, 16, [](HWND, UINT, uintptr_t, DWORD) { ++s_calls; });
    ASSERT_NE(id, 0u);
    // The clock advances on another thread, and that must wake the GetMessage blocked below.
    std::thread clock([this] { Screen().AdvanceClock(16); });
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    clock.join();
    EXPECT_EQ(msg.message, WM_TIMER);
    DispatchMessageW(&msg);
    EXPECT_EQ(s_calls, 1);
    KillTimer(nullptr, id);
}

} // namespace
} // namespace tessel::test
