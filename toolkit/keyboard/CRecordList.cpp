// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/keyboard/CRecordList.h"

#include "base/Utf.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/MImageList.h"
#include "toolkit/keyboard/ListView.h"

#include <algorithm>

namespace tessel {

namespace {

// Registration runs during static initialization. The factory ignores the text and last flag it is
// given.
[[maybe_unused]] const bool kRegistered = ControlFactory::Register(
    u"CRecordList", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL) {
        return std::make_unique<CRecordList>(parent, id, rect, visible);
    });

constexpr Argb kMarkedFill = ColorRefToArgb(0x0033FF, 0xFF);
constexpr Argb kMarkedText = ColorRefToArgb(0x050505, 0xFF);
constexpr Argb kText = ColorRefToArgb(0x0033FF, 0xFF);

} // namespace

CRecordList::CRecordList(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MPanel(parent, id, rect, visible) {}

CRecordList::~CRecordList() = default;

// Type 2 maps to icon 0 and type 5 to icon 3. Any other type, such as 0 or 7, gets icon 1, the
// key-up icon.
int CRecordList::IconForType(int type) {
    // The icons come in the order of the step kinds 2 to 5.
    return type >= 2 && type <= 5 ? type - 2 : 1;
}

void CRecordList::ItemsChanged() {
    // The scroll bar is recomputed from the item count and item height. This runs after each
    // change of count, height or size.
    detail::UpdateListScrollBar(*this, GetItemCount(), m_itemHeight);
}

void CRecordList::SetControlRect(const CRect& rect) {
    MPanel::SetControlRect(rect);
    ItemsChanged();
}

LRESULT CRecordList::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    // While the vertical scroll bar (id 1) is being dragged, each scroll repaints the list. Every
    // message is then passed on to the parent.
    if (id == 1 && code == NM_SCROLLED && m_scrollV->IsChangeing()) {
        UpdateControl(1);
    }
    return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

int CRecordList::AddString(const std::u16string& text, int type, int code, int delay) {
    int index;
    {
        std::lock_guard guard(m_itemLock);
        // Items are held by unique_ptr, so the pointers returned by GetRecordItems stay put when
        // other items are inserted or erased.
        m_items.push_back(std::make_unique<RecordItem>(RecordItem{text, type, code, delay}));
        index = int(m_items.size()) - 1;
    }
    ItemsChanged();
    return index;
}

int CRecordList::InsertString(int index, const std::u16string& text, int type, int code, int delay) {
    int last;
    {
        std::lock_guard guard(m_itemLock);
        const int count = int(m_items.size());
        // Example: with 3 items, index 1 inserts at 1, and index -1 or 3 appends. Both return 3,
        // the last index. On an empty list, any index appends and returns 0.
        if (index == -1 || count == 0 || index == count) {
            index = count;
        } else if (index < 0 || index > count) {
            return -1;
        }
        m_items.insert(m_items.begin() + index,
                       std::make_unique<RecordItem>(RecordItem{text, type, code, delay}));
        last = count;
    }
    // The selection stays on its step.
    if (m_selected >= index && index < last) {
        ++m_selected;
    }
    ItemsChanged();
    return last;
}

BOOL CRecordList::DeleteItem(int index) {
    {
        std::lock_guard guard(m_itemLock);
        if (index < 0 || index >= int(m_items.size())) {
            return 0;
        }
        m_items.erase(m_items.begin() + index);
    }
    if (m_selected == index) {
        m_selected = -1;
    } else if (m_selected > index) {
        --m_selected;
    }
    // The hover index is reset because the indices of later items have shifted. The next mouse
    // move recomputes it.
    m_hover = -1;
    ItemsChanged();
    return 1;
}

void CRecordList::DeleteAllItems() {
    {
        std::lock_guard guard(m_itemLock);
        m_items.clear();
    }
    m_hover = m_selected = -1;
    ItemsChanged();
}

int CRecordList::GetItemCount() const {
    std::lock_guard guard(m_itemLock);
    return int(m_items.size());
}

bool CRecordList::Select(int index) {
    // Reports whether the selection changed and repaints only then. The index is not range-checked
    // here.
    if (index == m_selected) {
        return false;
    }
    m_selected = index;
    UpdateControl(1);
    return true;
}

BOOL CRecordList::SetCurSel(int index) {
    // The range -1 to count-1 is accepted, and -1 clears the selection.
    if (index < -1 || index >= GetItemCount()) {
        return 0;
    }
    Select(index);
    return 1;
}

void CRecordList::SetItemHeight(int height) {
    if (height < 1) {
        return;
    }
    m_itemHeight = height;
    ItemsChanged();
}

bool CRecordList::GetRecordInfo(int index, std::u16string& text, int& type, int& code, int& delay) const {
    std::lock_guard guard(m_itemLock);
    if (index < 0 || index >= int(m_items.size())) {
        return false;
    }
    const RecordItem& item = *m_items[index];
    text = item.text;
    type = item.type;
    code = item.code;
    delay = item.delay;
    return true;
}

bool CRecordList::SetRecordInfo(int index, const std::u16string& text, int type, int code, int delay) {
    {
        std::lock_guard guard(m_itemLock);
        if (index < 0 || index >= int(m_items.size())) {
            return false;
        }
        *m_items[index] = {text, type, code, delay};
    }
    UpdateControl(1);
    return true;
}

bool CRecordList::UpdateDelayTime(int delay) {
    {
        std::lock_guard guard(m_itemLock);
        if (m_items.empty()) {
            return false;
        }
        // Only the last step changes, which suits setting the delay of the step just recorded.
        m_items.back()->delay = delay;
    }
    UpdateControl(1);
    return true;
}

void CRecordList::SwapItem(int a, int b) {
    std::lock_guard guard(m_itemLock);
    const int count = int(m_items.size());
    if (a == b || a < 0 || b < 0 || a >= count || b >= count) {
        return;
    }
    // Only the item pointers are exchanged. The selection and hover keep their indices, so they
    // now point at the other step.
    std::swap(m_items[a], m_items[b]);
}

void CRecordList::SetImageList(MImageList* images) {
    m_images = images;
    UpdateControl(1);
}

std::vector<const RecordItem*> CRecordList::GetRecordItems() const {
    std::lock_guard guard(m_itemLock);
    std::vector<const RecordItem*> items;
    for (const auto& item : m_items) {
        items.push_back(item.get());
    }
    return items;
}

int CRecordList::ItemAt(CPoint point) const {
    std::lock_guard guard(m_itemLock);
    const int count = int(m_items.size());
    // Hit testing uses the same view calculation as DrawControl, so the item under the mouse is
    // the one drawn there. The result is -1 when no item is under the point.
    const detail::ListView view = detail::ComputeListView(*this, count, m_itemHeight);
    return detail::ListItemAt(*this, view, count, m_itemHeight, point, m_rect.right);
}

void CRecordList::TrackHover(CPoint point) {
    // A disabled or empty list never has a hover item. The list repaints only when the hover item
    // changes.
    const int hover = m_enabled && GetItemCount() > 0 ? ItemAt(point) : -1;
    if (hover != m_hover) {
        m_hover = hover;
        UpdateControl(1);
    }
}

BOOL CRecordList::OnControlMouseMove(UINT, CPoint point) {
    TrackHover(point);
    return m_rect.Contains(point);
}

BOOL CRecordList::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.Contains(point)) {
        return 0;
    }
    TrackHover(point);
    // A press on empty space selects -1, which clears the selection, and sends NM_PRESSED with -1.
    Select(m_hover);
    SendMessageW(NM_PRESSED, WPARAM(m_hover), 0);
    return 1;
}

