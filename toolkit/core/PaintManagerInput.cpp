// SPDX-License-Identifier: GPL-3.0-or-later
// Message handling of the paint manager: mouse tracking and the hover control, buttons, wheel,
// keys, Tab navigation and timers.
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/Messages.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"

namespace tessel {

namespace {

// Passed to a control as the mouse position when the pointer has gone, so that no control
// rectangle contains it.
constexpr CPoint kNowhere{-1, -1};

// GET_X_LPARAM and GET_Y_LPARAM sign-extend each 16-bit half, so points left of or above the
// client area arrive as negative coordinates.
CPoint PointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

} // namespace

// Reads the live state of Alt, Shift and Ctrl through the high bit of GetKeyState. Alt wins over
// Shift, and Ctrl is ORed in, so the codes overlap: Ctrl alone gives 17, Shift+Ctrl gives 16|17 =
// 17, Alt+Ctrl gives 18|17 = 19, and no modifier gives 0.
UINT PaintManager::ModifierCode() {
    const bool alt = GetKeyState(VK_MENU) & 0x8000;
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    return (alt ? 18u : shift ? 16u : 0u) | (ctrl ? 17u : 0u);
}

LRESULT PaintManager::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    DispatchScope scope(*this);
    return HandleMessage(message, wParam, lParam);
}

