// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/headless/HeadlessBackend.h"

#include "toolkit/platform/Input.h"
#include "toolkit/platform/KeyHook.h"
#include "toolkit/platform/MessageQueue.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/WindowObject.h"

namespace tessel {

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend* HeadlessBackend::Active() {
    // dynamic_cast yields null when the current backend is of another type.
    return dynamic_cast<HeadlessBackend*>(&CurrentBackend());
}

void HeadlessBackend::AdvanceClock(uint64_t milliseconds) {
    m_clock.Advance(milliseconds);
    // Timers and hovers may now be due on any thread.
    MessageQueue::WakeAll();
}

void HeadlessBackend::SetScreen(const RECT& screen, const RECT& workArea) {
    m_screen = screen;
    m_workArea = workArea;
}

// Nothing native exists here, so this never fails; native points at the backend itself.
bool HeadlessBackend::CreateNative(WindowObject& window) {
    window.native = this;
    return true;
}

// Forgets the window as the pointer window and the grab holder, so MoveMouse sends it no Leave and
// Key routes nothing to it afterwards.
void HeadlessBackend::DestroyNative(WindowObject& window) {
    if (m_pointerWindow == window.hwnd) {
        m_pointerWindow = nullptr;
    }
    if (m_grab == window.hwnd) {
        m_grab = nullptr;
    }
    window.native = nullptr;
}

// Windows are scanned front to back, and the first one that isn't minimized and contains the point
// wins. A WS_EX_TRANSPARENT window lets the point fall through to the windows behind it.
WindowObject* HeadlessBackend::TopLevelAt(POINT screen) const {
    for (HWND hwnd : TopLevelWindowsFrontFirst()) {
        WindowObject* window = FindWindowObject(hwnd);
        if (window && !window->minimized && window->rect.Contains(screen) &&
            !(window->exStyle & WS_EX_TRANSPARENT)) {
            return window;
        }
    }
    return nullptr;
}

void HeadlessBackend::MoveMouse(int x, int y) {
    {
        // Only the write is locked, because CursorPos may be read from other threads.
        std::lock_guard lock(m_cursorMutex);
        m_cursorPos = POINT{x, y};
    }
    WindowObject* captured = TopLevelOf(FindWindowObject(GetCapture()));
    WindowObject* under = TopLevelAt(m_cursorPos);
    // Leave goes to the previous pointer window when the cursor is over no window or over another
    // one.
    if (m_pointerWindow && (!under || under->hwnd != m_pointerWindow)) {
        if (WindowObject* left = FindWindowObject(m_pointerWindow)) {
            DeliverMouse(*left, MouseAction::Leave, POINT{});
        }
    }
    m_pointerWindow = under ? under->hwnd : nullptr;
    // Capture overrides only the Move target; m_pointerWindow still tracks the window under the
    // cursor. Coordinates become window-relative: a cursor at (300, 200) over a window whose rect
    // starts at (100, 50) sends (200, 150).
    WindowObject* target = captured ? captured : under;
    if (target) {
        DeliverMouse(*target, MouseAction::Move, POINT{x - target->rect.left, y - target->rect.top});
    }
}

void HeadlessBackend::DeliverButton(Button button, bool down) {
    // The captured top-level window takes the button first; otherwise the window under the cursor
    // does, and with neither the press is dropped.
    WindowObject* target = TopLevelOf(FindWindowObject(GetCapture()));
    if (!target) {
        target = TopLevelAt(m_cursorPos);
    }
    if (!target) {
        return;
    }
    // Rows follow Button's order and columns follow down, so a Right press picks kActions[1][1],
    // which is RightDown.
    static constexpr MouseAction kActions[3][2] = {{MouseAction::LeftUp, MouseAction::LeftDown},
                                                   {MouseAction::RightUp, MouseAction::RightDown},
                                                   {MouseAction::MiddleUp, MouseAction::MiddleDown}};
    DeliverMouse(*target, kActions[static_cast<int>(button)][down ? 1 : 0],
                 POINT{m_cursorPos.x - target->rect.left, m_cursorPos.y - target->rect.top});
}

void HeadlessBackend::PressButton(Button button) {
    DeliverButton(button, true);
}

void HeadlessBackend::ReleaseButton(Button button) {
    DeliverButton(button, false);
}

void HeadlessBackend::Click(int x, int y) {
    MoveMouse(x, y);
    PressButton(Button::Left);
    ReleaseButton(Button::Left);
}

void HeadlessBackend::Wheel(int delta) {
    // The wheel ignores capture and goes only to the window under the cursor.
    if (WindowObject* target = TopLevelAt(m_cursorPos)) {
        DeliverMouse(*target, MouseAction::Wheel,
                     POINT{m_cursorPos.x - target->rect.left, m_cursorPos.y - target->rect.top}, delta);
    }
}

void HeadlessBackend::Key(uint32_t evdevCode, bool down, char32_t character) {
    // A keyboard grab takes keys ahead of the active window.
    WindowObject* target = FindWindowObject(m_grab);
    if (!target) {
        target = FindWindowObject(GetActiveWindow());
    }
    if (target) {
        const KeyInfo key = KeyFromEvdev(evdevCode);
        // With Num Lock off, keypad keys are mapped through KeypadNavigationKey.
        DeliverKey(*target, down, m_numLock ? key : KeypadNavigationKey(key), character);
    }
}

void HeadlessBackend::FocusOtherProgram() {
    if (WindowObject* window = FindWindowObject(GetActiveWindow())) {
        DeliverActivation(*window, false);
    }
}

void HeadlessBackend::Tap(uint32_t evdevCode, char32_t character) {
    Key(evdevCode, true, character);
    // The release carries no character, so a tap types its character once.
    Key(evdevCode, false, 0);
}

void HeadlessBackend::Compose(const std::u16string& text) {
    WindowObject* active = FindWindowObject(GetActiveWindow());
    WindowObject* focus = FindWindowObject(GetFocus());
    // Text is dropped when the focus window has its input method disabled; with no focus window,
    // the active window receives it.
    if (active && (!focus || focus->inputMethodEnabled)) {
        DeliverText(*active, text);
    }
}

void HeadlessBackend::Preedit(const std::u16string& text) {
    if (WindowObject* active = FindWindowObject(GetActiveWindow())) {
        DeliverComposition(*active, text);
    }
}

void HeadlessBackend::ActivateWindow(HWND hwnd) {
    if (WindowObject* window = TopLevelOf(FindWindowObject(hwnd))) {
        DeliverActivation(*window, true);
    }
}

void HeadlessBackend::RequestClose(HWND hwnd) {
    if (WindowObject* window = TopLevelOf(FindWindowObject(hwnd))) {
        DeliverClose(*window);
    }
}

void HeadlessBackend::SetFileDialogAnswerer(
    std::function<bool(const FileDialogRequest&, std::u16string&)> answerer) {
    m_answerer = std::move(answerer);
}

bool HeadlessBackend::SavePng(HWND hwnd, const std::filesystem::path& path) {
    std::unique_ptr<Surface> picture = CaptureWindow(hwnd);
    return picture && picture->SavePng(path);
}

bool HeadlessBackend::GrabKeyboard(WindowObject* window) {
    // Releasing the grab (null) always succeeds, even while grabs are refused.
    if (window && m_grabRefused) {
        return false;
    }
    m_grab = window ? window->hwnd : nullptr;
    return true;
}

void HeadlessBackend::BreakKeyboardGrab() {
    // NotifyKeyboardGrabEnded is called only when a grab was actually held.
    if (!m_grab) {
        return;
    }
    m_grab = nullptr;
    NotifyKeyboardGrabEnded();
}

bool HeadlessBackend::SetClipboardText(const std::u16string& text) {
    m_clipboard = text;
    return true;
}

bool HeadlessBackend::RunFileDialog(const FileDialogRequest& request, std::u16string& result) {
    // The owner is disabled while the dialog runs, as with a real one.
    bool ownerWasEnabled = request.owner && IsWindowEnabled(request.owner);
    if (ownerWasEnabled) {
        EnableWindow(request.owner, 0);
    }
    // Without an answerer the result is false, so the dialog counts as cancelled. The owner is
    // re-enabled only if it was enabled before, so an owner that was already disabled stays
    // disabled.
    bool chosen = m_answerer && m_answerer(request, result);
    if (ownerWasEnabled) {
        EnableWindow(request.owner, 1);
    }
    return chosen;
}

} // namespace tessel
