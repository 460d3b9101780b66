// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/keyboard/MacroListBox.h"

#include "base/Utf.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/Manager.h"
#include "toolkit/keyboard/ListView.h"

#include <algorithm>

namespace tessel {

namespace {

// Registration runs during static initialisation, under the name "MacroListBox". The factory
// ignores the text argument and the last flag.
[[maybe_unused]] const bool kRegistered = ControlFactory::Register(
    u"MacroListBox", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL) {
        return std::make_unique<MacroListBox>(parent, id, rect, visible);
    });

// The fill and text colour of an item that is hovered or selected; other items get kText on no
// fill.
constexpr Argb kMarkedFill = ColorRefToArgb(0x0033FF, 0xFF);
constexpr Argb kMarkedText = ColorRefToArgb(0x050505, 0xFF);
constexpr Argb kText = ColorRefToArgb(0x0033FF, 0xFF);
// The action button's right edge from the item's right, and its top below the item's top.
constexpr int kButtonRight = 15;
constexpr int kButtonTop = 38;
// The size of the second line's font, which shows the link count.
constexpr int kSecondLineFont = 20;

} // namespace

MacroListBox::MacroListBox(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MPanel(parent, id, rect, visible) {}

int MacroListBox::DrawWidth() const {
    // The width left for the items, less the scroll bar's column when the bar is shown.
    return m_rect.Width() - (m_scrollV->IsVisible() ? kScrollThickness : 0);
}

void MacroListBox::ItemsChanged() {
    // Recomputes the bar's range from the count and item height; UpdateListScrollBar also repaints
    // the list when it is visible.
    detail::UpdateListScrollBar(*this, GetItemCount(), m_itemHeight);
}

void MacroListBox::SetControlRect(const CRect& rect) {
    MPanel::SetControlRect(rect);
    ItemsChanged();
}

LRESULT MacroListBox::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    // The items in view follow the bar.
    if (id == 1 && code == NM_SCROLLED && m_scrollV->IsChangeing()) {
        UpdateControl(1);
    }
    return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

int MacroListBox::AddString(const std::u16string& text, int linkCount, long data) {
    int index;
    {
        std::lock_guard guard(m_itemLock);
        m_items.push_back({text, linkCount, data});
        index = int(m_items.size()) - 1;
    }
    // ItemsChanged runs after the lock is released; it calls GetItemCount, which takes the same
    // lock.
    ItemsChanged();
    return index;
}

int MacroListBox::InsertString(int index, const std::u16string& text, int linkCount, long data) {
    // An index of -1 appends the item at the end.
    if (index == -1) {
        AddString(text, linkCount, data);
        return GetItemCount() - 1;
    }
    int last;
    {
        std::lock_guard guard(m_itemLock);
        // The index must name an existing item, so with 3 items an index of 3 gives -1; appending
        // works only through -1. On success the new last index (count - 1) is returned.
        if (index < 0 || index > int(m_items.size()) - 1) {
            return -1;
        }
        m_items.insert(m_items.begin() + index, Item{text, linkCount, data});
        last = int(m_items.size()) - 1;
    }
    ItemsChanged();
    return last;
}

BOOL MacroListBox::DeleteItem(int index) {
    {
        std::lock_guard guard(m_itemLock);
        if (index < 0 || index >= int(m_items.size())) {
            return 0;
        }
        m_items.erase(m_items.begin() + index);
    }
    // Erasing shifts the later items, so every stored index is reset, because any of them could
    // now name a different item.
    m_hover = m_selected = m_buttonHover = m_buttonPressed = -1;
    ItemsChanged();
    return 1;
}

void MacroListBox::DeleteAllItems() {
    {
        std::lock_guard guard(m_itemLock);
        m_items.clear();
    }
    m_hover = m_selected = m_buttonHover = m_buttonPressed = -1;
    ItemsChanged();
}

BOOL MacroListBox::ModifyItemString(int index, const std::u16string& text) {
    {
        std::lock_guard guard(m_itemLock);
        if (index < 0 || index >= int(m_items.size())) {
            return 0;
        }
        m_items[index].text = text;
    }
    // The count is unchanged, so only a repaint is needed and the bar is left alone.
    UpdateControl(1);
    return 1;
}

std::u16string MacroListBox::GetItemText(int index) const {
    std::lock_guard guard(m_itemLock);
    return index >= 0 && index < int(m_items.size()) ? m_items[index].text : std::u16string();
}

// The data is never drawn, so no repaint follows.
BOOL MacroListBox::SetItemData(int index, long data) {
    std::lock_guard guard(m_itemLock);
    if (index < 0 || index >= int(m_items.size())) {
        return 0;
    }
    m_items[index].data = data;
    return 1;
}

long MacroListBox::GetItemData(int index) const {
    std::lock_guard guard(m_itemLock);
    return index >= 0 && index < int(m_items.size()) ? m_items[index].data : 0;
}

// When texts repeat, the first match wins.
int MacroListBox::FindString(const std::u16string& text) const {
    std::lock_guard guard(m_itemLock);
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (m_items[i].text == text) {
            return i;
        }
    }
    return -1;
}

