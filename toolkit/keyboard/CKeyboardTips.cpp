// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/keyboard/CKeyboardTips.h"

#include "toolkit/core/Manager.h"
#include "toolkit/platform/Window.h"

#include <algorithm>

namespace tessel {

CKeyboardTips::CKeyboardTips() = default;

int CKeyboardTips::SetAirBladderMsg(const std::u16string& title, const std::u16string& text,
                                    const std::u16string& detail, POINT anchor, std::optional<POINT> below) {
    // Comparing against what is shown avoids moving and repainting when a key is hovered again,
    // which GetPaintCount lets tests check.
    if (title == m_title && text == m_text && detail == m_detail && anchor == m_anchor && below == m_below) {
        return 1;
    }
    m_title = title;
    m_text = text;
    m_detail = detail;
    m_anchor = anchor;
    m_below = below;
    // The texts are stored even without a window or with an empty title. In those cases the box
    // keeps its old place and is not painted.
    if (m_title.empty() || !m_hwnd) {
        return 1;
    }
    // With anchor (500, 300) the box starts at (425, 220). If the work area begins at y = 0 and
    // the anchor is at y = 50, top is -30, so with a below point of y = 90 the box moves to top
    // 90.
    int left = anchor.x - kWidth / 2;
    int top = anchor.y - kHeight;
    const RECT work = GetWorkArea(GetParentHwnd() ? GetParentHwnd() : m_hwnd);
    if (top < work.top && below) {
        top = below->y;
    }
    // The right and bottom edges are applied first and the left and top edges last, so in a work
    // area narrower than the box, its left edge stays on the work area's left edge.
    left = std::max<int>(work.left, std::min<int>(left, work.right - kWidth));
    top = std::max<int>(work.top, std::min<int>(top, work.bottom - kHeight));
    SetWindowPos(nullptr, left, top, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    PaintNow();
    return 1;
}

void CKeyboardTips::PaintWindow(Graphics& g, int width, int height) {
    ++m_paints;
    g.FillSolidRect({0, 0, width, height}, kBackColor);
    if (m_title.empty()) {
        return;
    }
    // The fonts are made on the first paint that has a title and kept for later paints.
    if (!m_titleFont) {
        m_titleFont.emplace(Manager::GetFontName(), 14);
    }
    if (!m_detailFont) {
        m_detailFont.emplace(Manager::GetFontName(), 18);
    }
    constexpr uint32_t kFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_NOPREFIX;
    g.DrawText(m_title, {10, 15, width - 20, 20}, *m_titleFont, kTextColor, kFormat);
    g.DrawText(m_detail, {10, 40, width - 20, 30}, *m_detailFont, kTextColor, kFormat);
}

LRESULT CKeyboardTips::OnKillFocus() {
    // Losing focus hides the balloon at once and stops any pending hide.
    KillTimer(kHideTimer);
    Show(false);
    return 0;
}

LRESULT CKeyboardTips::OnTimer(UINT id) {
    if (id != kHideTimer) {
        return 0;
    }
    // The timer is killed before hiding, so it fires only once per start.
    KillTimer(kHideTimer);
    if (IsWindowVisible()) {
        Show(false);
    }
    return 0;
}

} // namespace tessel
