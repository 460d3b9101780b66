// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MComboBox.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/controls/SkinFrame.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"

#include <algorithm>

namespace tessel {

namespace {

// Both combo classes ignore the title argument, so a combo starts with an empty title.
[[maybe_unused]] const bool kRegistered =
    ControlFactory::Register(u"MComboBox", [](MObject* parent, UINT id, const CRect& rect, const char16_t*,
                                              BOOL visible, BOOL enabled) {
        return std::make_unique<MComboBox>(parent, id, rect, visible, enabled);
    });
[[maybe_unused]] const bool kRegistered2 =
    ControlFactory::Register(u"MComboBox2", [](MObject* parent, UINT id, const CRect& rect, const char16_t*,
                                               BOOL visible, BOOL enabled) {
        return std::make_unique<MComboBox2>(parent, id, rect, visible, enabled);
    });

constexpr int kCorner = 12;
// Ties the pop-up's height arithmetic to the list's row height.
constexpr int kRow = CComboBoxList::kItemHeight;
constexpr Argb kFieldFill = 0xFF1B1E21;
constexpr Argb kFieldBorder = 0xFF4A5056;
constexpr Argb kOpenBorder = 0xFF38E3ED;
constexpr COLORREF kPopupInner = 0xEDE338;
constexpr COLORREF kPopupBorder = 0x323232;

} // namespace

MComboBox::MComboBox(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, u"", visible, enabled, 1) {
    // Makes the combo reachable by tab focus.
    m_tabStop = 1;
}

MComboBox::~MComboBox() {
    // The pop-up reports its end to the combo; it must not reach one that is going.
    if (m_popup) {
        m_popup->SetParent(nullptr);
    }
    // The pop-up is destroyed only after it has been detached above.
    m_popup.reset();
}

int MComboBox::AddItem(const std::u16string& text, long data, const std::u16string& iconFile, Argb color) {
    return InsertItem(-1, text, data, iconFile, color);
}

int MComboBox::InsertItem(int index, const std::u16string& text, long data, const std::u16string& iconFile,
                          Argb color) {
    // The lock guards m_items; m_title is changed outside it throughout.
    std::lock_guard guard(m_itemLock);
    const int count = int(m_items.size());
    if (index < -1 || index > count) {
        return -1;
    }
    ComboItem item{text, iconFile, color, data, {}};
    // Both -1 and the count append. Any other in-range index inserts; for example, with items A,
    // B, C, selected 1, and an insert at 1, B moves to 2 and m_selected becomes 2.
    if (index == -1 || index == count) {
        m_items.push_back(std::move(item));
    } else {
        m_items.insert(m_items.begin() + index, std::move(item));
        if (m_selected >= index) {
            ++m_selected; // the selection stays on its item
        }
    }
    return int(m_items.size()) - 1;
}

BOOL MComboBox::SetItemData(int index, long data) {
    std::lock_guard guard(m_itemLock);
    if (index < 0 || index >= int(m_items.size())) {
        return 0;
    }
    m_items[index].data = data;
    return 1;
}

long MComboBox::GetItemData(int index) const {
    std::lock_guard guard(m_itemLock);
    // Returns 0 both for an index out of range and for stored data of 0.
    return index >= 0 && index < int(m_items.size()) ? m_items[index].data : 0;
}

BOOL MComboBox::SetItemText(int index, const std::u16string& text) {
    {
        std::lock_guard guard(m_itemLock);
        if (index < 0 || index >= int(m_items.size())) {
            return 0;
        }
        m_items[index].text = text;
    }
    // The field's title changes only when the edited item is the selection.
    if (index == m_selected) {
        m_title = text;
        UpdateControl(1);
    }
    return 1;
}

std::u16string MComboBox::GetItemText(int index) const {
    std::lock_guard guard(m_itemLock);
    return index >= 0 && index < int(m_items.size()) ? m_items[index].text : std::u16string();
}

BOOL MComboBox::DeleteItem(int index) {
    {
        std::lock_guard guard(m_itemLock);
        const int count = int(m_items.size());
        if (index < 0 || index >= count) {
            return 0;
        }
        m_items.erase(m_items.begin() + index);
        if (index < m_selected) {
            --m_selected;
        } else if (index == m_selected) {
            m_selected = std::min(m_selected, count - 2); // the item now in its place, or none
        }
    }
    // GetItemText takes the lock itself, so the title is refreshed after the scoped lock is
    // released.
    m_title = m_selected >= 0 ? GetItemText(m_selected) : std::u16string();
    UpdateControl(1);
    return 1;
}

void MComboBox::DelAllItems() {
    {
        std::lock_guard guard(m_itemLock);
        m_items.clear();
        m_selected = -1;
    }
    m_title.clear();
    UpdateControl(1);
}

int MComboBox::GetItemCount() const {
    std::lock_guard guard(m_itemLock);
    return int(m_items.size());
}

BOOL MComboBox::SetCurSel(int index) {
    // -1 is accepted and clears the selection. This sends no notification; Pick does.
    if (index < -1 || index >= GetItemCount()) {
        return 0;
    }
    m_selected = index;
    m_title = index >= 0 ? GetItemText(index) : std::u16string();
    UpdateControl(1);
    return 1;
}

long MComboBox::GetCurData() const {
    return m_selected >= 0 ? GetItemData(m_selected) : 0;
}

int MComboBox::FindData(long data) const {
    std::lock_guard guard(m_itemLock);
    // Duplicates resolve to the first match.
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (m_items[i].data == data) {
            return i;
        }
    }
    return -1;
}

