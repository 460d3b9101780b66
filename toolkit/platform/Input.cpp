// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/Input.h"

#include "base/Utf.h"
#include "toolkit/platform/Backend.h"
#include "toolkit/platform/KeyHook.h"
#include "toolkit/platform/MessageQueue.h"
#include "toolkit/platform/Messages.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/WindowObject.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace tessel {

namespace {

/// Double clicks: the second press within this time and this distance of the first.
constexpr uint64_t kDoubleClickMs = 500;
// Compared separately on x and y in screen pixels. A second press at (102, 99) after a first at
// (100, 100) still counts; one at (103, 100) does not.
constexpr int kDoubleClickDistance = 2;
// Half-width of the hover rectangle. With the +1 on right and bottom, resting at client (10, 10)
// gives RECT{8, 8, 13, 13}.
constexpr int kHoverDistance = 2;
// Used when TrackMouseEvent asks for TME_HOVER with HOVER_DEFAULT.
constexpr DWORD kDefaultHoverMs = 400;

// One table for the whole process, 256 bytes, one per virtual key, with bit 0x80 meaning down. It
// is function-local so it is initialised on first use, and its atomic entries can be read without
// a lock.
std::array<std::atomic<uint8_t>, 256>& AsyncKeys() {
    static std::array<std::atomic<uint8_t>, 256> keys{};
    return keys;
}

// Masking to the low byte keeps every index inside the table: 0x1A0 lands on 0xA0.
void SetAsyncKey(uint32_t vk, bool down) {
    AsyncKeys()[vk & 0xFF] = down ? 0x80 : 0;
}

bool AsyncDown(uint32_t vk) {
    return AsyncKeys()[vk & 0xFF] & 0x80;
}

// Builds the MK_ flags of a mouse message's wParam from the async table, not from the queue's
// keyState.
WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    flags |= AsyncDown(VK_LBUTTON) ? MK_LBUTTON : 0;
    flags |= AsyncDown(VK_RBUTTON) ? MK_RBUTTON : 0;
    flags |= AsyncDown(VK_MBUTTON) ? MK_MBUTTON : 0;
    flags |= AsyncDown(VK_SHIFT) ? MK_SHIFT : 0;
    flags |= AsyncDown(VK_CONTROL) ? MK_CONTROL : 0;
    return flags;
}

/// Input goes nowhere while the window's top-level is disabled (a modal window runs above it).
bool TakesInput(WindowObject* window) {
    // A window not under any top-level gets nothing, and both the top-level and the window itself
    // must be enabled.
    WindowObject* top = TopLevelOf(window);
    return top && top->enabled && window->enabled;
}

// Drops the message silently when the handle names no window object. The time is the backend clock
// cut to a DWORD, and character carries the typed character of key messages.
void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen, char32_t character = 0) {
    WindowObject* window = FindWindowObject(hwnd);
    if (!window) {
        return;
    }
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(CurrentBackend().NowMs());
    msg.pt = screen;
    msg.character = character;
    window->queue->Post(msg);
}

// Clears all tracking, hover included, after the one leave message. The caller must call
// TrackMouseEvent again for more.
void PostLeave(MessageQueue& queue, POINT screen) {
    MessageQueue::Tracking& tracking = queue.tracking;
    if (tracking.hwnd && (tracking.flags & TME_LEAVE)) {
        Post(tracking.hwnd, WM_MOUSELEAVE, 0, 0, screen);
    }
    tracking = {};
}

} // namespace

