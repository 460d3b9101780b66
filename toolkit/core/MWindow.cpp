// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/MWindow.h"

#include "toolkit/core/ImageCache.h"
#include "toolkit/core/Manager.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/draw/Graphics.h"
#include "toolkit/platform/draw/Image.h"
#include "toolkit/platform/draw/Path.h"

#include <algorithm>

namespace tessel {

namespace {

// Binds window handles to MWindow objects and wraps the common Win32 calls for them. Create
// registers either a plain class routed to WndProc or a superclass of an existing class routed to
// ControlProc. It passes the object as the creation parameter so the handle is bound at
// WM_NCCREATE, before CreateWindowExW returns. Both procedures send each later message to the
// virtual OnWindowMessage, whose default forwards it to CallPrevious. At WM_NCDESTROY they unbind,
// remove the object from Manager and call OnDestroyMessage last. ShowModal runs its own message
// loop with the owner disabled, and each wrapper returns 0, null or -1 when there is no handle.
constexpr const char16_t* kControlProperty = u"Control";

} // namespace

MWindow::~MWindow() {
    // Removed from Manager first, so nothing reaches the object through Manager once destruction
    // has started.
    Manager::DeleteWnd(this);
    if (m_hwnd && IsWindow(m_hwnd)) {
        // The object is going: the window must not call back into it.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        // Clearing both bindings makes WndProc and ControlProc fall back to DefWindowProcW for the
        // destroy messages, so no virtual call reaches a half-destroyed object.
        RemovePropW(m_hwnd, kControlProperty);
        ::tessel::DestroyWindow(m_hwnd);
    }
}

BOOL MWindow::ShowWindow(int command) {
    return m_hwnd ? ::tessel::ShowWindow(m_hwnd, command) : 0;
}

LRESULT MWindow::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallPrevious(message, wParam, lParam);
}

BOOL MWindow::PreTranslateMessage(const MSG*) {
    return 0;
}

BOOL MWindow::OnInitDialog() {
    return 1;
}

void MWindow::OnDestroyMessage(HWND) {}

LRESULT MWindow::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) {
    // m_previousProc is set only by RegisterSuperClass. Plain classes go to DefWindowProcW
    // instead.
    if (!m_hwnd) {
        return 0;
    }
    if (m_previousProc) {
        return CallWindowProcW(m_previousProc, m_hwnd, message, wParam, lParam);
    }
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

BOOL MWindow::RegisterWindowClass() {
    WNDCLASSW windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = WndProc;
    windowClass.lpszClassName = GetWindowClassName();
    return RegisterClassW(windowClass) != 0;
}

BOOL MWindow::RegisterSuperClass() {
    WNDCLASSW windowClass;
    // Copies the registration of the existing class and swaps its procedure, so ControlProc runs
    // first and CallPrevious passes the message on to the original procedure.
    if (!GetClassInfoW(GetSuperClassName(), &windowClass)) {
        return 0;
    }
    m_previousProc = windowClass.lpfnWndProc;
    windowClass.lpfnWndProc = ControlProc;
    windowClass.lpszClassName = GetWindowClassName();
    return RegisterClassW(windowClass) != 0;
}

HWND MWindow::Create(HWND parent, const char16_t* title, DWORD style, DWORD exStyle, const RECT& rect,
                     uintptr_t menu) {
    if (m_hwnd && IsWindow(m_hwnd)) {
        // A second Create on a live window returns the existing handle and changes nothing.
        return m_hwnd;
    }
    m_parentHwnd = parent;
    const BOOL registered = GetSuperClassName() ? RegisterSuperClass() : RegisterWindowClass();
    if (!registered) {
        return nullptr;
    }
    const HWND hwnd = CreateWindowExW(exStyle, GetWindowClassName(), title, style, rect.left, rect.top,
                                      rect.Width(), rect.Height(), parent, menu, this);
    if (!hwnd) {
        // WM_NCCREATE may already have set m_hwnd before creation failed, so it is reset here.
        m_hwnd = nullptr;
        return nullptr;
    }
    m_hwnd = hwnd;
    Manager::AddWnd(this);
    // Runs only after the handle is bound and registered with Manager, so OnInitDialog may use the
    // wrapper calls.
    OnInitDialog();
    return m_hwnd;
}

HWND MWindow::Create(HWND parent) {
    return Create(parent, RECT{0, 0, 800, 600});
}

HWND MWindow::Create(HWND parent, const RECT& rect) {
    return Create(parent, u"MClient", 0x0000080B, 0, rect);
}

LRESULT MWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MWindow* window = nullptr;
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        window = create ? static_cast<MWindow*>(create->lpCreateParams) : nullptr;
        if (window) {
            window->m_hwnd = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
        }
    } else {
        window = reinterpret_cast<MWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    // Messages that arrive before WM_NCCREATE, or after the binding is cleared, have no object and
    // get default handling.
    if (!window) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_CREATE && window->m_polygon) {
        RECT rect{};
        ::tessel::GetWindowRect(hwnd, &rect);
        // Corners are cut only when the window is created at exactly kPolygonWidth x
        // kPolygonHeight. Any other size keeps square corners.
        window->m_cutCorners = rect.Width() == kPolygonWidth && rect.Height() == kPolygonHeight;
        // The cut corners are transparent pixels, which only a per-pixel-alpha window shows.
        if (window->m_cutCorners && IsCompositionEnabled()) {
            SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
        }
    }
    if (message == WM_NCDESTROY) {
        // The previous procedure sees WM_NCDESTROY while the object is still bound.
        // OnDestroyMessage comes last and gets the handle as an argument, because m_hwnd is
        // already null by then.
        const LRESULT result = window->CallPrevious(message, wParam, lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        window->m_hwnd = nullptr;
        Manager::DeleteWnd(window);
        window->OnDestroyMessage(hwnd);
        return result;
    }
    return window->OnWindowMessage(message, wParam, lParam);
}

