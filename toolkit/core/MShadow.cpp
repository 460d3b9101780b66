// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/MShadow.h"

#include "toolkit/core/MObject.h"
#include "toolkit/core/MRender.h"
#include "toolkit/platform/Messages.h"
#include "toolkit/platform/Window.h"

#include <algorithm>
#include <cmath>

namespace tessel {

namespace {

// Keeps a per-pixel-alpha popup window behind an owner window as its drop shadow. Create makes the
// popup and subclasses the owner, so every owner move, resize or show reaches OwnerProc, which
// lets the owner's procedure run first and then calls Follow. Follow places the popup at
// ShadowRect or hides it, then invalidates it so ShadowProc calls Paint. Paint draws either a
// nine-grid picture or a computed soft rectangle. The setters only store values and call Follow,
// which does nothing until Create has made the popup. Unhook, called from the destructor and on
// the owner's WM_NCDESTROY, puts the owner's procedure back.
constexpr const char16_t* kClassName = u"ShadowWnd";
constexpr const char16_t* kShadowProperty = u"MShadow";

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

} // namespace

MShadow::~MShadow() {
    // Unhooking first stops the owner from routing further messages to an object that is being
    // destroyed.
    Unhook();
    if (m_hwnd && IsWindow(m_hwnd)) {
        // With the user data cleared, ShadowProc sees no object during destruction and passes
        // every message to DefWindowProcW.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
    }
}

bool MShadow::Create(HWND owner) {
    // Fails when this object already has a popup, or when the owner already carries a shadow
    // property, so an owner gets at most one shadow.
    if (!owner || !IsWindow(owner) || m_hwnd || GetPropW(owner, kShadowProperty)) {
        return false;
    }
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = ShadowProc;
    windowClass.lpszClassName = kClassName;
    // The result is ignored: a second Create registers the same class again, and if that
    // registration fails the class from the first call is still used.
    RegisterClassW(windowClass);
    // With m_owner still null here, ShadowRect uses an empty owner rectangle, so this is only a
    // provisional place and size. The first Follow sets the real ones.
    const RECT rect = ShadowRect();
    // Not owned, so it may lie beneath its owner; click-through and never activated.
    m_owner = owner;
    m_hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                             kClassName, u"", WS_POPUP, rect.left, rect.top, std::max(1, rect.Width()),
                             std::max(1, rect.Height()), nullptr, 0, nullptr);
    if (!m_hwnd) {
        m_owner = nullptr;
        return false;
    }
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // OwnerProc finds this object through this property, because the owner's user data may belong
    // to someone else.
    SetPropW(owner, kShadowProperty, this);
    m_ownerProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MShadow::OwnerProc)));
    return true;
}

void MShadow::Unhook() {
    if (!m_owner) {
        return;
    }
    if (IsWindow(m_owner)) {
        RemovePropW(m_owner, kShadowProperty);
        // The old procedure is put back only while OwnerProc is still installed. If another
        // subclass was installed later, writing the old one back would remove that subclass.
        if (GetWindowLongPtrW(m_owner, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&MShadow::OwnerProc)) {
            SetWindowLongPtrW(m_owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_ownerProc));
        }
    }
    m_owner = nullptr;
}

BOOL MShadow::SetSize(int size) {
    if (!InRange(size, -35, 35)) {
        return 0;
    }
    m_size = size;
    Follow();
    return 1;
}

BOOL MShadow::SetSharpness(int sharpness) {
    if (!InRange(sharpness, 0, 35)) {
        return 0;
    }
    m_sharpness = sharpness;
    Follow();
    return 1;
}

BOOL MShadow::SetDarkness(int darkness) {
    if (!InRange(darkness, 0, 255)) {
        return 0;
    }
    m_darkness = darkness;
    Follow();
    return 1;
}

BOOL MShadow::SetPosition(int x, int y) {
    if (!InRange(x, -35, 35) || !InRange(y, -35, 35)) {
        return 0;
    }
    m_x = x;
    m_y = y;
    Follow();
    return 1;
}

BOOL MShadow::SetColor(COLORREF color) {
    // Only the low 24 bits are kept, so any high byte of the COLORREF is dropped.
    m_color = color & 0xFFFFFF;
    Follow();
    return 1;
}

BOOL MShadow::SetShadowImage(const Surface* image, int corner) {
    if (corner < 0) {
        return 0;
    }
    m_image = image;
    m_imageCorner = corner;
    Follow();
    return 1;
}

void MShadow::ShowShadow() {
    m_enabled = true;
    Follow();
}

void MShadow::DisableShadow() {
    m_enabled = false;
    Follow();
}

