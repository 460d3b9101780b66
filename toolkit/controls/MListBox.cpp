// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MListBox.h"

#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MScroll.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/Manager.h"
#include "toolkit/keyboard/ListView.h"
#include "toolkit/platform/VirtualKeys.h"

#include <algorithm>

namespace tessel {

namespace {

// Only the class name "MListBox" is registered here; the factory drops the title and the enabled
// flag, and MPanel's constructor enables the list.
[[maybe_unused]] const bool kRegistered = ControlFactory::Register(
    u"MListBox", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL) {
        return std::make_unique<MListBox>(parent, id, rect, visible);
    });

constexpr Argb kBack = 0xFF1B1E21;
constexpr Argb kHover = 0xFF262B30;
constexpr Argb kRule = 0xFF2C3136;
constexpr Argb kText = 0xFFE6E6E6;
constexpr Argb kSelectedText = 0xFFFFFFFF;
// The inline field's text rectangle starts 2 pixels left of this inset, so typed text sits near
// where the row's drawn text was.
constexpr int kTextLeft = 10;

} // namespace

MListBox::MListBox(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MPanel(parent, id, rect, visible) {
    m_tabStop = 1;
}

// Rows stop where the vertical bar begins while it is shown, so hit tests, row drawing and the
// edit field all leave the bar uncovered.
int MListBox::RightEdge() const {
    return m_rect.right - (m_scrollV->IsVisible() ? kScrollThickness : 0);
}

// The bar is recomputed from the row count and row height, so every change to the count, the
// height or the rectangle must end here.
void MListBox::ItemsChanged() {
    detail::UpdateListScrollBar(*this, GetCount(), m_itemHeight);
}

void MListBox::SetControlRect(const CRect& rect) {
    // The open field was placed from the old geometry, so it is closed before the list moves.
    EndEdit();
    MPanel::SetControlRect(rect);
    ItemsChanged();
}

int MListBox::AddString(const std::u16string& text, long data) {
    return InsertString(-1, text, data);
}

int MListBox::InsertString(int index, const std::u16string& text, long data) {
    int at;
    {
        std::lock_guard guard(m_itemLock);
        const int count = int(m_items.size());
        // Valid positions run from -1 to the count. With 3 rows, index 3 appends like -1 does, and
        // index 4 returns -1 with nothing inserted.
        if (index < -1 || index > count) {
            return -1;
        }
        at = index == -1 ? count : index;
        m_items.insert(m_items.begin() + at, Item{text, data});
        // The selection follows its row. With row 2 selected, an insert at 2 makes it 3. A
        // selection of -1 stays -1 because `at` is never negative.
        if (m_selected >= at) {
            ++m_selected;
        }
    }
    // This runs after the lock is released, before the bar is recomputed for the new count.
    EndEdit();
    ItemsChanged();
    return at;
}

BOOL MListBox::DeleteString(int index) {
    {
        std::lock_guard guard(m_itemLock);
        const int count = int(m_items.size());
        if (index < 0 || index >= count) {
            return 0;
        }
        m_items.erase(m_items.begin() + index);
        // A removed row above the selection shifts it up by one. Removing the selected row leaves
        // the selection on the row now in its place, or on the new last row. Example: 5 rows, row
        // 4 selected and removed gives min(4, 3) = 3. A single row that is removed gives min(0,
        // -1) = -1.
        if (index < m_selected) {
            --m_selected;
        } else if (index == m_selected) {
            m_selected = std::min(m_selected, count - 2);
        }
        // Indices below the removed row have shifted, so the stored hover row would point at the
        // wrong row until the next mouse move.
        m_hover = -1;
    }
    EndEdit();
    ItemsChanged();
    return 1;
}

void MListBox::ResetContent() {
    // The field is closed before the rows go.
    EndEdit();
    {
        std::lock_guard guard(m_itemLock);
        m_items.clear();
        m_selected = m_hover = -1;
    }
    ItemsChanged();
}

int MListBox::GetCount() const {
    std::lock_guard guard(m_itemLock);
    return int(m_items.size());
}

BOOL MListBox::SetCurSel(int index) {
    // -1 is accepted and clears the selection. Unlike Select, nothing is notified.
    if (index < -1 || index >= GetCount()) {
        return 0;
    }
    m_selected = index;
    EnsureVisible(index);
    UpdateControl(1);
    return 1;
}

std::u16string MListBox::GetText(int index) const {
    std::lock_guard guard(m_itemLock);
    return index >= 0 && index < int(m_items.size()) ? m_items[index].text : std::u16string();
}

BOOL MListBox::SetText(int index, const std::u16string& text) {
    {
        std::lock_guard guard(m_itemLock);
        if (index < 0 || index >= int(m_items.size())) {
            return 0;
        }
        m_items[index].text = text;
    }
    UpdateControl(1);
    return 1;
}

long MListBox::GetItemData(int index) const {
    std::lock_guard guard(m_itemLock);
    return index >= 0 && index < int(m_items.size()) ? m_items[index].data : 0;
}

BOOL MListBox::SetItemData(int index, long data) {
    std::lock_guard guard(m_itemLock);
    if (index < 0 || index >= int(m_items.size())) {
        return 0;
    }
    m_items[index].data = data;
    return 1;
}

void MListBox::SetItemHeight(int height) {
    if (height < 1) {
        return;
    }
    EndEdit();
    m_itemHeight = height;
    ItemsChanged();
}

int MListBox::ItemAt(CPoint point) const {
    const detail::ListView view = detail::ComputeListView(*this, GetCount(), m_itemHeight);
    // RightEdge is passed so the hit area has the same width as the drawn rows.
    return detail::ListItemAt(*this, view, GetCount(), m_itemHeight, point, RightEdge());
}

int MListBox::GetTopIndex() const {
    return detail::ComputeListView(*this, GetCount(), m_itemHeight).first;
}

void MListBox::EnsureVisible(int index) {
    detail::EnsureListItemVisible(*this, GetCount(), m_itemHeight, index);
}

// Out-of-range indices send nothing. A valid index notifies even when it is already selected, so
// repeated presses on one row still report.
void MListBox::Select(int index, UINT notify) {
    if (index < 0 || index >= GetCount()) {
        return;
    }
    if (index != m_selected) {
        m_selected = index;
        EnsureVisible(index);
        UpdateControl(1);
    }
    SendMessageW(notify, WPARAM(index), 0);
}

BOOL MListBox::EditItem(int index) {
    if (!m_editable || index < 0 || index >= GetCount() || !m_manager) {
        return 0;
    }
    // Any other row's edit is committed first. EnsureVisible runs before the view is read, so the
    // offset below already reflects any scroll it caused.
    EndEdit();
    EnsureVisible(index);
    const detail::ListView view = detail::ComputeListView(*this, GetCount(), m_itemHeight);
    // The row's top in window coordinates is the list top plus the row start minus the scroll
    // offset. Example: top 100, height 30, row 4, offset 50 gives 100 + 120 - 50 = 170, so the row
    // spans 170 to 200.
    const int top = m_rect.top + index * m_itemHeight - view.offset;
    const CRect row{m_rect.left, top, RightEdge(), top + m_itemHeight};
    // The field is made once, as a child with id kEditId, and is reused for every later edit.
    if (!m_edit) {
        auto edit = std::make_unique<MEdit>(this, kEditId, row, u"", 1, 1);
        m_edit = static_cast<MEdit*>(AddControl(std::move(edit)));
    }
    m_edit->SetRect(row);
    m_edit->SetTextRect({row.left + kTextLeft - 2, row.top + 2, row.right - 4, row.bottom - 2});
    m_edit->SetFontWidth(GetFontWidth());
    m_edit->SetTitle(GetText(index));
    m_edit->SetVisible(1);
    // m_editing is set before the field takes the focus, so the edited row is known by the time
    // the field is focused.
    m_editing = index;
    m_edit->SetControlFocus(1);
    return 1;
}

void MListBox::EndEdit() {
    // Nothing happens unless a row is being edited.
    if (m_edit && m_editing >= 0) {
        m_edit->SetControlFocus(0); // commits through NM_EDITEND
    }
}

LRESULT MListBox::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    // Id 1 is the vertical bar made by MPanel. While it is dragged the rows move under the field,
    // so the field is closed rather than left over the wrong row.
    if (id == 1 && code == NM_SCROLLED) {
        if (m_scrollV->IsChangeing()) {
            EndEdit();
            UpdateControl(1);
        }
        return 0;
    }
    if (id == kEditId && m_edit) {
        if (code == NM_EDITEND && m_editing >= 0) {
            // m_editing is cleared before the text is stored and the field hidden. Any EndEdit or
            // further NM_EDITEND reached meanwhile then finds no edited row, so the text is
            // committed once.
            const int index = m_editing;
            m_editing = -1;
            SetText(index, m_edit->GetTitleEx());
            m_edit->SetVisible(0);
            UpdateControl(1);
            SendMessageW(NM_EDITEND, WPARAM(index), 0);
        }
        return 0;
    }
    return 0;
}