int16_t GetAsyncKeyState(int virtualKey) {
    // Only the down bit (0x8000) is reported; there is no "pressed since the last call" bit.
    return AsyncDown(static_cast<uint32_t>(virtualKey)) ? int16_t(0x8000) : 0;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (!track) {
        return 0;
    }
    // Tracking lives on the calling thread's queue, and a queue tracks one window at a time.
    MessageQueue& queue = *MessageQueue::Current();
    MessageQueue::Tracking& tracking = queue.tracking;
    // Cancelling removes only the flags asked for, and only for the tracked window. It answers 1
    // even when another window is tracked.
    if (track->dwFlags & TME_CANCEL) {
        if (tracking.hwnd == track->hwndTrack) {
            tracking.flags &= ~(track->dwFlags & (TME_HOVER | TME_LEAVE));
            if (!tracking.flags) {
                tracking.hwnd = nullptr;
            }
        }
        return 1;
    }
    WindowObject* window = FindWindowObject(track->hwndTrack);
    if (!window) {
        return 0;
    }
    POINT screen = CurrentBackend().CursorPos();
    POINT client = screen;
    ScreenToClient(track->hwndTrack, &client);
    // Asking for leave tracking while the mouse is already elsewhere reports the leave at once.
    if ((track->dwFlags & TME_LEAVE) && queue.mouseWindow != track->hwndTrack && !queue.capture) {
        Post(track->hwndTrack, WM_MOUSELEAVE, 0, 0, screen);
        // The caller's struct is changed, so the leave, already reported, is not recorded as
        // pending.
        track->dwFlags &= ~TME_LEAVE;
    }
    // Switching to another window drops the old window's tracking without posting it a leave.
    if (tracking.hwnd != track->hwndTrack) {
        tracking = {};
        tracking.hwnd = track->hwndTrack;
    }
    tracking.flags |= track->dwFlags & (TME_HOVER | TME_LEAVE);
    if (track->dwFlags & TME_HOVER) {
        // The hover rectangle is in client points around the cursor's position at the time of the
        // call.
        tracking.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverMs : track->dwHoverTime;
        tracking.hoverStart = CurrentBackend().NowMs();
        tracking.hoverRect = RECT{client.x - kHoverDistance, client.y - kHoverDistance,
                                  client.x + kHoverDistance + 1, client.y + kHoverDistance + 1};
        tracking.lastClient = client;
    }
    // A request with neither hover nor leave leaves no window tracked.
    if (!tracking.flags) {
        tracking.hwnd = nullptr;
    }
    // Wakes the backend so a waiting loop runs again with the new tracking state.
    CurrentBackend().Wake();
    return 1;
}