LRESULT PaintManager::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    {
        // Every control sees each message first, in list order. The first control that returns
        // nonzero consumes the message, and the window then returns 0 without any of the handling
        // below.
        std::lock_guard guard(m_controlLock);
        for (size_t i = 0; i < m_controls.size(); ++i) {
            if (m_controls[i]->OnWindowMessage(message, wParam, lParam)) {
                return 0;
            }
        }
    }
    LRESULT result = 0;
    switch (message) {
    case WM_PAINT:
        Paint();
        return 1;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (!info) {
            return 0;
        }
        // A limit of zero or less leaves the system's own value in place. A maximum also sets
        // ptMaxSize, so a maximized window is held to it as well.
        if (m_minSize.cx > 0) {
            info->ptMinTrackSize.x = m_minSize.cx;
        }
        if (m_minSize.cy > 0) {
            info->ptMinTrackSize.y = m_minSize.cy;
        }
        if (m_maxSize.cx > 0) {
            info->ptMaxTrackSize.x = info->ptMaxSize.x = m_maxSize.cx;
        }
        if (m_maxSize.cy > 0) {
            info->ptMaxTrackSize.y = info->ptMaxSize.y = m_maxSize.cy;
        }
        return 1;
    }
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_CHAR:
    case WM_MOUSEHOVER:
        return 1;
    case WM_NCDESTROY:
        DestroyData();
        return 1;
    case WM_NCACTIVATE:
        result = OnNcActivate(BOOL(wParam));
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        result = OnKeyDown(UINT(wParam));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return 0;
    case WM_TIMER:
        result = OnTimer(UINT(wParam));
        break;
    case WM_MOUSEMOVE:
        result = OnMouseMove(UINT(wParam), PointOf(lParam));
        break;
    case WM_MOUSELEAVE:
        result = OnMouseLeave();
        break;
    case WM_LBUTTONDOWN:
        result = OnButtonDown(true, UINT(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONUP:
        result = OnButtonUp(true, UINT(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONDBLCLK:
        result = OnButtonDblClk(true, UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONDOWN:
        result = OnButtonDown(false, UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONUP:
        result = OnButtonUp(false, UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONDBLCLK:
        result = OnButtonDblClk(false, UINT(wParam), PointOf(lParam));
        break;
    case WM_MOUSEWHEEL:
        result = OnMouseWheel(wParam, lParam);
        break;
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        // Reflected to the child window that sent it, as its own message plus 0x2000; also to a
        // pop-up this window owns (the editor of a control in a layered window).
        const HWND child = reinterpret_cast<HWND>(lParam);
        // Only a live child of this window, or a window it owns, gets the reflected message. A
        // zero or foreign handle returns 0.
        if (child && IsWindow(child) && (GetParent(child) == m_hwnd || GetWindowOwner(child) == m_hwnd)) {
            return ::tessel::SendMessageW(child, message + 0x2000, wParam, lParam);
        }
        return 0;
    }
    default:
        return 0;
    }
    // The handlers' results collapse to 0 or 1.
    return result ? 1 : 0;
}

BOOL PaintManager::PreTranslateMessage(const MSG* msg) {
    if (!msg || !m_hwnd) {
        return 0;
    }
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // Only Tab pressed on this manager's own window is taken. Tab from a child edit window
        // passes through.
        if (msg->wParam != VK_TAB || msg->hwnd != m_hwnd) {
            return 0;
        }
        const UINT modifiers = ModifierCode();
        // Tab alone (0) moves forward and Shift+Tab (16) moves back. Any code that includes Ctrl
        // or Alt, for example Shift+Ctrl = 17, leaves the key to normal handling.
        if (modifiers != 0 && modifiers != 16) {
            return 0;
        }
        MControl* before = m_focus;
        SetFocusControl(modifiers == 16 ? GetPrevFocusableControl() : GetNextFocusableControl());
        // Tab is swallowed only when focus actually moved. At the end of the focus chain it passes
        // on.
        return m_focus != before;
    }
    default:
        return 0;
    }
}

LRESULT PaintManager::OnMouseMove(UINT flags, CPoint point) {
    // Asks for leave and hover notices once per entry into the window. OnMouseLeave and
    // deactivation reset m_tracking, so the next move re-arms it. If TrackMouseEvent fails,
    // m_tracking stays 0 and the hover is dropped further down.
    if (!m_tracking) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE | TME_HOVER;
        track.hwndTrack = m_hwnd;
        track.dwHoverTime = m_hoverTime;
        m_tracking = TrackMouseEvent(&track) ? 1 : 0;
    }
    // Fast path: while the current hover control still contains the point and accepts it, only
    // that control hears the move and no other control is scanned.
    if (m_hover && m_hover->PtInRect(point) && m_hover->OnCheckMouseResponse(flags, point) && m_tracking) {
        m_hover->OnMouseMove(flags, point);
        return 1;
    }
    if (m_tooltip && !m_tooltipText.empty()) {
        ClearTooltip();
    }
    if (m_leftPressed && m_hover) {
        // The pressed control keeps the moves (for dragging) and stays the hover control.
        m_hover->OnMouseMove(flags, point);
        return 1;
    }
    if (!m_tracking) {
        m_hover = nullptr;
        return 1;
    }
    MControl* hover = nullptr;
    {
        std::lock_guard guard(m_controlLock);
        // Every control gets the move, even those outside the point, so each can update its own
        // hot state. When several controls qualify, the one latest in the list becomes the hover
        // control.
        for (size_t i = 0; i < m_controls.size(); ++i) {
            MControl* control = m_controls[i];
            control->OnMouseMove(flags, point);
            // The move may have deleted controls; check the slot again. A control that refuses the
            // point (a page over empty space) leaves it to what lies beneath.
            if (i < m_controls.size() && m_controls[i] == control && control->PtInRect(point) &&
                control->GetRresponse() && control->OnCheckMouseResponse(flags, point)) {
                hover = control;
            }
        }
    }
    m_hover = hover;
    return 1;
}

LRESULT PaintManager::OnMouseLeave() {
    if (m_tooltip && !m_tooltipText.empty()) {
        ClearTooltip();
    }
    m_tracking = 0;
    // While the left button is held, the pressed control stays the hover control so a drag can
    // continue outside the window. m_hover is cleared before the call, so anything the control
    // triggers sees no hover.
    if (!m_leftPressed && m_hover) {
        MControl* hover = m_hover;
        m_hover = nullptr;
        hover->OnMouseMove(0, kNowhere);
    }
    return 1;
}

LRESULT PaintManager::OnButtonDown(bool left, UINT flags, CPoint point) {
    // A new press ends any double-click state of that button.
    BOOL& dblClk = left ? m_leftDblClk : m_rightDblClk;
    dblClk = 0;
    // A leave can come without a move after it (a tooltip mapped over the pointer for a moment
    // and moved away): the press still belongs to the control beneath it.
    if (!m_tracking || !m_hover) {
        OnMouseMove(flags, point);
    }
    // m_focus is cleared before SetControlFocus(0), so the old control's callback already sees no
    // focus.
    if (m_focus && m_focus != m_hover) {
        MControl* old = m_focus;
        m_focus = nullptr;
        old->SetControlFocus(0);
    }
    MControl* hover = m_hover;
    if (hover && hover->IsVisible() && hover->GetRresponse() && hover->PtInRect(point) &&
        hover->OnCheckMouseResponse(flags, point)) {
        (left ? m_leftPressed : m_rightPressed) = 1;
        m_focus = hover;
        const BOOL handled = left ? hover->OnLButtonDown(flags, point) : hover->OnRButtonDown(flags, point);
        // Capture is taken only when nobody holds it yet and the control is still hovered and
        // still accepts the point. Otherwise the press counts as handled regardless of the
        // control's result.
        if (!m_captured) {
            // The handler may have removed the control; m_hover is cleared then.
            if (m_hover == hover && hover->OnCheckMouseResponse(flags, point)) {
                SetCapture();
            }
            return 1;
        }
        return handled ? 1 : 0;
    }
    // A left press on no control, with window dragging on, is turned into a caption press. The
    // system then moves the window itself. That message takes screen coordinates, so the point is
    // converted, and capture is released first for the system's move loop.
    if (left && m_wndDrag && IsWindow(m_hwnd)) {
        ReleaseCapture();
        POINT screen = point;
        ClientToScreen(m_hwnd, &screen);
        ::tessel::SendMessageW(m_hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        return 1;
    }
    return 0;
}

LRESULT PaintManager::OnButtonUp(bool left, UINT flags, CPoint point) {
    ReleaseCapture();
    (left ? m_leftPressed : m_rightPressed) = 0;
    MControl* hover = m_hover;
    if (hover && hover->IsVisible() && hover->GetRresponse()) {
        // The rectangle is taken before the handler, which may move or resize the control. If the
        // release point lies outside the old rectangle, the hover is dropped so the next move
        // finds the control beneath.
        const CRect before = hover->GetRect();
        if (left) {
            hover->OnLButtonUp(flags, point);
        } else {
            hover->OnRButtonUp(flags, point);
        }
        (left ? m_leftDblClk : m_rightDblClk) = 0;
        // The release may have removed the control, which clears m_hover.
        if (m_hover == hover && !before.Contains(point)) {
            m_hover = nullptr;
        }
    }
    return 1;
}

LRESULT PaintManager::OnButtonDblClk(bool left, UINT flags, CPoint point) {
    (left ? m_leftDblClk : m_rightDblClk) = 1;
    MControl* hover = m_hover;
    if (hover && hover->IsVisible() && hover->GetRresponse()) {
        if (left) {
            hover->OnLButtonDblClk(flags, point);
        } else {
            hover->OnRButtonDblClk(flags, point);
        }
        if (m_hover == hover && !hover->GetRect().Contains(point)) {
            m_hover = nullptr;
        }
    }
    return 1;
}

LRESULT PaintManager::OnNcActivate(BOOL active) {
    m_active = active;
    if (active) {
        return 0;
    }
    // Losing activation ends all mouse state. A control that was pressed with the left button gets
    // a button-up at kNowhere, so it does not stay pressed. Otherwise the hover control gets a
    // move to kNowhere, so it drops its hot look.
    m_tracking = 0;
    ReleaseCapture();
    m_leftDblClk = 0;
    MControl* hover = m_hover;
    m_hover = nullptr;
    if (m_leftPressed) {
        m_leftPressed = 0;
        if (hover) {
            hover->OnLButtonUp(0, kNowhere);
        }
    } else if (hover) {
        hover->OnMouseMove(0, kNowhere);
    }
    Invalidate();
    return 1;
}

LRESULT PaintManager::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
    POINT point = PointOf(lParam);
    // The wheel position comes in screen coordinates.
    ScreenToClient(m_hwnd, &point);
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // Each full notch of 120 is one step. For example, -360 gives 3 steps downward (direction 1)
    // and +240 gives 2 steps upward. A delta smaller than 120 gives no step and returns 0.
    const int steps = (delta < 0 ? -delta : delta) / 120;
    const UINT direction = delta < 0 ? 1 : 0;
    BOOL any = 0;
    for (int step = 0; step < steps; ++step) {
        // Each step goes to the hover control first. If that control does not scroll, the step
        // goes to the first control in list order that scrolls. The control lock is taken per
        // step.
        if (m_hover && m_hover->OnScroll(1, direction, point)) {
            any = 1;
            continue;
        }
        std::lock_guard guard(m_controlLock);
        for (size_t i = 0; i < m_controls.size(); ++i) {
            if (m_controls[i]->OnScroll(1, direction, point)) {
                any = 1;
                break;
            }
        }
    }
    return any;
}

LRESULT PaintManager::OnKeyDown(UINT vk) {
    const UINT modifiers = ModifierCode();
    // Key-down never reaches default processing, so Alt+F4 does not close a toolkit window.
    if (m_hover && m_hover->OnKeyDown(vk, 1, modifiers)) {
        return 1;
    }
    std::lock_guard guard(m_controlLock);
    for (size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i]->OnKeyDown(vk, 1, modifiers)) {
            break;
        }
    }
    return 1;
}

