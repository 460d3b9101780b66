// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/Tooltip.h"

#include "base/Utf.h"
#include "toolkit/platform/Messages.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/draw/CairoHandles.h"
#include "toolkit/platform/draw/Surface.h"

#include <algorithm>

namespace tessel {

namespace {

// RegisterTooltipClass registers this name and CreateTooltipWindow creates windows by it, so both
// must use the same string.
constexpr const char16_t* kTooltipClass = u"TesselTooltip";
constexpr int kPaddingX = 6;
constexpr int kPaddingY = 3;
constexpr int kGap = 4;
// kMaxWidth is the outer width: the text wraps at 400 - 2 * 6 = 388 pixels, and the padding brings
// it back to at most 400.
constexpr int kMaxWidth = 400;
constexpr const char* kFont = "Sans 9";

/// Lays out the text as the tooltip shows it.
draw::LayoutPtr MakeLayout(cairo_t* cr, const std::u16string& text) {
    draw::LayoutPtr layout = draw::CreateLayout(cr);
    draw::FontDescriptionPtr font(pango_font_description_from_string(kFont));
    pango_layout_set_font_description(layout.get(), font.get());
    std::string utf8 = base::ToUtf8(text);
    pango_layout_set_text(layout.get(), utf8.c_str(), static_cast<int>(utf8.size()));
    // Pango widths are in PANGO_SCALE units per pixel; PANGO_WRAP_WORD_CHAR breaks between words,
    // and inside a word only when that word alone is wider than the line.
    pango_layout_set_width(layout.get(), (kMaxWidth - 2 * kPaddingX) * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    return layout;
}

// Hit tests answer HTTRANSPARENT, so the popup takes no mouse input, and painting draws the
// background, the border and the text.
LRESULT TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        Surface* surface = BeginPaint(hwnd, &paint);
        // With no surface nothing is drawn, but EndPaint still pairs with BeginPaint.
        if (surface) {
            draw::CairoPtr context(cairo_create(surface->CairoSurface()));
            cairo_t* cr = context.get();
            cairo_set_source_rgb(cr, 1.0, 1.0, 0xE1 / 255.0);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, 0.46, 0.46, 0.46);
            cairo_set_line_width(cr, 1);
            RECT client;
            GetClientRect(hwnd, &client);
            // The half-pixel offset centres the 1-pixel line on pixel centres; for a
            // 100-pixel-wide client the line runs from 0.5 to 99.5 and covers exactly columns 0
            // and 99.
            cairo_rectangle(cr, 0.5, 0.5, client.Width() - 1, client.Height() - 1);
            cairo_stroke(cr);
            // The layout comes from the same MakeLayout as in ShowTooltip, so the text wraps as it
            // did when the window was sized.
            draw::LayoutPtr layout = MakeLayout(cr, GetWindowTextW(hwnd));
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, kPaddingX, kPaddingY);
            pango_cairo_show_layout(cr, layout.get());
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterTooltipClass() {
    WNDCLASSW tooltipClass;
    tooltipClass.lpfnWndProc = TooltipProc;
    tooltipClass.lpszClassName = kTooltipClass;
    RegisterClassW(tooltipClass);
}

HWND CreateTooltipWindow(HWND owner) {
    // Without WS_VISIBLE the popup starts hidden at 1 by 1 pixel; ShowTooltip gives it its real
    // place and size.
    return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT,
                           kTooltipClass, u"", WS_POPUP, 0, 0, 1, 1, owner, 0, nullptr);
}

BOOL ShowTooltip(HWND tooltip, const std::u16string& text, const RECT& near) {
    if (!IsWindow(tooltip)) {
        return 0;
    }
    if (text.empty()) {
        return HideTooltip(tooltip);
    }
    // The 1-by-1 surface only gives a cairo context for measuring the layout; nothing is drawn on
    // it.
    draw::CairoSurfacePtr scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    draw::CairoPtr cr(cairo_create(scratch.get()));
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(MakeLayout(cr.get(), text).get(), &width, &height);
    // Text measuring 100 by 15 pixels gives a 112-by-21 window.
    width += 2 * kPaddingX;
    height += 2 * kPaddingY;

    RECT work = GetWorkArea(GetWindowOwner(tooltip));
    int x = near.left;
    int y = near.bottom + kGap;
    // With near.bottom 700, height 21 and work.bottom 720: y = 704, and 725 > 720, so the tooltip
    // moves to near.top - 4 - 21.
    if (y + height > work.bottom) {
        y = near.top - kGap - height; // no room below: above the rectangle
    }
    // The max keeps the upper bound of std::clamp at or above the lower one when the tooltip is
    // wider or taller than the work area, which then pins it to the left or top; a 112-wide
    // tooltip at x 1850 in a 0..1920 area moves to 1808.
    x = std::clamp(x, work.left, std::max(work.left, work.right - width));
    y = std::clamp(y, work.top, std::max(work.top, work.bottom - height));
    SetWindowTextW(tooltip, text);
    SetWindowPos(tooltip, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
    // The whole window is invalidated because the text can change while the size stays the same.
    InvalidateRect(tooltip, nullptr, 0);
    ShowWindow(tooltip, SW_SHOWNA);
    return 1;
}

BOOL HideTooltip(HWND tooltip) {
    // The comma operator throws away ShowWindow's result, so the answer is 1 whenever the window
    // exists and 0 otherwise.
    return IsWindow(tooltip) && (ShowWindow(tooltip, SW_HIDE), true);
}

} // namespace tessel