BOOL MComboBox::SelectData(long data) {
    const int index = FindData(data);
    // With no match, the selection is left unchanged and 0 is returned.
    return index >= 0 ? SetCurSel(index) : 0;
}

void MComboBox::SetBackImage(const std::u16string& fileName) {
    m_backImage = fileName;
    // A file and a resource exclude each other. OpenPopup prefers a non-zero resource.
    m_backResource = 0;
}

void MComboBox::SetBackImage(int resourceId, const std::u16string& resourceType) {
    m_backResource = resourceId;
    m_backResourceType = resourceType;
    m_backImage.clear();
}

BOOL MComboBox::SetArrowImage(int state, const std::u16string& fileName) {
    // state & 3 keeps the index within the four arrows; for example, 5 maps to slot 1.
    return LoadCachedPicture(*this, fileName, m_arrows[state & 3]) ? 1 : 0;
}

void MComboBox::SetShowModeMID(int left, int top, int right, int bottom) {
    // OpenPopup passes m_mid[0] to the pop-up's SetBackMode.
    m_mid[0] = left;
    m_mid[1] = top;
    m_mid[2] = right;
    m_mid[3] = bottom;
}

void MComboBox::SetScrollResID(int vertical, int horizontal) {
    m_scrollV = vertical;
    m_scrollH = horizontal;
}

void MComboBox::SetTextRect(const CRect& insets) {
    // These are insets, not a rectangle. DrawControl also uses the right inset as the width of the
    // arrow column.
    m_textInsets = insets;
    UpdateControl(1);
}

CRect MComboBox::GetTextRect() const {
    // For example, rect (10,10,210,40) with insets (8,0,30,0) gives (18,10,180,40).
    return {m_rect.left + m_textInsets.left, m_rect.top + m_textInsets.top, m_rect.right - m_textInsets.right,
            m_rect.bottom - m_textInsets.bottom};
}

void MComboBox::SetState(int state) {
    if (state != m_state) {
        m_state = state;
        // The state is drawn into the single cached picture, so the cache is rebuilt.
        UpdateControl(1);
    }
}

