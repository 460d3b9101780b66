// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/MDialog.h"

#include "toolkit/platform/Window.h"

namespace tessel {

namespace {

// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so a point left of or above the client area stays
// negative, which LOWORD would turn large.
CPoint PointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

} // namespace

MDialog::MDialog() = default;

MDialog::~MDialog() {
    // The window goes before the paint manager, so no message reaches a half-destroyed dialog.
    if (m_hwnd && IsWindow(m_hwnd)) {
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        ::tessel::DestroyWindow(m_hwnd);
        // Clearing the handle keeps the destructor from destroying the window twice.
        m_hwnd = nullptr;
    }
}

// The dialog's handler's return value is dropped; only the WM_CLOSE refusal, WM_ERASEBKGND and
// WM_MDIALOG_END return early. Every other message also reaches the paint manager, then
// CallPrevious.
LRESULT MDialog::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Controls the dialog's own handlers remove are deleted once the message is done.
    PaintManager::DispatchScope scope(m_pm);
    switch (message) {
    case WM_CREATE:
        OnCreate(reinterpret_cast<const CREATESTRUCTW*>(lParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_SIZE:
        // The new client width and height come from the low and high words.
        OnSize(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_PAINT:
        OnPaint();
        break;
    case WM_CLOSE:
        // A dialog answering 0 stays open.
        if (!OnClose()) {
            return 0;
        }
        break;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_NCACTIVATE:
        OnNcActivate(BOOL(wParam));
        break;
    case WM_TIMER:
        OnTimer(UINT(wParam));
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(UINT(wParam), PointOf(lParam));
        break;
    case WM_MOUSEWHEEL:
        // The low word of wParam holds the key flags, and GET_WHEEL_DELTA_WPARAM gives the signed
        // delta, for example 120 for one notch forward.
        OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(UINT(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(UINT(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(UINT(wParam), PointOf(lParam));
        break;
    case WM_KEYDOWN:
        // The low word of lParam is the repeat count and the high word the key flags.
        OnKeyDown(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_MOUSEHOVER:
        OnMouseHover(UINT(wParam), PointOf(lParam));
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_ERASEBKGND:
        // Reporting the background as erased leaves all drawing to WM_PAINT.
        return 1;
    case WM_MDIALOG_END:
        // Goes straight to the dialog without passing through the paint manager.
        return OnUserCloseWindow(wParam, lParam);
    default:
        break;
    }
    // A nonzero answer ends processing. A message the paint manager answers with 0 still goes to
    // the previous procedure.
    if (const LRESULT handled = m_pm.OnWindowMessage(message, wParam, lParam)) {
        return handled;
    }
    return CallPrevious(message, wParam, lParam);
}

BOOL MDialog::PreTranslateMessage(const MSG* msg) {
    return m_pm.PreTranslateMessage(msg);
}

BOOL MDialog::OnInitDialog() {
    // The paint manager is bound to the window before InitUI runs, so controls InitUI creates have
    // a manager.
    m_pm.Init(m_hwnd, this);
    GetClientRect(&m_clientRect);
    InitUI(m_clientRect);
    return 1;
}

void MDialog::OnDestroyMessage(HWND hwnd) {
    // Only the paint window's destruction releases the paint manager, but PostNcDestroy runs for
    // any handle passed.
    if (hwnd == m_pm.GetPaintWnd()) {
        m_pm.OnDestroyMessage(hwnd);
    }
    PostNcDestroy();
}

LRESULT MDialog::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    return OnMessage(id, code, wParam, lParam);
}

LRESULT MDialog::OnControlUpdate(const CRect& rect, BOOL redraw, MControl* control) {
    return m_pm.OnControlUpdate(rect, redraw, control);
}

POINT MDialog::GetAirBladderPoint(MControl* control, int type) {
    if (!control) {
        return {0, 0};
    }
    const CRect& r = control->GetRect();
    // For example, a rectangle with left 10, right 110 and bottom 40 gives (10,40) for type 0,
    // (60,40) for type 1 and (110,40) for any other type, before the point is converted to screen
    // coordinates. A null control returns (0,0) unconverted.
    POINT point{type == 0 ? r.left : type == 1 ? r.left + r.Width() / 2 : r.right, r.bottom};
    ClientToScreen(&point);
    return point;
}

void MDialog::OnMinimize() {
    ShowWindow(SW_MINIMIZE);
}

void MDialog::OnMaximize() {
    // Toggles between restored and maximised.
    ShowWindow(m_hwnd && IsZoomed(m_hwnd) ? SW_RESTORE : SW_MAXIMIZE);
}

void MDialog::InitUI(const CRect&) {}
void MDialog::UISize(const CRect&) {}

LRESULT MDialog::OnMessage(UINT, UINT, WPARAM, LPARAM) {
    return 0;
}

LRESULT MDialog::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
    // Posting lets the current message finish before WM_CLOSE arrives, and OnClose can still keep
    // the dialog open.
    PostMessageW(WM_CLOSE, wParam, lParam);
    return 1;
}

LRESULT MDialog::OnCreate(const CREATESTRUCTW*) {
    ModifyStyle(WS_CAPTION | WS_THICKFRAME, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | 0x8);
    return 0;
}

LRESULT MDialog::OnSize(UINT, int, int) {
    // The translucency is not reapplied while the window is minimised.
    if (!IsIconic()) {
        SetupBackTranslucent();
    }
    GetClientRect(&m_clientRect);
    // UISize is skipped when the client area is at most 1 pixel in either direction, such as the
    // 0-by-0 client of a minimised window.
    if (m_clientRect.Width() > 1 && m_clientRect.Height() > 1) {
        UISize(m_clientRect);
    }
    // Invalidates the whole client area without asking for an erase.
    InvalidateRect(m_clientRect, 0);
    return 0;
}

void MDialog::SetupBackTranslucent() {
    ApplyBackTranslucency(m_alpha, m_colorKey, 0xFFFFFF);
}

LRESULT MDialog::OnMouseMove(UINT, CPoint) {
    return 0;
}
LRESULT MDialog::OnMouseLeave() {
    return 0;
}
LRESULT MDialog::OnMouseHover(UINT, CPoint) {
    return 0;
}
LRESULT MDialog::OnMouseWheel(UINT, int, CPoint) {
    return 0;
}
LRESULT MDialog::OnLButtonDown(UINT, CPoint) {
    return 0;
}
LRESULT MDialog::OnLButtonUp(UINT, CPoint) {
    return 0;
}
LRESULT MDialog::OnLButtonDblClk(UINT, CPoint) {
    return 0;
}
LRESULT MDialog::OnRButtonDown(UINT, CPoint) {
    return 0;
}
LRESULT MDialog::OnRButtonUp(UINT, CPoint) {
    return 0;
}
LRESULT MDialog::OnRButtonDblClk(UINT, CPoint) {
    return 0;
}
LRESULT MDialog::OnKeyDown(UINT, UINT, UINT) {
    return 0;
}
LRESULT MDialog::OnNcHitTest(CPoint) {
    return 0;
}
LRESULT MDialog::OnGetMinMaxInfo(MINMAXINFO*) {
    return 0;
}
LRESULT MDialog::OnNcCalcSize(WPARAM, LPARAM) {
    return 0;
}
LRESULT MDialog::OnNcActivate(BOOL) {
    return 0;
}
LRESULT MDialog::OnWindowPosChanging(WINDOWPOS*) {
    // The 1 returned here and by OnWindowPosChanged is ignored by OnWindowMessage.
    return 1;
}
LRESULT MDialog::OnWindowPosChanged(WINDOWPOS*) {
    return 1;
}
LRESULT MDialog::OnPaint() {
    return 0;
}
void MDialog::OnTimer(UINT) {}
LRESULT MDialog::OnNcPaint() {
    return 0;
}
LRESULT MDialog::OnClose() {
    // Returning 1 lets WM_CLOSE go on to default processing.
    return 1;
}
LRESULT MDialog::OnDestroy() {
    return 0;
}
LRESULT MDialog::PostNcDestroy() {
    return 0;
}

MControl* MDialog::CreateControl(const std::u16string& className, UINT id, const CRect& rect,
                                 const char16_t* title, BOOL visible, BOOL enabled) {
    // The dialog itself becomes the control's parent.
    return m_pm.CreateControl(className, this, id, rect, title, visible, enabled);
}

MControl* MDialog::CreateArea(const std::u16string& className, UINT id, const CRect& rect,
                              const char16_t* title, BOOL visible, BOOL enabled) {
    return m_pm.CreateArea(className, this, id, rect, title, visible, enabled);
}

void MDialog::SetMessage(const std::u16string& text, const CRect& rect, MsgLevel level) {
    CRect box = rect;
    if (box.IsEmpty()) {
        CRect client;
        GetClientRect(&client);
        // For example, a client area 600 wide with bottom 400 and offset 0 gives left 200 and the
        // box (200,340,400,398). An offset of 10 moves it down to (200,350,400,408).
        const int left = client.left + (client.Width() - 200) / 2;
        box = {left, client.bottom - 60 + m_messageOffset, left + 200, client.bottom - 2 + m_messageOffset};
    }
    m_pm.SetMessage(text, box, level);
}

} // namespace tessel