int MacroListBox::FindItemData(long data) const {
    std::lock_guard guard(m_itemLock);
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (m_items[i].data == data) {
            return i;
        }
    }
    return -1;
}

// Selects the first item carrying the data and returns its index. When there is none, -1 is
// returned and the selection stays.
int MacroListBox::SetCurData(long data) {
    const int index = FindItemData(data);
    if (index >= 0) {
        SetCurSel(index);
    }
    return index;
}

int MacroListBox::GetItemCount() const {
    std::lock_guard guard(m_itemLock);
    return int(m_items.size());
}

BOOL MacroListBox::SetCurSel(int index) {
    // An index of -1 is allowed and clears the selection. A repaint happens only when the
    // selection changes.
    if (index < -1 || index >= GetItemCount()) {
        return 0;
    }
    if (index != m_selected) {
        m_selected = index;
        UpdateControl(1);
    }
    return 1;
}

void MacroListBox::SetItemHeight(int height) {
    // Heights below 1 are ignored and the previous height is kept.
    if (height < 1) {
        return;
    }
    m_itemHeight = height;
    detail::UpdateListScrollBar(*this, GetItemCount(), m_itemHeight);
}

void MacroListBox::SetLinkCount(long data, int count) {
    {
        std::lock_guard guard(m_itemLock);
        // Only the first item carrying the data gets the count. When no item matches, the method
        // returns without repainting.
        auto found = std::find_if(m_items.begin(), m_items.end(),
                                  [data](const Item& item) { return item.data == data; });
        if (found == m_items.end()) {
            return;
        }
        found->linkCount = count;
    }
    UpdateControl(1);
}

int MacroListBox::GetLinkCount(int index) const {
    std::lock_guard guard(m_itemLock);
    return index >= 0 && index < int(m_items.size()) ? m_items[index].linkCount : 0;
}

void MacroListBox::ResetLinkCount() {
    {
        std::lock_guard guard(m_itemLock);
        for (Item& item : m_items) {
            item.linkCount = 0;
        }
    }
    UpdateControl(1);
}

void MacroListBox::SetLinkDesc(const std::u16string& text) {
    m_linkDesc = text;
    UpdateControl(1);
}

CRect MacroListBox::ButtonIn(int left, int top, int width) const {
    // Example: left 0, width 300, a 24 x 20 frame and top 100 give {261, 138, 285, 158}.
    const int right = left + width - kButtonRight;
    return {right - m_frameWidth, top + kButtonTop, right, top + kButtonTop + m_frameHeight};
}

CRect MacroListBox::GetButtonRect(int index) const {
    // The rectangle is in window coordinates and empty for an item out of view. Example: with item
    // height 60 and offset 90, item 2 has its top 30 pixels below m_rect.top.
    const detail::ListView view = detail::ComputeListView(*this, GetItemCount(), m_itemHeight);
    if (index < view.first || index > view.last) {
        return {};
    }
    const int top = m_rect.top + index * m_itemHeight - view.offset;
    return ButtonIn(m_rect.left, top, DrawWidth());
}

int MacroListBox::ItemAt(CPoint point) const {
    const int count = GetItemCount();
    const detail::ListView view = detail::ComputeListView(*this, count, m_itemHeight);
    // The column of the scroll bar at the right belongs to no item.
    return detail::ListItemAt(*this, view, count, m_itemHeight, point, m_rect.right - kScrollThickness);
}

void MacroListBox::TrackHover(CPoint point) {
    // A disabled or empty list hovers no item.
    const int hover = m_enabled && GetItemCount() > 0 ? ItemAt(point) : -1;
    int buttonHover = -1;
    if (hover >= 0 && GetButtonRect(hover).Contains(point)) {
        buttonHover = hover;
    }
    const bool changed = hover != m_hover || buttonHover != m_buttonHover;
    m_hover = hover;
    m_buttonHover = buttonHover;
    // Moving off the button drops a press on it.
    if (buttonHover < 0) {
        m_buttonPressed = -1;
    }
    if (changed) {
        UpdateControl(1);
    }
}

BOOL MacroListBox::OnControlMouseMove(UINT, CPoint point) {
    TrackHover(point);
    // The move is claimed only when it falls inside the list.
    return m_rect.Contains(point);
}

BOOL MacroListBox::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    TrackHover(point);
    // A press selects the item under the point, or clears the selection with -1 when it is on no
    // item.
    m_selected = m_hover;
    const int index = m_hover;
    const bool onButton = index >= 0 && GetButtonRect(index).Contains(point);
    m_buttonPressed = onButton ? index : -1;
    UpdateControl(1);
    if (index >= 0) {
        // A press on the button sends NM_SELECTED with the index in both parameters; elsewhere
        // NM_PRESSED goes with the index and 0. Either is sent after the repaint is requested.
        SendMessageW(onButton ? NM_SELECTED : NM_PRESSED, WPARAM(index), onButton ? LPARAM(index) : 0);
    }
    return 1;
}