CRect MComboBox::PopupRect() const {
    // Rows are capped at kMaxRows, and the list scrolls for the rest. For example, 3 items give a
    // height of 3×28 + 12 = 96.
    const int rows = std::min(GetItemCount(), kMaxRows);
    const int height = rows * kRow + 12;
    POINT anchor{m_rect.left, m_rect.bottom - 8};
    HWND window = m_manager ? m_manager->GetPaintWnd() : nullptr;
    if (window) {
        ClientToScreen(window, &anchor);
    }
    // The list is 24 pixels narrower than the field, inset 12 on each side, and overlaps the
    // field's bottom by 8 pixels.
    CRect popup{anchor.x + 12, anchor.y, anchor.x + m_rect.Width() - 12, anchor.y + height};
    const RECT work = GetWorkArea(window);
    if (popup.bottom > work.bottom) {
        // No room below: the list opens above the field.
        const int up = m_rect.Height() + rows * kRow - 3;
        popup.top -= up;
        popup.bottom -= up;
    }
    // Whatever happens, the list stays inside the work area.
    if (popup.top < work.top) {
        popup.bottom += work.top - popup.top;
        popup.top = work.top;
    }
    if (popup.bottom > work.bottom) {
        // When the list is taller than the space left, its top is pulled up, but never above the
        // work area; the bottom is then capped so the height never exceeds the area.
        popup.top = std::max<int>(work.top, popup.top - (popup.bottom - work.bottom));
        popup.bottom = std::min<int>(work.bottom, popup.top + height);
    }
    if (popup.right > work.right) {
        // Shifts the list left by its overhang, keeping its width unless the left clamp below
        // stretches it.
        popup.left -= popup.right - work.right;
        popup.right = work.right;
    }
    if (popup.left < work.left) {
        popup.right += work.left - popup.left;
        popup.left = work.left;
    }
    return popup;
}

std::unique_ptr<CComboBoxWnd> MComboBox::MakePopup() const {
    // Derived combos override this to supply their own pop-up class.
    return std::make_unique<CComboBoxWnd>();
}

void MComboBox::OpenPopup() {
    // This does nothing while disabled, while already open, or without a live paint window.
    if (!m_enabled || m_open || !m_manager || !IsWindow(m_manager->GetPaintWnd())) {
        return;
    }
    if (m_popup) {
        // An old pop-up is detached before it is dropped, so its close report cannot reach this
        // combo.
        m_popup->SetParent(nullptr);
        m_popup.reset();
    }
    auto popup = MakePopup();
    popup->SetParent(this);
    const CRect rect = PopupRect();
    // The colours and the picture are set before the window exists so the first paint has them.
    PaintManager& pm = popup->GetPaintManager();
    pm.SetBackColor(kPopupInner, kPopupBorder);
    if (!popup->Create(m_manager->GetPaintWnd(), u"ComboWnd", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       WS_EX_TOOLWINDOW | WS_EX_TOPMOST, rect)) {
        // On failure the new pop-up is freed here, and m_open stays 0.
        return;
    }
    if (m_backResource) {
        pm.LoadBKImage(m_backResource, m_backResourceType);
    } else if (!m_backImage.empty()) {
        pm.LoadBKImage(m_backImage);
    }
    pm.SetBackMode(BACK_MODE_FRAME, m_mid[0]);
    if (m_scrollV || m_scrollH) {
        pm.SetScrollResID(m_scrollV, m_scrollH);
    }
    CComboBoxList* list = popup->GetList();
    if (list) {
        std::vector<ComboItem> items;
        {
            std::lock_guard guard(m_itemLock);
            // The list receives a copy taken under the lock, so item changes made while the list
            // is open do not reach it.
            items = m_items;
        }
        list->SetItems(std::move(items));
        list->SetColors(m_textColors[0], 0xFF38E3ED, 0xFF13646B);
        list->SetFont(m_fontFace, m_fontSize, m_fontStyle);
        list->SetSelectItem(m_selected);
        // Marking the selection as hot scrolls the list to it when it opens.
        list->SetHotItem(m_selected);
    }
    m_popup = std::move(popup);
    // m_open is set before the window shows, so the field's next paint uses the open look (pressed
    // state and open border).
    m_open = 1;
    m_popup->ShowWindow(SW_SHOW);
    m_popup->HoldPointer();
    UpdateControl(1);
}

