// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Utf.h"
#include "toolkit/platform/Backend.h"
#include "toolkit/platform/MessageQueue.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/WindowObject.h"

#include <cairo.h>

// Sending, posting, taking and dispatching messages, and timers.
namespace tessel {

namespace {

// Takes a WindowCallScope, so a procedure that destroys its own window leaves the object in memory
// until the outermost scope of the thread ends. A window without a procedure gets DefWindowProcW.
LRESULT CallProc(WindowObject* window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowCallScope scope;
    return window->proc ? window->proc(window->hwnd, message, wParam, lParam)
                        : DefWindowProcW(window->hwnd, message, wParam, lParam);
}

} // namespace

// A null procedure is not called; the message goes to DefWindowProcW instead.
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<MessageQueue> queue = QueueOf(hwnd);
    if (!queue) {
        return 0;
    }
    // Queues are compared by identity. A window of another thread is reached only through
    // SendAndWait, which blocks until that thread answers. A window of this thread gets a direct
    // call below.
    if (queue != MessageQueue::Current()) {
        MSG msg{};
        msg.hwnd = hwnd;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        return queue->SendAndWait(msg);
    }
    // A handle that no longer resolves here yields 0, not a call.
    WindowObject* window = FindWindowObject(hwnd);
    return window ? CallProc(window, message, wParam, lParam) : 0;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null hwnd posts to the calling thread's own queue. A stale handle has no queue and fails.
    std::shared_ptr<MessageQueue> queue = hwnd ? QueueOf(hwnd) : MessageQueue::Current();
    if (!queue) {
        return 0;
    }
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The time and cursor position are stamped when the message is posted, not when it is taken.
    msg.time = static_cast<DWORD>(CurrentBackend().NowMs());
    msg.pt = CurrentBackend().CursorPos();
    // The second argument is false, so the message goes to the back of the queue, unlike the
    // characters TranslateMessage puts in front.
    return queue->Post(msg, false, true) ? 1 : 0;
}

void PostQuitMessage(int exitCode) {
    MessageQueue::Current()->PostQuit(exitCode);
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) {
        return 0;
    }
    // Takes the message and waits for one. The result depends only on the message taken, so
    // WM_QUIT is the one way to get 0 here.
    MessageQueue::Current()->Get(msg, hwnd, filterMin, filterMax, true, true);
    return msg->message != WM_QUIT;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) {
        return 0;
    }
    // Only the PM_REMOVE bit decides removal, and this call never waits.
    return MessageQueue::Current()->Get(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0,
                                        false);
}

BOOL TranslateMessage(const MSG* msg) {
    // Only key-downs that carry a character are translated; a character of 0 means the key gives
    // none.
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) || msg->character == 0) {
        return 0;
    }
    UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    std::u16string units;
    // A character above U+FFFF becomes a surrogate pair, and each of its two units gets its own
    // WM_CHAR.
    base::AppendUtf16(units, msg->character);
    WindowObject* window = OwnWindow(msg->hwnd);
    if (!window) {
        return 0;
    }
    // The characters go in front of the queue, so they follow their key-down before anything else.
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        MSG typed = *msg;
        typed.message = charMessage;
        typed.wParam = *it;
        // Only the low 32 bits of the key-down's lParam are kept.
        typed.lParam = msg->lParam & 0xFFFFFFFF;
        typed.character = 0;
        window->queue->Post(typed, true);
    }
    return 1;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) {
        return 0;
    }
    // A WM_TIMER whose lParam is set carries its callback there. The callback is called directly
    // with the message time and bypasses the window procedure. No window lookup happens, so thread
    // timers with a null hwnd work too.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    WindowCallScope scope;
    WindowObject* window = OwnWindow(msg->hwnd);
    if (!window) {
        return 0;
    }
    // The window is looked up again after the call, because the procedure may have destroyed it.
    LRESULT result = CallProc(window, msg->message, msg->wParam, msg->lParam);
    // A window that ignores WM_PAINT would otherwise be asked again forever.
    if (msg->message == WM_PAINT && (window = FindWindowObject(msg->hwnd)) != nullptr && window->update &&
        !cairo_region_is_empty(window->update.get())) {
        ValidateRect(msg->hwnd, nullptr);
    }
    return result;
}

DWORD GetTickCount() {
    return static_cast<DWORD>(CurrentBackend().NowMs());
}

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapse, TIMERPROC callback) {
    // A window timer is only accepted for a window of the calling thread. Every timer lives in the
    // calling thread's queue.
    if (hwnd && !OwnWindow(hwnd)) {
        return 0;
    }
    uintptr_t result = MessageQueue::Current()->SetTimer(hwnd, id, elapse, callback);
    // Wakes the backend so a thread waiting for messages notices the new timer.
    CurrentBackend().Wake();
    // Window timers report 1; thread timers report the id the queue chose.
    return hwnd ? 1 : result;
}

BOOL KillTimer(HWND hwnd, uintptr_t id) {
    // Looks only in the calling thread's queue.
    return MessageQueue::Current()->KillTimer(hwnd, id);
}

} // namespace tessel