BOOL MListBox::OnControlMouseMove(UINT, CPoint point) {
    // The hover row is tracked on every move. The result reports whether the point lies within the
    // list at all.
    const int hover = ItemAt(point);
    if (hover != m_hover) {
        m_hover = hover;
        UpdateControl(1);
    }
    return m_rect.Contains(point);
}

BOOL MListBox::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    // Returning 0 for a press inside the open field lets that press reach the field.
    if (m_edit && m_editing >= 0 && m_edit->GetRect().Contains(point)) {
        return 0; // the field takes its own clicks
    }
    const int index = ItemAt(point);
    // The commit and its NM_EDITEND come before NM_PRESSED. A press below the last row only closes
    // the field and is not taken.
    EndEdit();
    if (index >= 0) {
        Select(index, NM_PRESSED);
    }
    return index >= 0;
}

BOOL MListBox::OnControlLButtonDblClk(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    const int index = ItemAt(point);
    if (index < 0) {
        return 0;
    }
    // The row is selected and NM_DBLCLICK sent even when inline editing is off. In that case
    // EditItem does nothing, yet the click is still taken.
    Select(index, NM_DBLCLICK);
    EditItem(index);
    return 1;
}

BOOL MListBox::OnControlRButtonDown(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    const int index = ItemAt(point);
    EndEdit();
    if (index >= 0) {
        Select(index, NM_RCLICK);
    }
    return index >= 0;
}