BOOL MacroListBox::OnControlLButtonUp(UINT, CPoint point) {
    // Only a release inside the list clears the press. A release outside keeps it until hover
    // leaves the button.
    if (m_rect.Contains(point)) {
        m_buttonPressed = -1;
        UpdateControl(1);
    }
    return 1;
}

BOOL MacroListBox::OnControlLButtonDblClk(UINT, CPoint point) {
    if (!m_enabled || !m_rect.Contains(point)) {
        return 0;
    }
    TrackHover(point);
    if (m_hover >= 0 && m_selected != m_hover) {
        m_selected = m_hover;
        UpdateControl(1);
    }
    // NM_DBLCLICK is sent even when no item is hovered, and it carries the current selection,
    // which may be -1.
    SendMessageW(NM_DBLCLICK, WPARAM(m_selected), 0);
    return 1;
}

BOOL MacroListBox::OnControlRButtonDown(UINT, CPoint) {
    return m_enabled;
}

BOOL MacroListBox::OnControlRButtonUp(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    TrackHover(point);
    // A right release selects the hovered item, or clears the selection when none is hovered,
    // before the notice is sent.
    if (m_selected != m_hover) {
        m_selected = m_hover;
        UpdateControl(1);
    }
    if (m_hover >= 0 && m_rect.Contains(point)) {
        SendMessageW(NM_RCLICK, WPARAM(m_hover), 0);
    }
    return 1;
}

BOOL MacroListBox::OnControlScroll(UINT, UINT direction, CPoint) {
    // Returns false when the items fit, so the wheel is left to others.
    return detail::ScrollListByWheel(*this, GetItemCount(), m_itemHeight, direction);
}

void MacroListBox::InspectControl(ControlProperties& properties) const {
    MPanel::InspectControl(properties);
    properties.SetInt("selected", m_selected);
    std::vector<std::u16string> names;
    {
        std::lock_guard guard(m_itemLock);
        for (const Item& item : m_items) {
            names.push_back(item.text);
        }
    }
    properties.SetTexts("items", names);
    // Where each item in view has its menu button, for tests that open the menu.
    std::vector<ControlProperties> buttons;
    // GetButtonRect recomputes the view for each item and takes the lock again, so it runs after
    // the guard above is released. Items out of view give an empty rectangle and are skipped.
    for (int index = 0; index < int(names.size()); ++index) {
        if (const CRect button = GetButtonRect(index); !button.IsEmpty()) {
            ControlProperties entry;
            entry.SetInt("index", index);
            entry.SetRect("rect", button);
            buttons.push_back(std::move(entry));
        }
    }
    properties.SetObjects("buttons", buttons);
}

BOOL MacroListBox::DrawControl(Graphics& g, const CRect&) {
    // The lock is held through the whole drawing callback, and the view's count is taken under it,
    // so every index the callback gets names an item. The callback reads m_items directly rather
    // than through the locking getters.
    std::lock_guard guard(m_itemLock);
    const detail::ListView view = detail::ComputeListView(*this, int(m_items.size()), m_itemHeight);
    const int width = DrawWidth();
    const Font secondLine(Manager::GetFontName(), kSecondLineFont);
    // r lies in the cache, with x starting at 0. ButtonIn(0, r.y, width) therefore repeats
    // GetButtonRect's geometry in cache coordinates.
    detail::DrawListItems(*this, g, view, width, m_itemHeight, [&](Graphics& c, int index, const IntRect& r) {
        const Item& item = m_items[index];
        const bool marked = index == m_hover || index == m_selected;
        if (marked) {
            c.FillRect(r, kMarkedFill);
        }
        const Argb text = marked ? kMarkedText : kText;
        c.DrawText(item.text, {10, r.y + 15, width - 20, 20}, GetGDIFont(), text,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        // Example: a link count of 3 with m_linkDesc u"links" draws "3 links".
        const std::u16string links = base::ToUtf16(std::to_string(item.linkCount)) + u" " + m_linkDesc;
        c.DrawText(links, {10, r.y + 37, 100, 20}, secondLine, text,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        if (m_image) {
            // Pressed shows while the press lasts, before the highlight of a hovered or selected item.
            const int frame = index == m_buttonPressed ? 2 : marked || index == m_buttonHover ? 1 : 0;
            const CRect button = ButtonIn(0, r.y, width);
            c.DrawImage(*m_image, {frame * m_frameWidth, 0, m_frameWidth, m_frameHeight}, ToIntRect(button));
        }
    });
    return 1;
}

} // namespace tessel