// client is relative to topLevel's client area. Button state is recorded first, then leave
// handling, targeting, the mouse-window change, wheel, hit test and cursor, activation and double
// clicks, and hover, before the message is posted.
void DeliverMouse(WindowObject& topLevel, MouseAction action, POINT client, int wheelDelta) {
    WindowCallScope scope;
    MessageQueue& queue = *topLevel.queue;
    HWND topHwnd = topLevel.hwnd;
    POINT origin = ClientOriginOnScreen(topLevel);
    POINT screen{client.x + origin.x, client.y + origin.y};

    // Button state is updated before any early return, so GetAsyncKeyState follows presses even
    // over disabled windows.
    switch (action) {
    case MouseAction::LeftDown:
    case MouseAction::LeftUp:
        SetAsyncKey(VK_LBUTTON, action == MouseAction::LeftDown);
        break;
    case MouseAction::RightDown:
    case MouseAction::RightUp:
        SetAsyncKey(VK_RBUTTON, action == MouseAction::RightDown);
        break;
    case MouseAction::MiddleDown:
    case MouseAction::MiddleUp:
        SetAsyncKey(VK_MBUTTON, action == MouseAction::MiddleDown);
        break;
    default:
        break;
    }

    if (action == MouseAction::Leave) {
        // While captured, the pointer leaving the native window changes nothing; the capture
        // window keeps its messages.
        if (!queue.capture) {
            PostLeave(queue, screen);
            queue.mouseWindow = nullptr;
        }
        return;
    }

    // Find the window the event belongs to: the capture window, else the deepest child under it.
    WindowObject* target = nullptr;
    POINT targetPoint = client;
    if (WindowObject* captured = FindWindowObject(queue.capture)) {
        target = captured;
        targetPoint = screen;
        // Under capture the point is converted to the capture window's client coordinates and may
        // lie outside it or be negative.
        ScreenToClient(captured->hwnd, &targetPoint);
    } else {
        target = ChildAtPoint(topLevel, targetPoint);
    }
    if (!target || !TakesInput(target)) {
        return;
    }
    HWND hwnd = target->hwnd;

    // Entering another window posts the leave owed to the previously tracked one. Under capture
    // the mouse window stays as it was.
    if (!queue.capture && queue.mouseWindow != hwnd) {
        if (queue.tracking.hwnd && queue.tracking.hwnd != hwnd) {
            PostLeave(queue, screen);
        }
        queue.mouseWindow = hwnd;
    }

    if (action == MouseAction::Wheel) {
        // The low word carries the key flags and the high word the delta; lParam is in screen
        // points. The wheel skips hit testing, cursor setting and activation.
        Post(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags()), wheelDelta),
             MAKELPARAM(screen.x, screen.y), screen);
        return;
    }

    UINT message = WM_MOUSEMOVE;
    // Only presses get a button number (1 left, 2 right, 3 middle), which drives activation and
    // double clicks. Releases and moves keep 0.
    UINT button = 0;
    switch (action) {
    case MouseAction::LeftDown:
        message = WM_LBUTTONDOWN;
        button = 1;
        break;
    case MouseAction::LeftUp:
        message = WM_LBUTTONUP;
        break;
    case MouseAction::RightDown:
        message = WM_RBUTTONDOWN;
        button = 2;
        break;
    case MouseAction::RightUp:
        message = WM_RBUTTONUP;
        break;
    case MouseAction::MiddleDown:
        message = WM_MBUTTONDOWN;
        button = 3;
        break;
    case MouseAction::MiddleUp:
        message = WM_MBUTTONUP;
        break;
    default:
        break;
    }

    LRESULT hit = HTCLIENT;
    // Under capture every event counts as HTCLIENT. The IsWindow checks stop here if a handler
    // destroyed the window during the sent message.
    if (!queue.capture) {
        hit = SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        if (!IsWindow(hwnd)) {
            return;
        }
        // Win32 layout: wParam is the window, and lParam holds the hit code low and the mouse
        // message high.
        SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                     MAKELPARAM(static_cast<int>(hit), message));
        if (!IsWindow(hwnd)) {
            return;
        }
    }

    if (button) {
        // A press activates the top-level window it lands on.
        if (queue.active != topHwnd && !(topLevel.exStyle & WS_EX_NOACTIVATE)) {
            BringWindowToTop(topHwnd);
        }
        const MessageQueue::LastClick& last = queue.lastClick;
        uint64_t now = CurrentBackend().NowMs();
        // Needs CS_DBLCLKS on the target, the same window and button, at most 500 ms, and at most
        // 2 pixels per axis. For example, left presses at t=1000 and t=1400 at (100, 100) and
        // (101, 102) make a double click.
        bool isDouble = (target->classStyle & CS_DBLCLKS) && last.hwnd == hwnd && last.button == button &&
                        now - last.time <= kDoubleClickMs &&
                        std::abs(screen.x - last.screen.x) <= kDoubleClickDistance &&
                        std::abs(screen.y - last.screen.y) <= kDoubleClickDistance;
        if (isDouble) {
            message += 2; // WM_xBUTTONDOWN + 2 is WM_xBUTTONDBLCLK
            // Clearing the last click makes a third press start a new pair instead of another
            // double click.
            queue.lastClick = {};
        } else {
            queue.lastClick = MessageQueue::LastClick{hwnd, button, now, screen};
        }
    }

    // Hover bookkeeping applies only to moves over the window that asked for hover tracking.
    if (message == WM_MOUSEMOVE && queue.tracking.hwnd == hwnd && (queue.tracking.flags & TME_HOVER)) {
        // Hover time restarts whenever the mouse leaves the small rectangle around where it rested.
        if (!queue.tracking.hoverRect.Contains(targetPoint)) {
            queue.tracking.hoverStart = CurrentBackend().NowMs();
            queue.tracking.hoverRect =
                RECT{targetPoint.x - kHoverDistance, targetPoint.y - kHoverDistance,
                     targetPoint.x + kHoverDistance + 1, targetPoint.y + kHoverDistance + 1};
        }
        // The latest point is kept even while it stays inside the rectangle.
        queue.tracking.lastClient = targetPoint;
    }

    if (hit != HTCLIENT) {
        // Outside the client part (a caption, a border): the non-client messages, in screen points.
        UINT ncMessage = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        Post(hwnd, ncMessage, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y), screen);
        return;
    }
    // MAKELPARAM keeps 16 bits of each coordinate, so negative points outside a captured window
    // survive as signed words.
    Post(hwnd, message, MouseKeyFlags(), MAKELPARAM(targetPoint.x, targetPoint.y), screen);
}

