// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/ComboBoxList.h"

#include "toolkit/controls/MScroll.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/keyboard/ListView.h"
#include "toolkit/platform/VirtualKeys.h"

#include <algorithm>

namespace tessel {

namespace {

// Both names are registered; the enabled argument is not used.
[[maybe_unused]] const bool kRegistered = ControlFactory::Register(
    u"CComboBoxList", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL) {
        return std::make_unique<CComboBoxList>(parent, id, rect, visible);
    });
[[maybe_unused]] const bool kRegistered2 = ControlFactory::Register(
    u"CComboBoxList2", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL) {
        return std::make_unique<CComboBoxList2>(parent, id, rect, visible);
    });

// Left inset of item text inside a row.
constexpr int kTextLeft = 14;
// Panel id of the list created in the pop-up.
constexpr UINT kListId = 100;

} // namespace

CComboBoxList::CComboBoxList(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MPanel(parent, id, rect, visible) {}

// Rows stop short of the vertical scroll bar while it is shown.
int CComboBoxList::RightEdge() const {
    return m_rect.right - (m_scrollV->IsVisible() ? kScrollThickness : 0);
}

void CComboBoxList::SetControlRect(const CRect& rect) {
    MPanel::SetControlRect(rect);
    // A new height changes how many rows fit, so the scroll bar is brought up to date.
    detail::UpdateListScrollBar(*this, GetItemCount(), kItemHeight);
}

void CComboBoxList::SetItems(std::vector<ComboItem> items) {
    m_items = std::move(items);
    // Hot, selected and pressed indices are reset because they may point past the new items.
    m_hot = m_selected = m_pressed = -1;
    detail::UpdateListScrollBar(*this, GetItemCount(), kItemHeight);
}

void CComboBoxList::SetColors(Argb text, Argb highlightText, Argb fill) {
    m_textColor = text;
    m_highlightText = highlightText;
    m_fill = fill;
    UpdateControl(1);
}

int CComboBoxList::ItemAt(CPoint point) const {
    // Hit-testing goes through the shared list helpers with the current first visible row. Points
    // off the items give a negative index.
    const detail::ListView view = detail::ComputeListView(*this, GetItemCount(), kItemHeight);
    return detail::ListItemAt(*this, view, GetItemCount(), kItemHeight, point, RightEdge());
}

int CComboBoxList::GetTopIndex() const {
    return detail::ComputeListView(*this, GetItemCount(), kItemHeight).first;
}

void CComboBoxList::EnsureVisible(int index) {
    detail::EnsureListItemVisible(*this, GetItemCount(), kItemHeight, index);
}

void CComboBoxList::SetHotItem(int index) {
    // Accepts -1 to clear the hot item; other out-of-range indices are ignored.
    if (index < -1 || index >= GetItemCount()) {
        return;
    }
    EnsureVisible(index);
    if (index != m_hot) {
        m_hot = index;
        UpdateControl(1);
    }
}

BOOL CComboBoxList::OnControlMouseMove(UINT, CPoint point) {
    const int hot = ItemAt(point);
    // Moving off the items keeps the last hot item rather than clearing it.
    if (hot >= 0 && hot != m_hot) {
        m_hot = hot;
        UpdateControl(1);
    }
    return m_rect.Contains(point);
}

BOOL CComboBoxList::OnControlLButtonDown(UINT, CPoint point) {
    m_pressed = ItemAt(point);
    // A press is claimed only over an item.
    return m_pressed >= 0;
}

BOOL CComboBoxList::OnControlLButtonUp(UINT, CPoint point) {
    const int index = ItemAt(point);
    // The pick goes to the item under the release, with its index in wParam. kPickTag in lParam
    // lets CComboBoxWnd tell a pick from other NM_CLICKED notices.
    m_pressed = -1;
    if (index < 0) {
        return 0;
    }
    SendMessageW(NM_CLICKED, WPARAM(index), kPickTag);
    return 1;
}

BOOL CComboBoxList::OnControlScroll(UINT, UINT direction, CPoint) {
    return detail::ScrollListByWheel(*this, GetItemCount(), kItemHeight, direction) ? 1 : 0;
}

void CComboBoxList::InspectControl(ControlProperties& properties) const {
    MPanel::InspectControl(properties);
    std::vector<std::u16string> texts;
    for (const ComboItem& item : m_items) {
        texts.push_back(item.text);
    }
    properties.SetTexts("items", texts);
    // "selected" reports the hot item, which both the mouse and the keys move.
    properties.SetInt("selected", m_hot);
    properties.SetInt("top", GetTopIndex());
    properties.SetInt("itemHeight", kItemHeight);
}

BOOL CComboBoxList::DrawControl(Graphics& g, const CRect&) {
    const detail::ListView view = detail::ComputeListView(*this, GetItemCount(), kItemHeight);
    const int width = RightEdge() - m_rect.left;
    detail::DrawListItems(*this, g, view, width, kItemHeight, [&](Graphics& c, int index, const IntRect& r) {
        const ComboItem& item = m_items[index];
        const bool hot = index == m_hot;
        if (hot) {
            // The hot row gets a fill inset by 2 pixels.
            c.FillRect({r.x + 2, r.y + 2, r.width - 4, r.height - 4}, m_fill);
        }
        // An item whose colour has a non-zero alpha byte shows a 13-pixel swatch, and its text
        // moves 19 pixels right.
        if (item.color >> 24) {
            // A colour item shows a swatch before its text.
            c.FillRect({r.x + kTextLeft, r.y + 6, 13, r.height - 12}, item.color);
        }
        const int textLeft = kTextLeft + ((item.color >> 24) ? 19 : 0);
        // Both the hot row and the selected row use the highlight text colour.
        c.DrawText(item.text, {r.x + textLeft, r.y, r.width - textLeft - 4, r.height}, GetGDIFont(),
                   hot || index == m_selected ? m_highlightText : m_textColor,
                   DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    });
    return 1;
}

// The pop-up window.

void CComboBoxWnd::InitUI(const CRect& client) {
    // Creates the list through the paint manager under the class name ListClassName gives, then
    // lays it out.
    m_list = static_cast<CComboBoxList*>(m_pm.CreateControl(
        ListClassName(), this, kListId, {0, 0, client.Width(), client.Height()}, u"", 1, 1));
    UISize(client);
}

void CComboBoxWnd::UISize(const CRect& client) {
    // The rows sit between 6-pixel bands at the top and bottom, inside a 2-pixel side border.
    if (m_list) {
        // Keeps a 2-pixel side border and 6-pixel bands above and below. std::max keeps the
        // rectangle from inverting in a tiny window.
        m_list->SetRect(CRect{2, 6, std::max(2, client.Width() - 2), std::max(6, client.Height() - 6)});
    }
}

LRESULT CComboBoxWnd::OnMessage(UINT, UINT code, WPARAM wParam, LPARAM lParam) {
    // Only list picks are passed on to the owner; every other notice is dropped with 0.
    if (code == NM_CLICKED && lParam == CComboBoxList::kPickTag) {
        return SendMessageToParent(NM_CLICKED, wParam, lParam);
    }
    return 0;
}

BOOL CComboBoxWnd::OnPopupKey(UINT vk, UINT modifiers) {
    if (!m_list) {
        return MDropWnd::OnPopupKey(vk, modifiers);
    }
    const int count = m_list->GetItemCount();
    const int hot = m_list->GetHotItem();
    // One page is as many whole rows as the list shows, at least 1.
    const int page = std::max(1, m_list->GetRect().Height() / CComboBoxList::kItemHeight);
    int next = hot;
    switch (vk) {
    case VK_UP:
        if (modifiers == 18) {
            CloseWindow(); // Alt+Up folds the list as Alt+Down opened it
            return 1;
        }
        // Up with no hot item wraps to the last item.
        next = hot < 0 ? count - 1 : hot - 1;
        break;
    case VK_DOWN:
        // Down from no hot item (-1) lands on the first item.
        next = hot + 1;
        break;
    case VK_PRIOR:
        next = hot < 0 ? 0 : hot - page;
        break;
    case VK_NEXT:
        next = hot + page;
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = count - 1;
        break;
    case VK_RETURN:
    case VK_SPACE:
        // Enter or Space picks the hot item, or closes the pop-up when none is hot.
        if (hot >= 0) {
            SendMessageToParent(NM_CLICKED, WPARAM(hot), CComboBoxList::kPickTag);
        } else {
            CloseWindow();
        }
        return 1;
    default:
        return MDropWnd::OnPopupKey(vk, modifiers);
    }
    // Keys that overrun either end stop at the first or last item. On an empty list nothing
    // changes, but the key is still consumed.
    if (count > 0) {
        m_list->SetHotItem(std::clamp(next, 0, count - 1));
    }
    return 1;
}

LRESULT CComboBoxWnd::PostNcDestroy() {
    // The list is cleared as the window goes away, then the owner is told it closed with
    // kClosedCode.
    m_list = nullptr;
    SendMessageToParent(kClosedCode, 0, 0);
    return 0;
}

} // namespace tessel