LRESULT PaintManager::OnTimer(UINT id) {
    // The reserved timer ids are checked before the control timers, so a control timer that shares
    // one of these ids never reaches its control.
    if (id == kCaretTimer) {
        m_caretPhase = !m_caretPhase;
        InvalidateRect(m_caretRect, 0);
        return 1;
    }
    if (id == kInspectorTimer) {
        m_inspector.OnTimer(*this);
        return 1;
    }
    if (id == kMessageTimer || id == kFadeTimer || id == kProgressTimer) {
        OnOverlayTimer(id);
        return 1;
    }
    if (id == kAnimationTimer && m_animationTimer) {
        std::lock_guard guard(m_animationLock);
        for (size_t i = 0; i < m_animations.size(); ++i) {
            MControl* control = m_animations[i];
            // Animated controls that are stopped, hidden, or inside a hidden parent are skipped on
            // this tick.
            if (control->IsRunTimer() && control->IsVisible() && control->IsParentVisible()) {
                control->OnTimer();
            }
        }
        return 1;
    }
    MControl* target = nullptr;
    {
        std::lock_guard guard(m_timerLock);
        for (const TimerEntry& entry : m_timers) {
            // Killed entries are ignored. If several live entries share the id, the one found last
            // wins. The control is called after the lock is released, and an unknown id returns 0.
            if (entry.systemId == id && !entry.killed) {
                target = entry.control;
            }
        }
    }
    if (!target) {
        return 0;
    }
    target->OnTimer();
    return 1;
}

} // namespace tessel