// Order matters: the async state is updated first, then the key hook, then the enabled check, Alt
// bookkeeping, and finally the posted message.
void DeliverKey(WindowObject& topLevel, bool down, const KeyInfo& key, char32_t character) {
    WindowCallScope scope;
    MessageQueue& queue = *topLevel.queue;
    // Keys go to the thread's focus window, whichever of our native windows the system handed them
    // to (without a window manager that is the one under the pointer, perhaps a disabled owner).
    HWND target = queue.keyboardGrab;
    if (!target) {
        // A keyboard grab wins. Otherwise the chain is focus, then the active window, then the
        // top-level the key came through.
        target = queue.focus ? queue.focus : queue.active ? queue.active : topLevel.hwnd;
    }
    WindowObject* window = FindWindowObject(target);
    if (key.vk == 0) {
        // A key no virtual key stands for (the ABNT2 slash, the yen key) still types its character.
        if (down && character && window && TakesInput(window) && !AsyncDown(VK_CONTROL) && !HasKeyHook()) {
            std::u16string units;
            // Characters above U+FFFF become a surrogate pair, posted as two WM_CHAR messages.
            base::AppendUtf16(units, character);
            for (char16_t unit : units) {
                Post(target, WM_CHAR, unit, 1, CurrentBackend().CursorPos());
            }
        }
        return;
    }
    // For sided keys, both the generic and the sided key must already be down. With left Shift
    // held, a right Shift press has VK_RSHIFT up, so it is a fresh press and not a repeat.
    bool wasDown = AsyncDown(key.vk) && (key.sidedVk == key.vk || AsyncDown(key.sidedVk));
    SetAsyncKey(key.sidedVk, down);
    if (key.vk == VK_SHIFT) {
        // The generic Shift is derived from both sides, so releasing one side while the other is
        // held keeps VK_SHIFT down.
        SetAsyncKey(VK_SHIFT, AsyncDown(VK_LSHIFT) || AsyncDown(VK_RSHIFT));
    } else if (key.vk == VK_CONTROL) {
        SetAsyncKey(VK_CONTROL, AsyncDown(VK_LCONTROL) || AsyncDown(VK_RCONTROL));
    } else if (key.vk == VK_MENU) {
        // Right Alt is AltGr on most layouts: it picks characters and is not Alt, so it makes no
        // system keys and no Alt hot keys.
        SetAsyncKey(VK_MENU, AsyncDown(VK_LMENU));
    } else {
        SetAsyncKey(key.vk, down);
    }

    // A key hook (a recording) takes keys before any window sees them.
    if (RunKeyHook(key, down, AsyncDown(VK_MENU), CurrentBackend().NowMs())) {
        return;
    }
    if (!window || !TakesInput(window)) {
        return;
    }
    // Alt held without Ctrl makes the system variants, and F10 is a system key of its own. Alt
    // released on its own is a system key too; released after a combination it is a plain key-up.
    static bool s_altCombined = false;
    if (key.vk == VK_MENU && down && !wasDown) {
        // Only a fresh Alt press resets it; auto-repeat of Alt keeps the earlier combination.
        s_altCombined = false;
    } else if (key.vk != VK_MENU && down && AsyncDown(VK_MENU)) {
        s_altCombined = true;
    }
    // Alt is down now, or this is left Alt's own release with no key pressed in between; only then
    // is that key-up a WM_SYSKEYUP.
    bool alt = AsyncDown(VK_MENU) || (key.sidedVk == VK_LMENU && !down && !s_altCombined);
    // Ctrl with Alt is not a system key, so Ctrl+Alt combinations arrive as plain WM_KEYDOWN.
    bool system = (alt && !AsyncDown(VK_CONTROL)) || key.vk == VK_F10;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Win32 layout: repeat count 1, scan code in bits 16-23, extended in bit 24, Alt context in
    // bit 29, previous state in bit 30, and release in bit 31. A first press of scan 0x1E gives
    // 0x001E0001, and its release gives 0xC01E0001.
    uint32_t lParam = 1u | (key.scanCode & 0xFF) << 16 | (key.extended ? 1u << 24 : 0u);
    lParam |= (alt && system) ? 1u << 29 : 0u;
    lParam |= (!down || wasDown) ? 1u << 30 : 0u;
    lParam |= down ? 0u : 1u << 31;
    // A character is typed only without Ctrl and Alt, except the control characters of Ctrl+letter.
    char32_t typed = 0;
    if (down) {
        bool ctrl = AsyncDown(VK_CONTROL);
        if (ctrl && !alt && key.vk >= 'A' && key.vk <= 'Z') {
            // Ctrl+A gives 1 and Ctrl+Z gives 26; Ctrl with other keys types nothing.
            typed = key.vk - 'A' + 1;
        } else if (!ctrl || alt) {
            // Ctrl with Alt falls through to the character, so AltGr-style input still types.
            typed = character;
        }
    }
    // The typed character rides in the message's character field rather than in a separate WM_CHAR
    // posted here.
    Post(target, message, key.vk, static_cast<LPARAM>(lParam), CurrentBackend().CursorPos(), typed);
}

