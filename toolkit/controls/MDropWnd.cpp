// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MDropWnd.h"

#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"

namespace tessel {

namespace {

// Folds the held modifiers into the code passed to OnPopupKey. Alt takes the place of Shift and
// Ctrl is ORed in, so Shift alone gives 16, Ctrl+Shift gives 16|17 = 17 and Alt+Ctrl gives 18|17 =
// 19.
UINT ModifierCode() {
    const bool alt = GetKeyState(VK_MENU) & 0x8000;
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    return (alt ? 18u : shift ? 16u : 0u) | (ctrl ? 17u : 0u);
}

// Only these button presses count for the outside test. Releases, wheel messages and a middle
// double-click go on to the base handler unchanged.
bool IsPress(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

} // namespace

MDropWnd::MDropWnd() = default;

// Lets the grab go only when this window still holds it, so a grab another window has since taken
// is left alone.
MDropWnd::~MDropWnd() {
    if (m_hwnd && GetCapture() == m_hwnd) {
        ::tessel::ReleaseCapture();
    }
}

// The base initialisation runs first, so the paint manager exists before dragging is switched off
// on it.
BOOL MDropWnd::OnInitDialog() {
    const BOOL result = MPopupWnd::OnInitDialog();
    m_pm.EnableWndDrag(0);
    return result;
}

// Marks the window as closing before the base teardown runs. HoldPointer and the re-grab in
// OnWindowMessage then stop taking capture for a window that is going away.
void MDropWnd::OnDestroyMessage(HWND hwnd) {
    m_closing = 1;
    MPopupWnd::OnDestroyMessage(hwnd);
}

// Reports the capture state after the attempt rather than trusting SetCapture. A closing or
// destroyed window gets 0.
BOOL MDropWnd::HoldPointer() {
    if (!m_hwnd || !IsWindow(m_hwnd) || m_closing) {
        return 0;
    }
    if (GetCapture() != m_hwnd) {
        ::tessel::SetCapture(m_hwnd);
    }
    return GetCapture() == m_hwnd;
}

// The m_closing guard makes repeated requests, such as Escape followed by the deactivation
// message, post only one WM_CLOSE. The grab is dropped at once rather than when the close is
// handled.
void MDropWnd::CloseWindow() {
    if (m_closing || !m_hwnd) {
        return;
    }
    m_closing = 1;
    if (GetCapture() == m_hwnd) {
        ::tessel::ReleaseCapture();
    }
    PostMessageW(WM_CLOSE, 0, 0);
}

BOOL MDropWnd::OnPopupKey(UINT vk, UINT) {
    if (vk == VK_ESCAPE) {
        CloseWindow();
        return 1;
    }
    return 0;
}

void MDropWnd::OnOutsidePress(POINT) {
    CloseWindow();
}

// Runs in a fixed order: presses outside the pop-up, then keys, then loss of activation, then the
// base handler, then taking the grab back.
LRESULT MDropWnd::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsPress(message) && m_hwnd) {
        CRect client;
        GetClientRect(&client);
        // While the grab is held, presses anywhere arrive here in client coordinates. A point
        // outside the client rect therefore means the press landed elsewhere, and returning 0
        // keeps it from reaching the paint manager.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!client.Contains(point)) {
            ClientToScreen(&point);
            OnOutsidePress(point);
            return 0;
        }
    }
    // Keys are ignored once a close is pending, so Escape pressed twice cannot re-enter
    // CloseWindow.
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && !m_closing &&
        OnPopupKey(UINT(wParam), ModifierCode())) {
        return 0;
    }
    if (message == WM_NCACTIVATE && !wParam) {
        // Losing activation closes the pop-up (through CloseWindow, so the grab goes first).
        CloseWindow();
        // The paint manager still sees the deactivation, so its own state stays in step.
        return m_pm.OnWindowMessage(message, wParam, lParam);
    }
    // The window handle is saved first, because the base handler may destroy the window. The
    // re-grab below only acts if m_hwnd still names the same live, visible window.
    const HWND self = m_hwnd;
    const LRESULT result = MPopupWnd::OnWindowMessage(message, wParam, lParam);
    // The paint manager lets the capture go after each click inside; the pop-up keeps the grab for
    // as long as it is open.
    if (self && IsWindow(self) && m_hwnd == self && !m_closing && ::tessel::IsWindowVisible(self) &&
        GetCapture() != self &&
        (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_SHOWWINDOW ||
         message == WM_CAPTURECHANGED || message == WM_WINDOWPOSCHANGED)) {
        ::tessel::SetCapture(self);
    }
    return result;
}

} // namespace tessel