LRESULT MWindow::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MWindow* window = nullptr;
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        window = create ? static_cast<MWindow*>(create->lpCreateParams) : nullptr;
        if (window) {
            window->m_hwnd = hwnd;
            SetPropW(hwnd, kControlProperty, window);
        }
    } else {
        // Superclassed controls are bound through the window property instead of GWLP_USERDATA.
        window = static_cast<MWindow*>(GetPropW(hwnd, kControlProperty));
    }
    if (!window) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        const LRESULT result = window->CallPrevious(message, wParam, lParam);
        RemovePropW(hwnd, kControlProperty);
        window->m_hwnd = nullptr;
        Manager::DeleteWnd(window);
        window->OnDestroyMessage(hwnd);
        return result;
    }
    return window->OnWindowMessage(message, wParam, lParam);
}

UINT MWindow::ShowModal(int showCommand) {
    const HWND hwnd = m_hwnd;
    if (!hwnd || !IsWindow(hwnd)) {
        // UINT(-1) means that no dialog was shown.
        return UINT(-1);
    }
    const HWND owner = GetWindowOwner(hwnd);
    ::tessel::ShowWindow(hwnd, showCommand);
    if (owner) {
        ::tessel::EnableWindow(owner, 0);
    }
    UINT result = 0;
    bool quit = false;
    int quitCode = 0;
    MSG msg;
    while (IsWindow(hwnd)) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            quit = true;
            // WM_QUIT ends this loop early. Its exit code is posted again after the owner is
            // restored.
            quitCode = int(msg.wParam);
            break;
        }
        const bool closing = msg.message == WM_CLOSE && msg.hwnd == hwnd;
        // The owner takes the activation back before the dialog disappears, so it is enabled
        // while the close is handled, and disabled again when the dialog refuses to close.
        if (closing && owner) {
            ::tessel::EnableWindow(owner, 1);
        }
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (closing) {
            if (!IsWindow(hwnd)) {
                // The result is the wParam of the WM_CLOSE that destroyed the dialog. Posting
                // WM_CLOSE with wParam 2 returns 2. If the dialog is destroyed any other way, the
                // result is 0.
                result = UINT(msg.wParam);
            } else if (owner) {
                ::tessel::EnableWindow(owner, 0);
            }
        }
    }
    if (owner && IsWindow(owner)) {
        ::tessel::EnableWindow(owner, 1);
        ::tessel::SetFocus(owner);
    }
    if (quit) {
        PostQuitMessage(quitCode); // the outer loop ends too
    }
    return result;
}

void MWindow::CutWindowShape(Graphics& g, int width, int height) const {
    if (!m_cutCorners || !IsCompositionEnabled() || width <= 0 || height <= 0) {
        return;
    }
    const double w = width;
    Path corners;
    // Two triangles, at the top-left and top-right corners, each kCutWidth wide and kCutHeight
    // tall.
    corners.MoveTo(0, 0).LineTo(0, kCutHeight).LineTo(kCutWidth, 0).Close();
    corners.MoveTo(w - kCutWidth, 0).LineTo(w, 0).LineTo(w, kCutHeight).Close();
    // Restores the clip when the function returns, so later drawing is not limited to the corners.
    Graphics::StateSaver saver(g);
    g.ClipPath(corners);
    g.Clear(0);
}