BOOL MListBox::OnControlScroll(UINT, UINT direction, CPoint) {
    if (!detail::ScrollListByWheel(*this, GetCount(), m_itemHeight, direction)) {
        return 0;
    }
    // The field is closed only when the wheel actually scrolled the rows.
    EndEdit();
    return 1;
}

BOOL MListBox::OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) {
    // Keys are handled only when the list is enabled and focused, no modifier is held, and the
    // list is not empty. While a row is edited, keys are left for the field.
    if (m_enabled && (m_focused || IsFocusControl()) && modifiers == 0 && m_editing < 0 && GetCount() > 0) {
        const int count = GetCount();
        // Page size is the number of whole rows that fit, at least 1. Example: height 100 with
        // rows of 30 gives 3.
        const int page = std::max(1, m_rect.Height() / m_itemHeight);
        int next = m_selected;
        bool handled = true;
        switch (vk) {
        case VK_UP:
            // With no selection, Up goes to row 0, and Down (-1 + 1) does too.
            next = m_selected < 0 ? 0 : m_selected - 1;
            break;
        case VK_DOWN:
            next = m_selected + 1;
            break;
        case VK_PRIOR:
            next = m_selected - page;
            break;
        case VK_NEXT:
            next = m_selected + page;
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = count - 1;
            break;
        // Function-key codes are consecutive, so F1 + 1 is F2. EditItem's result is returned
        // directly, so F2 with no selection or editing off is not taken and is never passed to
        // MPanel.
        case VK_F1 + 1: // F2
            return EditItem(m_selected);
        default:
            handled = false;
            break;
        }
        if (handled) {
            // Example: 10 rows, row 8 selected, PageDown with a page of 3 gives 11, clamped to 9.
            // EnsureVisible runs even when the row is unchanged, so Home on row 0 scrolls it back
            // into view.
            next = std::clamp(next, 0, count - 1);
            EnsureVisible(next);
            if (next != m_selected) {
                Select(next, NM_PRESSED);
            }
            return 1;
        }
    }
    return MPanel::OnControlKeyDown(vk, repeat, modifiers);
}

void MListBox::InspectControl(ControlProperties& properties) const {
    MPanel::InspectControl(properties);
    std::vector<std::u16string> texts;
    {
        // The texts are copied under the lock, and the properties are filled after it is released.
        std::lock_guard guard(m_itemLock);
        for (const Item& item : m_items) {
            texts.push_back(item.text);
        }
    }
    properties.SetTexts("items", texts);
    properties.SetInt("selected", m_selected);
    properties.SetBool("editing", m_editing >= 0);
}

BOOL MListBox::DrawControl(Graphics& g, const CRect&) {
    // The list's own ground, beneath the rows and any room left below them.
    g.FillRect({m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height()}, kBack);
    const detail::ListView view = detail::ComputeListView(*this, GetCount(), m_itemHeight);
    // Rows end at the bar's left edge.
    const int width = RightEdge() - m_rect.left;
    // The lock is held across the drawing because the callback reads m_items by index.
    std::lock_guard guard(m_itemLock);
    detail::DrawListItems(*this, g, view, width, m_itemHeight, [&](Graphics& c, int index, const IntRect& r) {
        const bool selected = index == m_selected;
        c.FillRect(r, selected ? Manager::GetSelectColor() : index == m_hover ? kHover : kBack);
        c.FillRect({r.x, r.Bottom() - 1, r.width, 1}, kRule);
        // The edited row's text is skipped so it does not show behind the field's own text.
        if (index != m_editing) {
            c.DrawText(m_items[index].text, {r.x + kTextLeft, r.y, r.width - kTextLeft - 4, r.height},
                       GetGDIFont(), selected ? kSelectedText : kText,
                       DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
    });
    return 1;
}

} // namespace tessel
