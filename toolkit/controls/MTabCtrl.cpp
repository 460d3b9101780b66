// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MTabCtrl.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/PaintManager.h"

namespace tessel {

namespace {

// Registers the tab control with the control factory and implements it. Tab rectangles are kept in
// window coordinates and laid out again whenever tabs are added or hidden, the orientation changes
// or the control's rectangle changes. Painting and hit-testing both read those rectangles. The
// selected index decides which page control is visible, and ShowPages applies it after every
// selection change and every added tab. The hover index drives the hover fill and the tooltip.
// Drawing runs inside a DrawCached callback, with each tab's rectangle moved into control-local
// coordinates.
[[maybe_unused]] const bool kRegistered = ControlFactory::Register(
    u"MTabCtrl", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible,
                    BOOL enabled) { return std::make_unique<MTabCtrl>(parent, id, rect, visible, enabled); });

constexpr Argb kTab = 0xFF303030, kHoverTab = 0xFF404040, kEdge = 0xFF5A5A5A;

} // namespace

MTabCtrl::MTabCtrl(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, u"", visible, enabled, 1) {
    m_hAlign = 1;
}

// Only the horizontal layout uses `shown`, as the divisor. For example, a width of 300 with 3
// visible tabs gives each tab 100 pixels, so tab k=1 spans left+100 to left+200. The division
// truncates, so with a width of 301 the last pixel is left uncovered. With no visible tabs, every
// item takes the `continue`, so the division is never reached.
void MTabCtrl::LayoutItems() {
    int shown = 0;
    for (const TabItemInfo& item : m_items) {
        shown += item.visible;
    }
    const CRect& r = m_rect;
    int k = 0;
    for (TabItemInfo& item : m_items) {
        if (!item.visible) {
            item.rect = {};
            continue;
        }
        // Vertical tabs stack kTabHeight apart from the top, in a column no wider than the
        // control. The layout does not check the height, so tabs past the bottom lie outside
        // m_rect.
        if (m_vertical) {
            item.rect = {r.left, r.top + k * kTabHeight, r.left + std::min(kColumnWidth, r.Width()),
                         r.top + (k + 1) * kTabHeight};
        } else {
            const int width = r.Width() / shown;
            item.rect = {r.left + k * width, r.top, r.left + (k + 1) * width,
                         r.top + std::min(kTabHeight, r.Height())};
        }
        // k counts visible tabs only, so a hidden tab leaves no gap.
        ++k;
    }
}

// Hidden tabs' pages are covered too. With m_selected at -1 every page is hidden, and tabs without
// a page are skipped.
void MTabCtrl::ShowPages() {
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (m_items[i].page) {
            m_items[i].page->SetVisible(i == m_selected);
        }
    }
}

void MTabCtrl::SetControlRect(const CRect& rect) {
    // The base call runs first so that m_rect already holds the new rectangle when LayoutItems
    // reads it.
    MControlFont::SetControlRect(rect);
    LayoutItems();
}

int MTabCtrl::AddItem(int id, const std::u16string& text, const std::u16string& tooltip, MControl* page) {
    // The new index equals the old size, which can never be the selected index. ShowPages
    // therefore hides the new tab's page.
    m_items.push_back({id, text, tooltip, page, true, {}});
    LayoutItems();
    ShowPages();
    UpdateControl(1);
    return int(m_items.size()) - 1;
}

void MTabCtrl::SetItemVisible(int index, bool visible) {
    // Setting the same visibility does nothing. The selection is left as it is even when the
    // selected tab is hidden.
    if (index < 0 || index >= int(m_items.size()) || m_items[index].visible == visible) {
        return;
    }
    m_items[index].visible = visible;
    LayoutItems();
    UpdateControl(1);
}

void MTabCtrl::SetSelectItem(int index) {
    // -1 means no selection. Reselecting the current index returns before pages or painting are
    // touched.
    if (index < -1 || index >= int(m_items.size()) || index == m_selected) {
        return;
    }
    m_selected = index;
    ShowPages();
    UpdateControl(1);
}

const TabItemInfo* MTabCtrl::GetItem(int index) const {
    return index >= 0 && index < int(m_items.size()) ? &m_items[index] : nullptr;
}

void MTabCtrl::SetVertical(bool vertical) {
    m_vertical = vertical;
    LayoutItems();
    UpdateControl(1);
}

int MTabCtrl::ItemAt(CPoint point) const {
    for (int i = 0; i < int(m_items.size()); ++i) {
        // The first visible tab containing the point wins. Hidden tabs hold empty rectangles, and
        // they are also filtered out here.
        if (m_items[i].visible && m_items[i].rect.Contains(point)) {
            return i;
        }
    }
    return -1;
}

BOOL MTabCtrl::OnControlMouseMove(UINT, CPoint point) {
    // A disabled control reports no hover, which clears the hover fill and the tooltip. The
    // tooltip is updated only when the hovered tab changes.
    const int hover = m_enabled ? ItemAt(point) : -1;
    if (hover != m_hover) {
        m_hover = hover;
        UpdateControl(1);
        if (m_manager && hover >= 0 && !m_items[hover].tooltip.empty()) {
            m_manager->SetTooltip(m_items[hover].tooltip, m_items[hover].rect);
        } else if (m_manager) {
            m_manager->ClearTooltip();
        }
    }
    // The return value depends on the control's rectangle, not on whether a tab is under the
    // point.
    return m_rect.Contains(point);
}

BOOL MTabCtrl::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled) {
        // A disabled control leaves the press unhandled. A press on the strip with no tab under it
        // is consumed without any change.
        return 0;
    }
    const int index = ItemAt(point);
    if (index < 0) {
        return 1;
    }
    SetSelectItem(index);
    // This is sent even when the tab was already selected, although SetSelectItem then changed
    // nothing.
    SendMessageW(NM_SELECTED, WPARAM(index), 0);
    return 1;
}

void MTabCtrl::InspectControl(ControlProperties& properties) const {
    MControlFont::InspectControl(properties);
    properties.SetInt("selected", m_selected);
    std::vector<std::u16string> texts;
    for (const TabItemInfo& item : m_items) {
        texts.push_back(item.text);
    }
    properties.SetTexts("items", texts);
}

BOOL MTabCtrl::DrawControl(Graphics& g, const CRect&) {
    DrawCached(*this, g, [this](Graphics& c) {
        for (int i = 0; i < int(m_items.size()); ++i) {
            const TabItemInfo& item = m_items[i];
            if (!item.visible) {
                continue;
            }
            // Subtracting the control's origin turns the window-coordinate tab rectangle into the
            // cached surface's local coordinates.
            const IntRect r{item.rect.left - m_rect.left, item.rect.top - m_rect.top, item.rect.Width(),
                            item.rect.Height()};
            c.FillRect(r, kEdge);
            // The edge colour fills the whole tab and this inset fill leaves a one-pixel border.
            // The selected colour takes precedence over the hover colour.
            c.FillRect({r.x + 1, r.y + 1, r.width - 2, r.height - 2}, i == m_selected
                                                                          ? Manager::GetSelectColor()
                                                                      : i == m_hover ? kHoverTab
                                                                                     : kTab);
            // Text colour index 0 is used when enabled and index 3 when disabled.
            c.DrawText(item.text, r, GetGDIFont(), m_textColors[m_enabled ? 0 : 3],
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
    });
    return 1;
}

} // namespace tessel