void MComboBox::ClosePopup() {
    if (m_open && m_popup) {
        // This only asks the window to close. m_open is cleared when the pop-up reports back
        // through OnBaseMessage.
        m_popup->CloseWindow();
    }
}

void MComboBox::Pick(int index) {
    if (index < 0 || index >= GetItemCount()) {
        return;
    }
    SetCurSel(index);
    // The notification goes to the combo's own parent with the picked index; the arrow keys also
    // pick through here.
    SendMessageW(NM_CLICKED, WPARAM(index), 0);
}

LRESULT MComboBox::OnBaseMessage(UINT, UINT code, WPARAM wParam, LPARAM lParam) {
    // A pick is recognised by kPickTag in lParam. m_open is cleared before closing, so a
    // kClosedCode arriving afterwards only clears state again.
    if (code == NM_CLICKED && lParam == CComboBoxList::kPickTag) {
        m_open = 0;
        if (m_popup) {
            m_popup->CloseWindow();
        }
        SetState(0);
        UpdateControl(1);
        Pick(int(wParam));
        return 1;
    }
    if (code == CComboBoxWnd::kClosedCode) {
        m_open = 0;
        SetState(0);
        UpdateControl(1);
        return 1;
    }
    return 0;
}

BOOL MComboBox::OnControlMouseMove(UINT, CPoint point) {
    // Returns whether the point is inside, even while disabled. The state follows hover only when
    // enabled and not held down.
    const BOOL inside = m_rect.Contains(point);
    if (m_enabled && !m_pressed) {
        SetState(inside ? 1 : 0);
    }
    return inside;
}

BOOL MComboBox::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.Contains(point)) {
        return 0;
    }
    m_pressed = 1;
    // State 2 is the pressed look, drawn into the cache.
    SetState(2);
    return 1;
}

BOOL MComboBox::OnControlLButtonUp(UINT, CPoint point) {
    // Only a release that follows a press on the field opens it: the press that closed an open
    // list never reached the field, so its release does not open the list again.
    const BOOL pressed = m_pressed;
    m_pressed = 0;
    if (!m_enabled) {
        return 0;
    }
    const BOOL inside = m_rect.Contains(point);
    SetState(inside ? 1 : 0);
    if (inside && pressed) {
        OpenPopup();
    }
    return inside;
}

BOOL MComboBox::OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) {
    // These keys work only while the combo is enabled, focused and closed; otherwise every key
    // goes to the base handler.
    if (m_enabled && (m_focused || IsFocusControl()) && !m_open) {
        if ((vk == VK_SPACE || vk == VK_RETURN) && modifiers == 0) {
            OpenPopup();
            return 1;
        }
        if (vk == VK_DOWN && modifiers == 18) {
            OpenPopup();
            return 1;
        }
        if ((vk == VK_DOWN || vk == VK_UP) && modifiers == 0 && GetItemCount() > 0) {
            // With no selection, either arrow key selects row 0. At the ends the clamp holds: with
            // 5 items and selection 4, Down yields 4, so nothing is picked, yet the key is still
            // taken.
            const int next =
                std::clamp(m_selected < 0 ? 0 : m_selected + (vk == VK_DOWN ? 1 : -1), 0, GetItemCount() - 1);
            if (next != m_selected) {
                Pick(next);
            }
            return 1;
        }
    }
    return MControlFont::OnControlKeyDown(vk, repeat, modifiers);
}

void MComboBox::SetControlEnabled(BOOL on) {
    MControlFont::SetControlEnabled(on);
    if (!on) {
        // Disabling closes any open list. The field is always redrawn to show its enabled look.
        ClosePopup();
    }
    UpdateControl(1);
}

void MComboBox::SetControlVisible(BOOL on) {
    MControlFont::SetControlVisible(on);
    if (!on) {
        // Hiding the combo closes its list.
        ClosePopup();
    }
}

void MComboBox::InspectControl(ControlProperties& properties) const {
    MControlFont::InspectControl(properties);
    std::vector<std::u16string> texts;
    {
        // The item texts are copied under the lock; the selection and open flag are read without
        // it.
        std::lock_guard guard(m_itemLock);
        for (const ComboItem& item : m_items) {
            texts.push_back(item.text);
        }
    }
    properties.SetTexts("items", texts);
    properties.SetInt("selected", m_selected);
    properties.SetBool("open", m_open);
}