void DeliverText(WindowObject& topLevel, const std::u16string& text) {
    MessageQueue& queue = *topLevel.queue;
    // Text goes to the focus window or the top-level. It ignores the keyboard grab and the active
    // window, and each UTF-16 unit is posted as its own WM_CHAR.
    HWND target = queue.focus ? queue.focus : topLevel.hwnd;
    WindowObject* window = FindWindowObject(target);
    if (!window || !TakesInput(window)) {
        return;
    }
    for (char16_t unit : text) {
        Post(target, WM_CHAR, unit, 1, CurrentBackend().CursorPos());
    }
}

void DeliverComposition(WindowObject& topLevel, const std::u16string& text) {
    HWND target = topLevel.queue->focus;
    WindowObject* window = FindWindowObject(target);
    if (window && window->inputMethodEnabled && TakesInput(window)) {
        // Sent, not posted: the string pointer is valid only during the call. Without a focus
        // window, nothing is delivered.
        SendMessageW(target, WM_IME_COMPOSITION, 0, reinterpret_cast<LPARAM>(&text));
    }
}

void DeliverActivation(WindowObject& topLevel, bool active) {
    WindowCallScope scope;
    MessageQueue& queue = *topLevel.queue;
    if (active && queue.active != topLevel.hwnd) {
        // A window that never activates (a shadow) ignores the system's focus; a disabled one
        // sits under a modal window.
        if (!topLevel.enabled || (topLevel.exStyle & WS_EX_NOACTIVATE)) {
            return;
        }
        // The system already put the window in front: it is only recorded here. Asking the
        // window manager again would answer with another focus event, and so on for ever.
        RaiseInZOrder(topLevel.hwnd);
        ActivateWindow(&topLevel);
        // The top-level takes the focus only if it survived activation and nothing else was
        // focused during it.
        if (IsWindow(topLevel.hwnd) && !queue.focus) {
            SetFocus(topLevel.hwnd);
        }
    } else if (!active && queue.active == topLevel.hwnd) {
        // Whatever is released from here on is released elsewhere (Alt+Tab), and a pointer grab
        // kept now would take other programs' clicks.
        SyncModifiers(topLevel, false, false, false);
        // Only a capture inside this top-level is released; a capture elsewhere is left alone.
        if (queue.capture && TopLevelOf(FindWindowObject(queue.capture)) == &topLevel) {
            ReleaseCapture();
        }
        HWND hwnd = topLevel.hwnd;
        // The active window is cleared before the messages, so handlers already see no active
        // window.
        queue.active = nullptr;
        SendMessageW(hwnd, WM_NCACTIVATE, 0, 0);
        SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
        // The focus is cleared before WM_KILLFOCUS is sent, and only if the top-level survived the
        // deactivation messages.
        if (HWND focus = queue.focus; focus && IsWindow(hwnd)) {
            queue.focus = nullptr;
            SendMessageW(focus, WM_KILLFOCUS, 0, 0);
        }
    }
}