BOOL CRecordList::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled || !m_rect.Contains(point)) {
        return 0;
    }
    TrackHover(point);
    SendMessageW(NM_CLICKED, WPARAM(m_hover), 0);
    return 1;
}

BOOL CRecordList::OnControlLButtonDblClk(UINT, CPoint point) {
    if (!m_enabled || !m_rect.Contains(point)) {
        return 0;
    }
    TrackHover(point);
    // A double click on empty space keeps the current selection and still reports it.
    if (m_hover >= 0) {
        Select(m_hover);
    }
    SendMessageW(NM_DBLCLICK, WPARAM(m_selected), 0);
    return 1;
}

BOOL CRecordList::OnControlRButtonDown(UINT, CPoint) {
    // The right press is claimed without any change when the list is enabled. Selection happens on
    // release.
    return m_enabled;
}

BOOL CRecordList::OnControlRButtonUp(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    TrackHover(point);
    // The hover item, even -1, becomes the selection. NM_RCLICK goes out only for a step inside
    // the list.
    Select(m_hover);
    if (m_hover >= 0 && m_rect.Contains(point)) {
        SendMessageW(NM_RCLICK, WPARAM(m_hover), 0);
    }
    return 1;
}

BOOL CRecordList::OnControlScroll(UINT, UINT direction, CPoint) {
    return detail::ScrollListByWheel(*this, GetItemCount(), m_itemHeight, direction);
}

void CRecordList::InspectControl(ControlProperties& properties) const {
    MPanel::InspectControl(properties);
    properties.SetInt("selected", m_selected);
    std::vector<std::u16string> texts;
    for (const RecordItem* item : GetRecordItems()) {
        texts.push_back(item->text);
    }
    properties.SetTexts("items", texts);
    properties.SetInt("itemHeight", m_itemHeight);
}

BOOL CRecordList::DrawControl(Graphics& g, const CRect&) {
    // The lock is held for the whole draw because the callback indexes m_items directly.
    std::lock_guard guard(m_itemLock);
    const detail::ListView view = detail::ComputeListView(*this, int(m_items.size()), m_itemHeight);
    detail::DrawListItems(
        *this, g, view, DrawWidth(), m_itemHeight, [&](Graphics& c, int index, const IntRect& r) {
            const RecordItem& item = *m_items[index];
            const bool marked = index == m_hover || index == m_selected;
            if (marked) {
                c.FillRect(r, kMarkedFill);
            }
            if (m_images) {
                m_images->DrawItemIcon(c, {0, r.y, kIconColumn, r.height}, IconForType(item.type),
                                       marked ? 1 : 0);
            }
            const Argb text = marked ? kMarkedText : kText;
            constexpr uint32_t kFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
            // With the default item height of 60, the 20-pixel text rows at y + 20 sit in the
            // middle of each step. The delay is drawn as a decimal number starting at x = 160.
            c.DrawText(item.text, {kIconColumn, r.y + 20, 100, 20}, GetGDIFont(), text, kFormat);
            c.DrawText(base::ToUtf16(std::to_string(item.delay)), {160, r.y + 20, 75, 20}, GetGDIFont(), text,
                       kFormat);
        });
    return 1;
}

} // namespace tessel