BOOL MComboBox::DrawControl(Graphics& g, const CRect&) {
    DrawCached(*this, g, [this](Graphics& c) {
        const IntRect whole{0, 0, m_rect.Width(), m_rect.Height()};
        // Disabled takes precedence over open, and open over the hover or press state.
        const int state = !m_enabled ? 3 : m_open ? 2 : m_state;
        DrawSkinFrame(c, *this, state, whole, kCorner, kFieldFill, m_open ? kOpenBorder : kFieldBorder);
        const CRect t = GetTextRect();
        DrawFieldContent(c, {t.left - m_rect.left, t.top - m_rect.top, t.Width(), t.Height()}, state);
        const StateImage* arrow = &m_arrows[state];
        if (!arrow->image) {
            // A state without its own arrow picture falls back to the normal arrow.
            arrow = &m_arrows[0];
        }
        // The arrow is centred in a column as wide as the right text inset.
        const IntRect arrowBox{whole.width - m_textInsets.right, 0, m_textInsets.right, whole.height};
        if (arrow->image) {
            c.DrawImage(*arrow->image, arrowBox.x + (arrowBox.width - arrow->width) / 2,
                        (whole.height - arrow->height) / 2);
        } else if (!GetStateImage(0).image) {
            // Without a skin the field draws its own arrow; a skinned field has it in its picture.
            DrawDropArrow(c, arrowBox, m_textColors[state], m_open != 0);
        }
    });
    return 1;
}

void MComboBox::DrawFieldContent(Graphics& g, const IntRect& box, int state) {
    // The title is drawn on one line, with an ellipsis at the end when it is cut.
    g.DrawText(m_title, box, GetGDIFont(), m_textColors[state], DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

int CColorCombo::AddColor(Argb color, const std::u16string& name) {
    // The colour as given is stored as the item data. Only the item's display colour is forced
    // opaque: 0x00FF0000 is stored as it is but shown as 0xFFFF0000.
    return AddItem(name, long(color), u"", (color >> 24) ? color : (color | 0xFF000000u));
}

Argb CColorCombo::GetColor() const {
    const int selected = GetCurSel();
    // Returns 0 when nothing is selected, the same as a stored transparent black.
    return selected >= 0 ? Argb(GetItemData(selected)) : 0;
}

BOOL CColorCombo::SetColor(Argb color) {
    // The match is exact, alpha included.
    return SelectData(long(color));
}

LRESULT CColorCombo::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = MComboBox::OnBaseMessage(id, code, wParam, lParam);
    // The base handler runs first, so the selection already reflects the pick. The colour is
    // announced only when the picked index became the selection.
    if (code == NM_CLICKED && lParam == CComboBoxList::kPickTag && GetCurSel() == int(wParam)) {
        SendMessageW(NM_COLORPICKED, wParam, LPARAM(GetColor()));
    }
    return result;
}

void CColorCombo::DrawFieldContent(Graphics& g, const IntRect& box, int state) {
    if (GetCurSel() < 0) {
        return MComboBox::DrawFieldContent(g, box, state);
    }
    // The swatch is the box height less 6, capped at 16 and never negative; a height of 30 gives
    // 16, and 14 gives 8.
    const int side = std::max(0, std::min(box.height - 6, 16));
    g.FillRect({box.x, box.y + (box.height - side) / 2, side, side}, GetColor() | 0xFF000000u);
    // The title starts 6 pixels past the swatch.
    MComboBox::DrawFieldContent(g, {box.x + side + 6, box.y, std::max(0, box.width - side - 6), box.height},
                                state);
}

std::unique_ptr<CComboBoxWnd> MComboBox2::MakePopup() const {
    // Supplies the second pop-up window class, which builds the second list class.
    return std::make_unique<CComboBoxWnd2>();
}

} // namespace tessel
