// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Log.h"
#include "toolkit/platform/Backend.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/WindowObject.h"

#include <algorithm>
#include <cairo.h>

// Painting: update regions, BeginPaint / EndPaint, window surfaces and their composition.
namespace tessel {

namespace {

// The scale comes from the top-level window's native window, so children share their top-level's
// scale. Windows without a native window get 1, and a backend answer below 1 is raised to 1.
int ScaleOf(WindowObject* window) {
    WindowObject* top = TopLevelOf(window);
    return top && top->native ? std::max(1, CurrentBackend().ScaleFactor(*top)) : 1;
}

/// Keeps the window's surface at its client size in device pixels. The surface carries the scale
/// as its device scale, so drawing on it and presenting it both use client coordinates while the
/// pixels stay sharp on scaled screens.
void EnsureSurface(WindowObject* window) {
    int scale = ScaleOf(window);
    // An empty client size counts as 1 so the surface is never zero-sized. A 300×0 client at scale
    // 2 gets a 600×2 surface.
    int width = std::max(1, window->rect.Width()) * scale;
    int height = std::max(1, window->rect.Height()) * scale;
    // The surface is replaced only when its device size changes, so its picture survives other
    // calls. A resize or scale change drops the old surface and any pointer to it.
    if (!window->surface || window->surface->Width() != width || window->surface->Height() != height) {
        window->surface = Surface::Create(width, height);
        if (window->surface) {
            cairo_surface_set_device_scale(window->surface->CairoSurface(), scale, scale);
        }
    }
}

} // namespace

// Children are painted in vector order, bottom first, so later children cover earlier ones. Each
// child is clipped to its rectangle and shifted to its client origin, and save / restore undoes
// that. Hidden children are skipped together with their whole subtree.
void PaintWindowTree(cairo_t* cr, WindowObject& window) {
    if (window.surface) {
        cairo_set_source_surface(cr, window.surface->CairoSurface(), 0, 0);
        cairo_paint(cr);
    }
    for (HWND hwnd : window.children) {
        WindowObject* child = FindWindowObject(hwnd);
        if (!child || !child->visible) {
            continue;
        }
        cairo_save(cr);
        cairo_rectangle(cr, child->rect.left, child->rect.top, child->rect.Width(), child->rect.Height());
        cairo_clip(cr);
        cairo_translate(cr, child->rect.left, child->rect.top);
        PaintWindowTree(cr, *child);
        cairo_restore(cr);
    }
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window) {
        return 0;
    }
    RECT client = window->ClientRect();
    // A null rect means the whole client area.
    RECT area = rect ? *rect : client;
    cairo_rectangle_int_t box{area.left, area.top, area.Width(), area.Height()};
    cairo_rectangle_int_t bounds{0, 0, client.Width(), client.Height()};
    // The region is created even when nothing is added, so the window then has an update region,
    // empty or not.
    if (!window->update) {
        window->update.reset(cairo_region_create());
    }
    // Empty or inverted rectangles add nothing, but they still set the erase request and wake the
    // loop. The piece is clipped to the client area: with a 100×50 client, (90,40,120,60) adds
    // (90,40,100,50).
    if (box.width > 0 && box.height > 0) {
        RegionPtr piece(cairo_region_create_rectangle(&box));
        cairo_region_intersect_rectangle(piece.get(), &bounds);
        cairo_region_union(window->update.get(), piece.get());
    }
    // The erase request accumulates and is only cleared by validating the whole window.
    window->eraseOnPaint = window->eraseOnPaint || erase;
    CurrentBackend().Wake();
    return 1;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window) {
        return 0;
    }
    if (!window->update) {
        return 1;
    }
    // A null rect empties the region and drops the erase request. A partial validation keeps the
    // erase request.
    if (!rect) {
        window->update.reset(cairo_region_create());
        window->eraseOnPaint = false;
        return 1;
    }
    cairo_rectangle_int_t box{rect->left, rect->top, rect->Width(), rect->Height()};
    cairo_region_subtract_rectangle(window->update.get(), &box);
    return 1;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect) {
    WindowObject* window = FindWindowObject(hwnd);
    if (!window || !window->update || cairo_region_is_empty(window->update.get())) {
        if (rect) {
            *rect = RECT{};
        }
        return 0;
    }
    cairo_rectangle_int_t box;
    cairo_region_get_extents(window->update.get(), &box);
    if (rect) {
        *rect = RECT{box.x, box.y, box.x + box.width, box.y + box.height};
    }
    return 1;
}

