// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/keyboard/MToolWindow.h"

#include "toolkit/core/ImageCache.h"
#include "toolkit/core/MRender.h"
#include "toolkit/platform/Window.h"

namespace tessel {

namespace {

// The sign-aware macros keep negative coordinates, which arise when the point lies left of or
// above the window.
CPoint PointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

} // namespace

std::unique_ptr<Image> LoadSkinImage(const std::u16string& fileName) {
    const auto path = ImageCache::ResolveImagePath(ImageCache::ImagesFolder(), fileName);
    // When no file path resolves, null is returned without trying to load anything.
    return path ? MRender::LoadImageFromFile(*path) : nullptr;
}

void CutRoundCorners(Graphics& g, int width, int height, int radius) {
    // Nothing is cut when the radius is below 1 or the picture has no area.
    if (radius < 1 || width <= 0 || height <= 0) {
        return;
    }
    const double r = radius, d = 2.0 * radius, w = width, h = height;
    // Each corner: the square of the radius less its quarter disc, from the corner point along
    // one edge, round the arc, and back.
    struct Corner {
        double x, y;   // the window's corner
        double ex, ey; // where the arc starts, on the edge
        RectF box;     // the circle the arc belongs to
        double start;
    };
    // Top-left corner with radius 3, as an example: from (0, 0) to (3, 0), round the arc of the
    // circle boxed by (0, 0, 6, 6) from 270 to 180 degrees, ending at (0, 3), then closed back to
    // (0, 0). The other rows rotate this.
    const Corner corners[] = {
        {0, 0, r, 0, RectF(0, 0, d, d), 270},
        {w, 0, w, r, RectF(w - d, 0, d, d), 0},
        {w, h, w - r, h, RectF(w - d, h - d, d, d), 90},
        {0, h, 0, h - r, RectF(0, h - d, d, d), 180},
    };
    for (const Corner& c : corners) {
        // The saver restores the clip after each corner, so the four clip paths do not intersect
        // one another and clear nothing.
        Graphics::StateSaver saver(g);
        Path path;
        path.MoveTo(c.x, c.y).LineTo(c.ex, c.ey).ArcTo(c.box, c.start, -90).Close();
        g.ClipPath(path);
        // Clearing to 0 writes fully transparent pixels, but only inside the corner clip.
        g.Clear(0);
    }
}

MToolWindow::MToolWindow() = default;

MToolWindow::~MToolWindow() = default;

bool MToolWindow::HasTransparency() {
    // The check runs on every call, so a change in composition takes effect at the next create or
    // size.
    return IsCompositionEnabled() != 0;
}

LRESULT MToolWindow::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The virtual handlers' results are ignored, and the message goes on to CallPrevious
    // afterwards. Only WM_PAINT, WM_ERASEBKGND and kUserClose return their own result.
    switch (message) {
    case WM_CREATE:
        OnCreate(reinterpret_cast<const CREATESTRUCTW*>(lParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_SIZE:
        // The low and high words of lParam carry the new client width and height.
        OnSize(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_SETFOCUS:
        OnSetFocus();
        break;
    case WM_KILLFOCUS:
        OnKillFocus();
        break;
    case WM_PAINT:
        // Painting validates the window; default processing has nothing left to do.
        return OnPaint();
    case WM_CLOSE:
        OnClose();
        break;
    case WM_TIMER:
        OnTimer(UINT(wParam));
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(UINT(wParam), PointOf(lParam));
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_MOUSEHOVER:
        OnMouseHover(UINT(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(UINT(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(UINT(wParam), PointOf(lParam));
        break;
    case WM_KEYDOWN:
        // The repeat count is passed as 1 and the flags as 0; lParam is not decoded.
        OnKeyDown(UINT(wParam), 1, 0);
        break;
    case WM_ERASEBKGND:
        // Reporting the background as erased skips the default erase. OnPaint clears and repaints
        // every pixel anyway.
        return 1;
    case kUserClose:
        return OnUserCloseWindow(wParam, lParam);
    default:
        break;
    }
    return CallPrevious(message, wParam, lParam);
}

LRESULT MToolWindow::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
    // Posting rather than sending lets the current message finish before WM_CLOSE is handled.
    PostMessageW(WM_CLOSE, wParam, lParam);
    return 1;
}

void MToolWindow::CloseWindow() {
    PostMessageW(WM_CLOSE, 0, 0);
}

LRESULT MToolWindow::OnCreate(const CREATESTRUCTW*) {
    ModifyStyle(WS_CAPTION | WS_THICKFRAME, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // Never activated: showing a balloon must not take the keyboard from the window under it.
    DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
    // Layered (per-pixel alpha) only when a compositor runs. Without one the corners stay square,
    // matching the zero radius set in OnSize.
    if (HasTransparency()) {
        exStyle |= WS_EX_LAYERED;
    }
    if (m_hwnd) {
        SetWindowLongPtrW(m_hwnd, GWL_EXSTYLE, LONG_PTR(exStyle));
    }
    return 0;
}

LRESULT MToolWindow::OnSize(UINT type, int, int) {
    // Example: restored with a compositor gives radius 3; maximised, or without a compositor,
    // gives 0.
    m_cornerRadius = type == SIZE_MAXIMIZED || !HasTransparency() ? 0 : kCornerRadius;
    RECT client{};
    GetClientRect(&client);
    // The whole client area is invalidated without erasing, since the corners and face depend on
    // the new size.
    InvalidateRect(client, 0);
    return 0;
}

LRESULT MToolWindow::OnMouseMove(UINT, CPoint) {
    return 0;
}
LRESULT MToolWindow::OnMouseLeave() {
    return 0;
}
LRESULT MToolWindow::OnMouseHover(UINT, CPoint) {
    return 0;
}
LRESULT MToolWindow::OnLButtonDown(UINT, CPoint) {
    return 0;
}
LRESULT MToolWindow::OnLButtonUp(UINT, CPoint) {
    return 0;
}
LRESULT MToolWindow::OnRButtonDown(UINT, CPoint) {
    return 0;
}
LRESULT MToolWindow::OnRButtonUp(UINT, CPoint) {
    return 0;
}
LRESULT MToolWindow::OnKeyDown(UINT, UINT, UINT) {
    return 0;
}
LRESULT MToolWindow::OnSetFocus() {
    return 0;
}
LRESULT MToolWindow::OnKillFocus() {
    return 0;
}
LRESULT MToolWindow::OnTimer(UINT) {
    return 0;
}
LRESULT MToolWindow::OnClose() {
    return 0;
}
LRESULT MToolWindow::OnDestroy() {
    return 0;
}

LRESULT MToolWindow::OnPaint() {
    PAINTSTRUCT paint;
    Surface* surface = BeginPaint(m_hwnd, &paint);
    // When no picture is returned, nothing is painted and 0 is returned.
    if (!surface) {
        return 0;
    }
    RECT client{};
    GetClientRect(&client);
    {
        Graphics g(*surface);
        // The face is painted over a fully transparent start, and the corners are cut last so
        // nothing PaintWindow draws remains in them.
        g.Clear(0);
        PaintWindow(g, client.Width(), client.Height());
        CutRoundCorners(g, client.Width(), client.Height(), m_cornerRadius);
    }
    surface->MarkDirty();
    EndPaint(m_hwnd, &paint);
    return 1;
}

void MToolWindow::PaintNow() {
    if (!m_hwnd) {
        return;
    }
    RECT client{};
    GetClientRect(&client);
    InvalidateRect(client, 0);
    // UpdateWindow delivers the paint at once instead of waiting for the message queue.
    UpdateWindow(m_hwnd);
}

void MToolWindow::Show(bool on) {
    if (m_hwnd) {
        ::tessel::ShowWindow(m_hwnd, on ? SW_SHOWNA : SW_HIDE);
    }
}

BOOL MToolWindow::LoadBKImage(const std::u16string& fileName) {
    // The old background is replaced even when loading fails, leaving none.
    m_backImage = LoadSkinImage(fileName);
    return m_backImage != nullptr;
}

BOOL MToolWindow::LoadBKImage(int resourceId, const std::u16string& resourceType) {
    // The picture comes from the program's own resources rather than the images folder; on failure
    // there is again no background.
    m_backImage = MRender::LoadImageFromIDResource(resourceId, resourceType, ResourceModule::Program);
    return m_backImage != nullptr;
}

} // namespace tessel