RECT MShadow::ShadowRect() const {
    RECT owner{};
    if (m_owner) {
        GetWindowRect(m_owner, &owner);
    }
    // Example: owner (100, 100, 400, 300), size 0 and offset (5, 5) give (105, 105, 405, 305).
    return {owner.left - m_size + m_x, owner.top - m_size + m_y, owner.right + m_size + m_x,
            owner.bottom + m_size + m_y};
}

void MShadow::Follow() {
    if (!m_hwnd || !IsWindow(m_hwnd)) {
        return;
    }
    // Hidden or minimised owners hide the shadow, so it never shows on its own.
    const bool show = m_enabled && m_owner && IsWindowVisible(m_owner) && !IsIconic(m_owner);
    if (!show) {
        ShowWindow(m_hwnd, SW_HIDE);
        return;
    }
    const RECT rect = ShadowRect();
    if (rect.IsEmpty()) {
        ShowWindow(m_hwnd, SW_HIDE);
        return;
    }
    SetWindowPos(m_hwnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_NOACTIVATE | SWP_NOZORDER);
    if (!IsWindowVisible(m_hwnd)) {
        ShowWindow(m_hwnd, SW_SHOWNA);
        // The owner goes back above its shadow.
        SetWindowPos(m_owner, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The whole client area is invalidated, so Paint redraws it after every move or setting
    // change.
    InvalidateRect(m_hwnd, nullptr, 0);
}

void MShadow::Paint() {
    PAINTSTRUCT ps;
    Surface* surface = BeginPaint(m_hwnd, &ps);
    if (!surface) {
        return;
    }
    Graphics g(*surface);
    RECT client;
    GetClientRect(m_hwnd, &client);
    // The area is cleared to transparent first, so pixels from an earlier size or picture do not
    // remain.
    g.ClearRect(ToIntRect(client), 0);
    if (m_image) {
        MRender::DrawImageFrame(g, *m_image, ToIntRect(client), 0, 0, m_image->Width(), m_image->Height(),
                                m_imageCorner);
    } else {
        // Full darkness inside, falling off linearly over the soft edge. The picture has device
        // pixels (twice as many each way at scale 2), so the edge is scaled and every row filled.
        const int scale = std::max(1, surface->Scale());
        const int edge = std::max(1, m_sharpness * scale);
        const int w = surface->PixelWidth(), h = surface->PixelHeight();
        const Argb base = ColorRefToArgb(m_color, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // d is the pixel's distance to the nearest edge.
                const int d = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
                // Example: darkness 150, sharpness 5 and scale 1 give edge 5. At d 0 the alpha is
                // 150 x 1 / 6 = 25, at d 4 it is 125, and from d 5 on it is 150. At scale 2 the
                // edge is 10 device pixels.
                const int alpha = d >= edge ? m_darkness : m_darkness * (d + 1) / (edge + 1);
                surface->Row(y)[x] = Premultiply(base | (uint32_t(alpha) << 24));
            }
        }
        surface->MarkDirty();
    }
    EndPaint(m_hwnd, &ps);
}

LRESULT MShadow::ShadowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* shadow = reinterpret_cast<MShadow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (shadow && message == WM_PAINT) {
        shadow->Paint();
        return 0;
    }
    if (message == WM_NCHITTEST) {
        // Mouse hit tests fall through the shadow to whatever window lies below it.
        return HTTRANSPARENT;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT MShadow::OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* shadow = static_cast<MShadow*>(GetPropW(hwnd, kShadowProperty));
    if (!shadow) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // The previous procedure is read here, before Unhook puts it back into the owner.
    const WNDPROC previous = shadow->m_ownerProc;
    if (message == WM_NCDESTROY) {
        // The owner goes: so does the shadow window; the object stays until its owner deletes it.
        shadow->Unhook();
        if (shadow->m_hwnd) {
            DestroyWindow(shadow->m_hwnd);
        }
        shadow->m_hwnd = nullptr;
        return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    // The owner's procedure runs first, so Follow reads the owner's rectangle and visibility after
    // they have changed.
    const LRESULT result = CallWindowProcW(previous, hwnd, message, wParam, lParam);
    // The handler may have deleted the shadow; look it up again.
    shadow = static_cast<MShadow*>(GetPropW(hwnd, kShadowProperty));
    if (!shadow) {
        return result;
    }
    switch (message) {
    case WM_WINDOWPOSCHANGED:
    case WM_MOVE:
    case WM_SIZE:
    case WM_SHOWWINDOW:
        shadow->Follow();
        break;
    default:
        break;
    }
    return result;
}

} // namespace tessel