void DeliverGeometry(WindowObject& topLevel, const RECT& rect) {
    WindowCallScope scope;
    RECT old = topLevel.rect;
    // Unchanged rectangles and geometry reports while minimized are ignored. The new rectangle is
    // stored before any message, so handlers read it.
    if (old == rect || topLevel.minimized) {
        return;
    }
    topLevel.rect = rect;
    HWND hwnd = topLevel.hwnd;
    WINDOWPOS pos{
        hwnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE};
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // WM_MOVE is sent only for a position change and WM_SIZE only for a size change. Each checks
    // IsWindow first, since an earlier handler may destroy the window.
    if ((old.left != rect.left || old.top != rect.top) && IsWindow(hwnd)) {
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
    }
    if ((old.Width() != rect.Width() || old.Height() != rect.Height()) && IsWindow(hwnd)) {
        SendMessageW(hwnd, WM_SIZE, topLevel.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                     MAKELPARAM(rect.Width(), rect.Height()));
        // The whole window is repainted with its background erased after a size change.
        InvalidateRect(hwnd, nullptr, 1);
    }
}

// Only clears modifiers reported as not held; it never sets held ones. Both the async table and
// the queue's keyState lose the down bit, and the toggle bit 0x01 is kept.
void SyncModifiers(WindowObject& topLevel, bool shift, bool ctrl, bool alt) {
    struct Group {
        bool held;
        uint32_t vk, left, right;
    };
    MessageQueue& queue = *topLevel.queue;
    for (const Group& group :
         {Group{shift, VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, Group{ctrl, VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
          Group{alt, VK_MENU, VK_LMENU, VK_RMENU}}) {
        if (group.held) {
            continue;
        }
        for (uint32_t vk : {group.vk, group.left, group.right}) {
            SetAsyncKey(vk, false);
            queue.keyState[vk] &= 0x7F;
        }
    }
}

void DeliverClose(WindowObject& topLevel) {
    // A disabled top-level (a modal window above it) ignores the close request. Otherwise the
    // request is posted as SC_CLOSE for default handling.
    if (topLevel.enabled) {
        Post(topLevel.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0, CurrentBackend().CursorPos());
    }
}

HWND SetCapture(HWND hwnd) {
    MessageQueue& queue = *MessageQueue::Current();
    HWND previous = queue.capture;
    // A foreign window, or the current capture window again, changes nothing and returns the
    // current capture.
    if (!OwnWindow(hwnd) || previous == hwnd) {
        return previous;
    }
    queue.capture = hwnd;
    // The backend grabs the pointer for the capture window's top-level. The old capture window
    // learns the new one through lParam.
    CurrentBackend().CapturePointer(TopLevelOf(FindWindowObject(hwnd)));
    if (previous) {
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    return previous;
}

BOOL ReleaseCapture() {
    MessageQueue& queue = *MessageQueue::Current();
    HWND previous = queue.capture;
    // Always answers 1, even with no capture. The released window gets WM_CAPTURECHANGED with
    // lParam 0.
    queue.capture = nullptr;
    if (previous) {
        CurrentBackend().CapturePointer(nullptr);
        SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return 1;
}

HWND GetCapture() {
    return MessageQueue::Current()->capture;
}

int SetCursor(int cursorId) {
    // The cache is per thread and starts at IDC_ARROW, whatever shape the backend shows. The
    // backend is called only when the ID changes.
    static thread_local int current = IDC_ARROW;
    int previous = current;
    if (cursorId != current) {
        current = cursorId;
        CurrentBackend().SetCursorShape(cursorId);
    }
    return previous;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) {
        return 0;
    }
    *point = CurrentBackend().CursorPos();
    return 1;
}

HWND SetFocus(HWND hwnd) {
    WindowCallScope scope;
    MessageQueue& queue = *MessageQueue::Current();
    HWND previous = queue.focus;
    WindowObject* window = nullptr;
    // A null handle clears the focus. A foreign or disabled window returns nullptr and changes
    // nothing.
    if (hwnd) {
        window = OwnWindow(hwnd);
        if (!window || !window->enabled) {
            return nullptr;
        }
    }
    if (previous == hwnd) {
        return previous;
    }
    if (window) {
        ActivateWindow(window);
        // Activation may already have moved the focus (default processing of WM_ACTIVATE).
        if (!IsWindow(hwnd) || queue.focus == hwnd) {
            return previous;
        }
    }
    // The focus is read again because activation may have moved it. WM_KILLFOCUS names the new
    // window and WM_SETFOCUS the old one.
    HWND current = queue.focus;
    queue.focus = nullptr;
    if (current) {
        SendMessageW(current, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    // The focus is set only if the kill-focus handler did not focus another window in the
    // meantime.
    if (hwnd && IsWindow(hwnd) && !queue.focus) {
        queue.focus = hwnd;
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(current), 0);
    }
    return previous;
}

HWND GetFocus() {
    return MessageQueue::Current()->focus;
}

HWND GetActiveWindow() {
    return MessageQueue::Current()->active;
}

int16_t GetKeyState(int virtualKey) {
    // The cast keeps the index within the 256 entries. The down bit maps to 0x8000 and the toggle
    // bit stays as 0x01.
    uint8_t state = MessageQueue::Current()->keyState[static_cast<uint8_t>(virtualKey)];
    return static_cast<int16_t>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

void EnableInputMethod(HWND hwnd, BOOL enable) {
    if (WindowObject* window = OwnWindow(hwnd)) {
        // The flag is always stored. The backend hears of it only when the top-level has a native
        // window.
        window->inputMethodEnabled = enable != 0;
        if (WindowObject* top = TopLevelOf(window); top && top->native) {
            CurrentBackend().SetInputMethodEnabled(*window, enable != 0);
        }
    }
}

void SetInputMethodCaret(HWND hwnd, const RECT& caret) {
    WindowObject* window = OwnWindow(hwnd);
    WindowObject* top = TopLevelOf(window);
    if (!top || !top->native) {
        return;
    }
    POINT origin = ClientOriginOnScreen(*window);
    POINT topOrigin = ClientOriginOnScreen(*top);
    // Converts the caret from the window's client points to its top-level's. A child whose client
    // origin is (110, 60), under a top-level at (100, 40), moves a caret left of 5 to 15.
    RECT inTop{caret.left + origin.x - topOrigin.x, caret.top + origin.y - topOrigin.y,
               caret.right + origin.x - topOrigin.x, caret.bottom + origin.y - topOrigin.y};
    CurrentBackend().SetInputMethodCaret(*top, inTop);
}

BOOL GrabKeyboard(HWND hwnd) {
    MessageQueue& queue = *MessageQueue::Current();
    // A null handle releases the grab. The backend grabs for the top-level while the queue records
    // the handle given.
    WindowObject* window = hwnd ? TopLevelOf(OwnWindow(hwnd)) : nullptr;
    if (hwnd && !window) {
        return 0;
    }
    // On backend failure the earlier grab stays recorded.
    if (!CurrentBackend().GrabKeyboard(window)) {
        return 0;
    }
    queue.keyboardGrab = hwnd;
    return 1;
}

BOOL SetClipboardText(const std::u16string& text) {
    return CurrentBackend().SetClipboardText(text);
}

std::u16string GetClipboardText() {
    return CurrentBackend().GetClipboardText();
}

BOOL ShowFileDialog(const FileDialogRequest& request, std::u16string& result) {
    return CurrentBackend().RunFileDialog(request, result);
}

} // namespace tessel