BOOL MWindow::DestroyWindow() {
    return m_hwnd ? ::tessel::DestroyWindow(m_hwnd) : 0;
}

void MWindow::CenterWindow(MWindow* relativeTo) {
    if (!m_hwnd) {
        return;
    }
    RECT own;
    ::tessel::GetWindowRect(m_hwnd, &own);
    const int width = own.Width(), height = own.Height();
    // A child window is centred in its parent's client area, in the parent's coordinates, and is
    // not clamped.
    if (GetStyle() & WS_CHILD) {
        RECT parentClient;
        ::tessel::GetClientRect(::tessel::GetParent(m_hwnd), &parentClient);
        ::tessel::SetWindowPos(m_hwnd, nullptr, (parentClient.Width() - width) / 2,
                               (parentClient.Height() - height) / 2, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Without relativeTo, the window is centred on its owner. If the target is hidden, minimised
    // or missing, it is centred in the work area instead.
    HWND center = relativeTo && relativeTo->m_hwnd ? relativeTo->m_hwnd : GetWindowOwner(m_hwnd);
    const RECT work = GetWorkArea(center ? center : m_hwnd);
    RECT area = work;
    if (center && ::tessel::IsWindowVisible(center) && !::tessel::IsIconic(center)) {
        ::tessel::GetWindowRect(center, &area);
    }
    int x = area.left + (area.Width() - width) / 2;
    int y = area.top + (area.Height() - height) / 2;
    // Kept inside the work area; the left and top edges win over the right and bottom ones.
    x = std::max<int>(work.left, std::min<int>(x, work.right - width));
    // Example: work area (0, 0, 1920, 1040) and width 2000. min(x, -80) gives -80, then max(0,
    // -80) gives 0, so the left edge stays on screen.
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
    ::tessel::SetWindowPos(m_hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MWindow::BringToTop() {
    if (!m_hwnd) {
        return;
    }
    SetForegroundWindow(m_hwnd);
    ::tessel::ShowWindow(m_hwnd, ::tessel::IsIconic(m_hwnd) ? SW_RESTORE : SW_SHOW);
}

BOOL MWindow::SetIcon(int) {
    return 0;
}

BOOL MWindow::SetIcon(const std::u16string&) {
    if (!m_hwnd) {
        return 0;
    }
    // The argument is not used. A fixed icon file in the ImageCache images folder supplies every
    // icon size.
    auto icons = Image::LoadIconSizes(ImageCache::ImagesFolder() / "Quillon.ico");
    return !icons.empty() && SetWindowIcons(m_hwnd, std::move(icons));
}

DWORD MWindow::GetStyle() const {
    return m_hwnd ? DWORD(GetWindowLongPtrW(m_hwnd, GWL_STYLE)) : 0;
}

DWORD MWindow::GetExStyle() const {
    return m_hwnd ? DWORD(GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE)) : 0;
}

BOOL MWindow::ModifyStyleBits(int index, DWORD remove, DWORD add, UINT swpFlags) {
    if (!m_hwnd) {
        return 0;
    }
    const DWORD old = DWORD(GetWindowLongPtrW(m_hwnd, index));
    const DWORD wanted = (old & ~remove) | add;
    // Returns 0 when the bits are already as wanted, and SetWindowPos is then skipped as well.
    if (wanted == old) {
        return 0;
    }
    SetWindowLongPtrW(m_hwnd, index, LONG_PTR(wanted));
    if (swpFlags) {
        ::tessel::SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                               swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 1;
}

BOOL MWindow::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    return ModifyStyleBits(GWL_STYLE, remove, add, swpFlags);
}

BOOL MWindow::ModifyExStyle(DWORD remove, DWORD add, UINT swpFlags) {
    return ModifyStyleBits(GWL_EXSTYLE, remove, add, swpFlags);
}

void MWindow::ApplyBackTranslucency(int alpha, COLORREF colorKey, COLORREF noKey) {
    if (!m_hwnd) {
        return;
    }
    // An alpha other than 255 wins over the colour key. Both branches only add WS_EX_LAYERED and
    // never remove it, and alpha 255 with colorKey equal to noKey changes nothing.
    if (alpha != 255) {
        ModifyExStyle(0, WS_EX_LAYERED);
        SetLayeredWindowAttributes(m_hwnd, 0, uint8_t(alpha), LWA_ALPHA);
    } else if (colorKey != noKey) {
        ModifyExStyle(0, WS_EX_LAYERED);
        SetLayeredWindowAttributes(m_hwnd, colorKey, 255, LWA_COLORKEY);
    }
}

BOOL MWindow::GetClientRect(RECT* rect) const {
    return m_hwnd ? ::tessel::GetClientRect(m_hwnd, rect) : 0;
}
BOOL MWindow::GetWindowRect(RECT* rect) const {
    return m_hwnd ? ::tessel::GetWindowRect(m_hwnd, rect) : 0;
}
BOOL MWindow::SetWindowTextW(const std::u16string& text) {
    return m_hwnd ? ::tessel::SetWindowTextW(m_hwnd, text) : 0;
}
BOOL MWindow::GetWindowTextW(std::u16string& text) const {
    if (!m_hwnd) {
        return 0;
    }
    text = ::tessel::GetWindowTextW(m_hwnd);
    return 1;
}
int MWindow::GetWindowTextLengthW() const {
    // -1 tells a missing window apart from empty text, which has length 0.
    return m_hwnd ? ::tessel::GetWindowTextLengthW(m_hwnd) : -1;
}
BOOL MWindow::EnableWindow(BOOL enable) {
    return m_hwnd ? ::tessel::EnableWindow(m_hwnd, enable) : 0;
}
BOOL MWindow::IsWindowEnabled() const {
    return m_hwnd ? ::tessel::IsWindowEnabled(m_hwnd) : 0;
}
BOOL MWindow::IsWindowVisible() const {
    return m_hwnd ? ::tessel::IsWindowVisible(m_hwnd) : 0;
}
BOOL MWindow::IsIconic() const {
    return m_hwnd ? ::tessel::IsIconic(m_hwnd) : 0;
}
BOOL MWindow::InvalidateRect(const RECT& rect, BOOL erase) {
    return m_hwnd ? ::tessel::InvalidateRect(m_hwnd, &rect, erase) : 0;
}
HWND MWindow::SetCapture() {
    return m_hwnd ? ::tessel::SetCapture(m_hwnd) : nullptr;
}
BOOL MWindow::ReleaseCapture() {
    return m_hwnd ? ::tessel::ReleaseCapture() : 0;
}
HWND MWindow::SetFocus() {
    return m_hwnd ? ::tessel::SetFocus(m_hwnd) : nullptr;
}
uintptr_t MWindow::SetTimer(uintptr_t id, UINT ms, TIMERPROC callback) {
    return m_hwnd ? ::tessel::SetTimer(m_hwnd, id, ms, callback) : 0;
}
BOOL MWindow::KillTimer(uintptr_t id) {
    return m_hwnd ? ::tessel::KillTimer(m_hwnd, id) : 0;
}
BOOL MWindow::ClientToScreen(POINT* point) const {
    return m_hwnd ? ::tessel::ClientToScreen(m_hwnd, point) : 0;
}
BOOL MWindow::ClientToScreen(RECT* rect) const {
    if (!m_hwnd || !rect) {
        return 0;
    }
    // Each corner is converted on its own, so the rectangle keeps its size.
    POINT topLeft{rect->left, rect->top}, bottomRight{rect->right, rect->bottom};
    ::tessel::ClientToScreen(m_hwnd, &topLeft);
    ::tessel::ClientToScreen(m_hwnd, &bottomRight);
    *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return 1;
}
BOOL MWindow::ScreenToClient(POINT* point) const {
    return m_hwnd ? ::tessel::ScreenToClient(m_hwnd, point) : 0;
}
BOOL MWindow::ScreenToClient(RECT* rect) const {
    if (!m_hwnd || !rect) {
        return 0;
    }
    POINT topLeft{rect->left, rect->top}, bottomRight{rect->right, rect->bottom};
    ::tessel::ScreenToClient(m_hwnd, &topLeft);
    ::tessel::ScreenToClient(m_hwnd, &bottomRight);
    *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return 1;
}
BOOL MWindow::SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    return m_hwnd ? ::tessel::SetWindowPos(m_hwnd, insertAfter, x, y, width, height, flags) : 0;
}
BOOL MWindow::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    return m_hwnd ? ::tessel::MoveWindow(m_hwnd, x, y, width, height, repaint) : 0;
}
BOOL MWindow::MoveWindow(const RECT* rect, BOOL repaint) {
    return rect ? MoveWindow(rect->left, rect->top, rect->Width(), rect->Height(), repaint) : 0;
}
LRESULT MWindow::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hwnd ? ::tessel::SendMessageW(m_hwnd, message, wParam, lParam) : 0;
}
BOOL MWindow::PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hwnd ? ::tessel::PostMessageW(m_hwnd, message, wParam, lParam) : 0;
}

} // namespace tessel