std::vector<RECT> GetUpdateRects(HWND hwnd) {
    std::vector<RECT> rects;
    WindowObject* window = FindWindowObject(hwnd);
    if (!window || !window->update) {
        return rects;
    }
    const int count = cairo_region_num_rectangles(window->update.get());
    rects.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t box;
        cairo_region_get_rectangle(window->update.get(), i, &box);
        rects.push_back(RECT{box.x, box.y, box.x + box.width, box.y + box.height});
    }
    return rects;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!OwnWindow(hwnd)) {
        return 0;
    }
    // WM_PAINT is sent directly, skipping the queue. A hidden window or one with nothing to paint
    // keeps its region untouched.
    if (GetUpdateRect(hwnd, nullptr) && IsWindowVisible(hwnd)) {
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    }
    return 1;
}

Surface* BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window || !paint) {
        return nullptr;
    }
    // The paint area and the erase request must be read before ValidateRect empties the region and
    // clears the request.
    GetUpdateRect(hwnd, &paint->rcPaint);
    bool erase = window->eraseOnPaint;
    ValidateRect(hwnd, nullptr);
    EnsureSurface(window);
    if (erase) {
        // The surface is ensured first, so the erase handler can draw on it.
        SendMessageW(hwnd, WM_ERASEBKGND, 0, 0);
    }
    // The erase handler may have destroyed the window; BeginPaint then returns null.
    window = FindWindowObject(hwnd);
    paint->surface = window ? window->surface.get() : nullptr;
    return paint->surface;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window || !paint) {
        return 0;
    }
    if (window->surface) {
        window->surface->MarkDirty();
    }
    // Children live inside their top-level window's picture: present that part of it.
    RECT area = paint->rcPaint;
    WindowObject* top = window;
    // Walks up to the top-level window, shifting the area into each parent's client coordinates. A
    // child at (10,20) that painted (0,0,5,5) presents (10,20,15,25). When a parent can't be
    // found, nothing is presented and the call still returns 1.
    while (top->IsChild()) {
        WindowObject* parent = FindWindowObject(top->parent);
        if (!parent) {
            return 1;
        }
        area.left += top->rect.left;
        area.right += top->rect.left;
        area.top += top->rect.top;
        area.bottom += top->rect.top;
        top = parent;
    }
    // Only a top-level window with a native window is presented.
    if (top->native) {
        CurrentBackend().Present(*top, area);
    }
    return 1;
}

int GetWindowScale(HWND hwnd) {
    WindowObject* window = FindWindowObject(hwnd);
    return window ? ScaleOf(window) : 1;
}

Surface* GetWindowSurface(HWND hwnd) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window) {
        return nullptr;
    }
    EnsureSurface(window);
    return window->surface.get();
}

std::unique_ptr<Surface> CaptureWindow(HWND hwnd) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window) {
        return nullptr;
    }
    // The capture has one pixel per client unit. A window surface with device scale 2 is drawn
    // reduced to that size.
    std::unique_ptr<Surface> result =
        Surface::Create(std::max(1, window->rect.Width()), std::max(1, window->rect.Height()));
    if (!result) {
        return nullptr;
    }
    cairo_t* cr = cairo_create(result->CairoSurface());
    PaintWindowTree(cr, *window);
    cairo_destroy(cr);
    // The pixels are read directly below, so pending Cairo drawing is flushed first.
    cairo_surface_flush(result->CairoSurface());
    if (window->layeredFlags & LWA_COLORKEY) {
        // Keyed pixels are opaque and of exactly the key colour; they become fully transparent.
        COLORREF key = window->colorKey;
        // COLORREF keeps red in its low byte; the bytes are swapped to match the pixel word, with
        // alpha forced to 0xFF. 0x00336699 becomes 0xFF996633.
        uint32_t keyed = 0xFF000000u | ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
        for (int y = 0; y < result->Height(); ++y) {
            uint32_t* row = result->Row(y);
            for (int x = 0; x < result->Width(); ++x) {
                // Only exact, fully opaque matches are cleared; semi-transparent pixels are never
                // keyed.
                if (row[x] == keyed) {
                    row[x] = 0;
                }
            }
        }
        // The pixels were written outside Cairo, so the surface is marked as changed.
        result->MarkDirty();
    }
    return result;
}

} // namespace tessel
