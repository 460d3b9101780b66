// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/CTabCtrlEx.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/platform/Window.h"

namespace tessel {

namespace {

// The factory's title is ignored, because tabs are added later with AddItem.
[[maybe_unused]] const bool kRegistered =
    ControlFactory::Register(u"CTabCtrlEx", [](MObject* parent, UINT id, const CRect& rect, const char16_t*,
                                               BOOL visible, BOOL enabled) {
        return std::make_unique<CTabCtrlEx>(parent, id, rect, visible, enabled);
    });

// Colours are COLORREF values and are given alpha 0xFF when drawn.
constexpr ColorRef kStrip = 0x0033FF;
constexpr ColorRef kText = 0xFFFFFF;
constexpr ColorRef kTextMarked = 0x191919; // the selected tab and the one under the mouse
// The separator picture is drawn this many pixels below the strip's top.
constexpr int kSeparatorTop = 5;

} // namespace

CTabCtrlEx::CTabCtrlEx(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, u"", visible, enabled, 1) {}

void CTabCtrlEx::LayoutItems() {
    // The tabs share the width; what the division leaves over stays background at the right.
    const int count = int(m_items.size());
    // Integer division leaves a remainder: a width of 100 with 3 tabs gives tabs of 33 at 0, 33
    // and 66. A count of zero skips the division.
    const int width = count ? m_rect.Width() / count : 0;
    for (int i = 0; i < count; ++i) {
        m_items[i].rect = {i * width, 0, (i + 1) * width, m_rect.Height()};
    }
}

void CTabCtrlEx::SetControlRect(const CRect& rect) {
    MControlFont::SetControlRect(rect);
    std::lock_guard guard(m_lock);
    // Tab rectangles depend on the width, so a resize lays them out again.
    LayoutItems();
}

int CTabCtrlEx::AddItem(const std::u16string& text, int id) {
    int index;
    {
        std::lock_guard guard(m_lock);
        m_items.push_back({text, id, {}});
        LayoutItems();
        // The index is read inside the lock, so it is the slot this call appended.
        index = int(m_items.size()) - 1;
    }
    UpdateControl(1);
    return index;
}

void CTabCtrlEx::SetItemText(int index, const std::u16string& text) {
    {
        std::lock_guard guard(m_lock);
        if (index < 0 || index >= int(m_items.size())) {
            return;
        }
        m_items[index].text = text;
    }
    UpdateControl(1);
}

void CTabCtrlEx::ClearList() {
    {
        std::lock_guard guard(m_lock);
        m_items.clear();
    }
    // Hover and selection are reset because their indices named tabs that no longer exist.
    m_hover = -1;
    m_selected = -1;
    UpdateControl(1);
}

void CTabCtrlEx::SetSelectItem(int index) {
    // Anything outside -1 to count-1 becomes -1, so selecting 5 with 3 tabs clears the selection.
    if (index < -1 || index >= GetItemCount()) {
        index = -1;
    }
    if (index == m_selected) {
        return;
    }
    m_selected = index;
    UpdateControl(1);
}

int CTabCtrlEx::GetItemID(int index) const {
    std::lock_guard guard(m_lock);
    return index >= 0 && index < int(m_items.size()) ? m_items[index].id : 0;
}

int CTabCtrlEx::GetItemCount() const {
    std::lock_guard guard(m_lock);
    return int(m_items.size());
}

CRect CTabCtrlEx::GetItemRect(int index) const {
    std::lock_guard guard(m_lock);
    return index >= 0 && index < int(m_items.size()) ? m_items[index].rect : CRect{};
}

int CTabCtrlEx::ItemAt(CPoint point) const {
    // Tab rectangles are relative to the control, so the window point is shifted first. Gaps, such
    // as the leftover strip at the right, give -1.
    const CPoint local{point.x - m_rect.left, point.y - m_rect.top};
    std::lock_guard guard(m_lock);
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (m_items[i].rect.Contains(local)) {
            return i;
        }
    }
    return -1;
}

BOOL CTabCtrlEx::OnControlMouseMove(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    // The earlier hover index decides whether a repaint is needed at the end.
    const int before = m_hover;
    if (!m_rect.Contains(point)) {
        // Only on leaving: the strip hears moves over other controls too, whose cursors stay.
        if (m_hover >= 0) {
            ::tessel::SetCursor(IDC_ARROW);
        }
        m_hover = -1;
    } else if (m_hover < 0 || !GetItemRect(m_hover).Contains({point.x - m_rect.left, point.y - m_rect.top})) {
        m_hover = ItemAt(point);
        ::tessel::SetCursor(m_hover >= 0 ? IDC_HAND : IDC_ARROW);
    } else {
        ::tessel::SetCursor(IDC_HAND);
    }
    // A repaint happens only when the hovered tab changes.
    if (m_hover != before) {
        UpdateControl(1);
    }
    return m_rect.Contains(point);
}

BOOL CTabCtrlEx::OnControlLButtonDown(UINT, CPoint) {
    // The press is only claimed; selecting waits for the release.
    return m_enabled;
}

BOOL CTabCtrlEx::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled || !m_rect.Contains(point)) {
        // A release outside an enabled strip is still claimed, without effect.
        return m_enabled;
    }
    // A release without a move before it still finds its tab.
    if (m_hover < 0) {
        m_hover = ItemAt(point);
    }
    const int index = m_hover;
    if (index < 0) {
        // A release over the gap at the right is claimed but selects nothing.
        return 1;
    }
    if (index != m_selected) {
        m_selected = index;
        UpdateControl(1);
    }
    // wParam carries the tab's index, not its id, and the message is sent even for the tab already
    // selected.
    SendMessageW(NM_CLICKED, WPARAM(index), 0);
    return 1;
}

void CTabCtrlEx::InspectControl(ControlProperties& properties) const {
    MControlFont::InspectControl(properties);
    properties.SetInt("selected", m_selected);
    std::vector<std::u16string> texts;
    {
        std::lock_guard guard(m_lock);
        for (const Item& item : m_items) {
            texts.push_back(item.text);
        }
    }
    properties.SetTexts("items", texts);
}

BOOL CTabCtrlEx::DrawControl(Graphics& g, const CRect&) {
    DrawCached(*this, g, [this](Graphics& c) {
        c.FillSolidRect({0, 0, m_rect.Width(), m_rect.Height()}, kStrip);
        std::lock_guard guard(m_lock);
        // Layout runs again on each draw, so the rectangles match the current width before the
        // texts are placed.
        LayoutItems();
        for (int i = 0; i < int(m_items.size()); ++i) {
            const Item& item = m_items[i];
            // The selected tab and the hovered one share the dark text colour.
            const bool marked = i == m_selected || i == m_hover;
            c.DrawText(item.text, ToIntRect(item.rect), GetGDIFont(),
                       ColorRefToArgb(marked ? kTextMarked : kText, 0xFF),
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
            // Each tab after the first gets the picture's first frame, at natural size, on its
            // left edge.
            if (i > 0 && m_image) {
                c.DrawImage(*m_image, {0, 0, m_frameWidth, m_frameHeight},
                            IntRect{item.rect.left, kSeparatorTop, m_frameWidth, m_frameHeight});
            }
        }
    });
    return 1;
}

} // namespace tessel
