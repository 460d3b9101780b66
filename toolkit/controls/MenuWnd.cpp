// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MenuWnd.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/draw/Paint.h"
#include "toolkit/platform/draw/Path.h"

#include <algorithm>

namespace tessel {

namespace {

// Registers the menu item with the control factory and implements menu items and the pop-up menu
// window. MenuWnd creates its items through its paint manager m_pm and grows m_width through Widen
// whenever item text is added or changed. SetMenuPoint then stacks the visible items and moves and
// sizes the window inside the work area. Mouse moves and Up/Down keys (Hot) move a hot mark
// between items. Choose on a plain item sends NM_CLICKED to its parent, and MenuWnd::OnMessage
// turns that into the posted notification and closes the window. An item's state is 0 for normal,
// 1 for hot and 2 for pressed, and it doubles as the image frame index.
[[maybe_unused]] const bool kRegistered = ControlFactory::Register(
    u"MenuItem", [](MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible, BOOL) {
        return std::make_unique<MenuItem>(parent, id, rect, title, visible);
    });

constexpr Argb kText = 0xFF38E3ED;
constexpr Argb kHotText = 0xFF010406;
constexpr Argb kDisabledText = 0xFF808080;
constexpr Argb kSeparator = 0xFF3A4A4C;
constexpr COLORREF kMenuInner = 0xEDE338;
constexpr COLORREF kMenuBorder = 0x6B6413;
/// Space between the text and the menu's right edge.
constexpr int kTextRightPadding = 14;
constexpr int kItemLeft = 10;
constexpr int kSeparatorHeight = 4;

} // namespace

// MenuItem.

MenuItem::MenuItem(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible)
    : MControlFont(parent, id, rect, title, visible, 1, 1) {
    // State 0, 1 or 2 picks the same-numbered frame of the icon strip in DrawControl, which is
    // capped at m_frames - 1.
    m_frames = 3;
}

void MenuItem::SetCheck(BOOL on) {
    // Setting the current value again causes no repaint.
    if (on == m_checked) {
        return;
    }
    m_checked = on;
    UpdateControl(1);
}

void MenuItem::SetHot(BOOL on) {
    // Any nonzero state counts as hot, so SetHot(1) on a pressed item (state 2) turns it back to
    // 1.
    const int state = on ? 1 : 0;
    if (state != m_state) {
        m_state = state;
        UpdateControl(1);
    }
}

void MenuItem::Choose() {
    if (!m_enabled || m_separator) {
        return;
    }
    // Plain items notify their parent. Check items in the default group simply toggle and send
    // nothing.
    if (!m_checkItem) {
        SendMessageW(NM_CLICKED, 0, 0);
        return;
    }
    if (m_group == kDefaultGroup) {
        SetCheck(!m_checked);
        return;
    }
    // A named group: the items of the group act as radio buttons.
    if (m_manager) {
        // Only check items of this manager with the same group name are cleared. Choosing an
        // already checked radio item leaves it checked.
        for (MControl* control : m_manager->GetControls()) {
            auto* other = dynamic_cast<MenuItem*>(control);
            if (other && other != this && other->m_checkItem && other->m_group == m_group) {
                other->SetCheck(0);
            }
        }
    }
    SetCheck(1);
}

BOOL MenuItem::OnControlMouseMove(UINT, CPoint point) {
    const BOOL inside = m_rect.Contains(point);
    // Entering an enabled, non-separator item clears the mark from every other item of the
    // manager, so only one item is hot. Moving over a disabled item or a separator changes
    // nothing.
    if (!m_separator && m_enabled && inside) {
        // The mouse takes the mark from whichever item the keys left it on.
        if (m_manager) {
            for (MControl* control : m_manager->GetControls()) {
                if (auto* other = dynamic_cast<MenuItem*>(control); other && other != this) {
                    other->SetHot(0);
                }
            }
        }
        SetHot(1);
    } else if (!inside && !m_pressed) {
        SetHot(0);
    }
    return inside;
}

BOOL MenuItem::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || m_separator || !m_rect.Contains(point)) {
        return 0;
    }
    m_pressed = 1;
    // State 2 selects the pressed frame of the icon strip.
    m_state = 2;
    UpdateControl(1);
    return 1;
}

BOOL MenuItem::OnControlLButtonUp(UINT, CPoint point) {
    // The press flag is read before it is reset. Only a release that follows a press on this same
    // item chooses it; any other release just updates the state.
    const BOOL pressed = m_pressed;
    m_pressed = 0;
    if (!m_enabled || m_separator) {
        return 0;
    }
    const BOOL inside = m_rect.Contains(point);
    // A release outside the item returns it to the normal state.
    m_state = inside ? 1 : 0;
    UpdateControl(1);
    if (inside && pressed) {
        Choose();
    }
    return inside;
}

void MenuItem::InspectControl(ControlProperties& properties) const {
    MControlFont::InspectControl(properties);
    if (m_checkItem) {
        properties.SetBool("checked", m_checked != 0);
    }
    if (m_separator) {
        properties.SetBool("separator", true);
    }
}

BOOL MenuItem::DrawControl(Graphics& g, const CRect&) {
    DrawCached(*this, g, [this](Graphics& c) {
        const int w = m_rect.Width(), h = m_rect.Height();
        if (m_separator) {
            // A separator is a one-pixel line at mid-height, inset 4 pixels at both ends.
            c.FillRect({4, h / 2, std::max(0, w - 8), 1}, kSeparator);
            return;
        }
        const bool hot = m_state != 0 && m_enabled;
        if (hot) {
            // ORing in the alpha bits makes the highlight fully opaque whatever alpha it was
            // given.
            c.FillRect({0, 0, w, h}, m_highlight | 0xFF000000u);
        }
        const IntRect icon{0, 0, m_iconColumn, h};
        if (m_image) {
            // For example, state 2 with 3 frames gives frame 2. With m_frames 0 the cap is max(0,
            // -1) = 0, so frame 0 is used. The frame is centred in the icon column.
            const int frame = std::min(m_state, std::max(0, m_frames - 1));
            c.DrawImage(*m_image, IntRect{frame * m_frameWidth, 0, m_frameWidth, m_frameHeight},
                        RectF{double(icon.x + (icon.width - m_frameWidth) / 2),
                              double((h - m_frameHeight) / 2), double(m_frameWidth), double(m_frameHeight)});
        } else if (m_checkItem && m_checked) {
            // The tick is drawn only for checked items without an icon, in the hot text colour
            // when highlighted.
            const double cx = icon.x + icon.width / 2.0, cy = h / 2.0;
            Path tick;
            tick.MoveTo(cx - 6, cy).LineTo(cx - 2, cy + 4).LineTo(cx + 6, cy - 5);
            Pen pen;
            pen.color = hot ? kHotText : kText;
            pen.width = 2;
            c.DrawPath(pen, tick);
        }
        const Argb color = !m_enabled ? kDisabledText : hot ? kHotText : kText;
        c.DrawText(m_title, {m_iconColumn, 0, std::max(0, w - m_iconColumn - 4), h}, GetGDIFont(), color,
                   DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
    });
    return 1;
}

// MenuWnd.

MenuWnd::MenuWnd(MObject* owner) {
    m_owner = owner;
}

BOOL MenuWnd::CreateWindowAt(HWND parent, POINT topLeft, UINT notifyMessage, int width) {
    m_notifyWindow = parent;
    m_notifyMessage = notifyMessage;
    // The width is at least 1. The window starts square, m_width by m_width, until SetMenuPoint
    // sizes it to the items.
    m_width = std::max(1, width);
    m_topLeft = topLeft;
    // The back colours are set before the window is created.
    m_pm.SetBackColor(kMenuInner, kMenuBorder);
    if (!MWindow::Create(parent, u"Menu Window", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                         WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                         RECT{topLeft.x, topLeft.y, topLeft.x + m_width, topLeft.y + m_width})) {
        return 0;
    }
    return 1;
}

BOOL MenuWnd::Create(HWND parent, POINT topLeft, UINT notifyMessage, const std::u16string& backgroundImage,
                     int border, int width, enumBackMode mode) {
    if (!CreateWindowAt(parent, topLeft, notifyMessage, width)) {
        return 0;
    }
    // With an empty name no picture is loaded, but the back mode and border are still applied.
    if (!backgroundImage.empty()) {
        m_pm.LoadBKImage(backgroundImage);
    }
    m_pm.SetBackMode(mode, border);
    // Each Create variant ends with SetMenuPoint, which sizes and places the newly created window.
    SetMenuPoint();
    return 1;
}

BOOL MenuWnd::Create(HWND parent, POINT topLeft, UINT notifyMessage, int resourceId,
                     const std::u16string& resourceType, int border, int width, enumBackMode mode) {
    if (!CreateWindowAt(parent, topLeft, notifyMessage, width)) {
        return 0;
    }
    m_pm.LoadBKImage(resourceId, resourceType);
    m_pm.SetBackMode(mode, border);
    SetMenuPoint();
    return 1;
}

BOOL MenuWnd::Create(HWND parent, POINT topLeft, UINT notifyMessage, int width) {
    if (!CreateWindowAt(parent, topLeft, notifyMessage, width)) {
        return 0;
    }
    SetMenuPoint();
    return 1;
}

void MenuWnd::SetMenuFont(const std::u16string& face, int size, int style) {
    m_face = face;
    m_fontSize = size;
    m_fontStyle = style;
    // Each existing item gets the new font and its title is measured again. Widen only grows the
    // width, so a smaller font never narrows the menu.
    for (MenuItem* item : GetItems()) {
        item->SetFont(face, size, style);
        Widen(item->GetTitle());
    }
    SetMenuPoint();
}

std::vector<MenuItem*> MenuWnd::GetItems() const {
    std::vector<MenuItem*> items;
    // The items come in the manager's control order, which is the stacking order used by
    // SetMenuPoint.
    for (MControl* control : m_pm.GetControls()) {
        if (auto* item = dynamic_cast<MenuItem*>(control)) {
            items.push_back(item);
        }
    }
    return items;
}

MenuItem* MenuWnd::GetItem(UINT id) const {
    for (MenuItem* item : GetItems()) {
        // The first item with the id is returned, so later duplicates cannot be reached.
        if (item->GetControlID() == id) {
            return item;
        }
    }
    return nullptr;
}

void MenuWnd::Widen(const std::u16string& text) {
    // The measuring font uses the toolkit face from Manager with this menu's size and style.
    const Font font(Manager::GetFontName(), m_fontSize,
                    (m_fontStyle & FontStyleBold) ? FontWeightBold : FontWeightNormal,
                    (m_fontStyle & FontStyleItalic) != 0, (m_fontStyle & FontStyleUnderline) != 0);
    // The item starts 10 pixels in, its text after the icon column, and ends 2 pixels short of
    // the edge: all of that counts, not the text alone.
    const int needed = m_leftMargin + kItemLeft + MenuItem::kIconColumn +
                       Graphics::Measure(text, font).width + kTextRightPadding + 2;
    // For example, a left margin of 0 and a text 60 pixels wide need 0+10+30+60+14+2 = 116. That
    // exceeds the default 113, so the width becomes 116.
    m_width = std::max(m_width, needed);
}

int MenuWnd::AddMenu(const std::u16string& text, UINT id, const std::u16string& iconFile, BOOL checkItem,
                     int value, const std::u16string& group) {
    // Widening first means the new item is created at the updated width. SetMenuPoint places it
    // afterwards in any case.
    Widen(text);
    auto* item = static_cast<MenuItem*>(
        m_pm.CreateControl(u"MenuItem", this, id, {0, 0, m_width, m_itemHeight}, text.c_str(), 1, 1));
    // A factory failure returns -1, as does success below.
    if (!item) {
        return -1;
    }
    item->SetFont(m_face, m_fontSize, m_fontStyle);
    item->SetHighlightColor(m_highlight);
    item->SetCheckItem(checkItem);
    item->SetValue(value);
    item->SetGroupName(group);
    if (!iconFile.empty()) {
        item->SetImage(iconFile, 4);
    }
    SetMenuPoint();
    return -1;
}

int MenuWnd::AddSeparator(UINT id, const std::u16string& group) {
    // Separators get no font, check or value settings; their rectangle is reset by SetMenuPoint.
    auto* item = static_cast<MenuItem*>(
        m_pm.CreateControl(u"MenuItem", this, id, {0, 0, m_width, kSeparatorHeight}, u"", 1, 1));
    if (!item) {
        return -1;
    }
    item->SetSeparator(1);
    item->SetGroupName(group);
    SetMenuPoint();
    return -1;
}

BOOL MenuWnd::SetItemTitle(UINT id, const std::u16string& text) {
    MenuItem* item = GetItem(id);
    if (!item) {
        return 0;
    }
    item->SetTitle(text);
    // The width grows for a longer title but never shrinks for a shorter one.
    Widen(text);
    SetMenuPoint();
    return 1;
}

BOOL MenuWnd::SetItemVisible(UINT id, BOOL on) {
    MenuItem* item = GetItem(id);
    if (!item) {
        return 0;
    }
    item->SetVisible(on);
    // Visibility changes the stacked height, so the menu is laid out again.
    SetMenuPoint();
    return 1;
}

BOOL MenuWnd::SetItemEnable(UINT id, BOOL on) {
    MenuItem* item = GetItem(id);
    if (!item) {
        return 0;
    }
    // Enabling changes no sizes, so no layout is needed.
    item->SetEnabled(on);
    return 1;
}

BOOL MenuWnd::SetItemCheck(int value, BOOL on) {
    BOOL found = 0;
    for (MenuItem* item : GetItems()) {
        // Items are matched by value, not id, and every matching check item changes. Other members
        // of a radio group are not cleared here.
        if (item->IsCheckItem() && item->GetValue() == value) {
            item->SetCheck(on);
            found = 1;
        }
    }
    return found;
}

void MenuWnd::SetMenuPoint() {
    // A margin of 0 or less falls back to 2 pixels.
    const int top = m_topMargin > 0 ? m_topMargin : 2;
    const int bottom = m_bottomMargin > 0 ? m_bottomMargin : 2;
    int y = top;
    for (MenuItem* item : GetItems()) {
        if (!item->IsVisible()) {
            continue;
        }
        if (item->IsSeparator()) {
            // Separators span from 2 pixels in to 2 pixels short of the right edge, ignoring the
            // left margin. Items start at the left margin plus kItemLeft.
            item->SetRect(CRect{2, y, m_width - 2, y + kSeparatorHeight});
            y += kSeparatorHeight;
        } else {
            item->SetRect(CRect{m_leftMargin + kItemLeft, y, m_width - 2, y + m_itemHeight});
            item->SetHighlightColor(m_highlight);
            y += m_itemHeight;
        }
    }
    const int height = y + bottom;
    // Before the window exists only the item rectangles are set.
    if (!m_hwnd) {
        return;
    }
    // The menu stays inside the work area: it opens to the left of or above its point when there
    // is no room to the right or below.
    const RECT work = GetWorkArea(m_notifyWindow ? m_notifyWindow : m_hwnd);
    int x = m_topLeft.x, top0 = m_topLeft.y;
    if (x + m_width > work.right) {
        // For example, with a work area right edge of 1920, x 1850 and width 116, 1966 is past the
        // edge. x becomes min(1734, 1804) = 1734, so the menu opens to the left of its point. The
        // vertical case works the same way.
        x = std::max<int>(work.left, std::min<int>(x - m_width, work.right - m_width));
    }
    if (top0 + height > work.bottom) {
        top0 = std::max<int>(work.top, std::min<int>(top0 - height, work.bottom - height));
    }
    // A menu larger than the work area is pinned to the work area's left and top edges.
    x = std::max<int>(x, work.left);
    top0 = std::max<int>(top0, work.top);
    MoveWindow(x, top0, m_width, height, 1);
}

LRESULT MenuWnd::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
    // Only clicks count, and clicks that arrive while the menu is closing are ignored.
    if (code != NM_CLICKED || m_closing) {
        return 0;
    }
    // The id is recorded even when no notification window is set.
    m_chosen = id;
    if (m_notifyMessage && m_notifyWindow && IsWindow(m_notifyWindow)) {
        ::tessel::PostMessageW(m_notifyWindow, m_notifyMessage, 0, LPARAM(id));
    }
    CloseWindow();
    return 1;
}

void MenuWnd::Hot(int direction) {
    std::vector<MenuItem*> items;
    for (MenuItem* item : GetItems()) {
        if (item->IsVisible() && item->IsEnabled() && !item->IsSeparator()) {
            items.push_back(item);
        }
    }
    if (items.empty()) {
        return;
    }
    int current = -1;
    for (int i = 0; i < int(items.size()); ++i) {
        if (items[i]->IsHot()) {
            current = i;
        }
    }
    const int count = int(items.size());
    // current is the last hot candidate. For example, with 4 candidates, current 3 and direction
    // +1 give (3+1+4)%4 = 0, wrapping to the top. Current 0 with -1 gives 3. With nothing hot,
    // Down picks the first item and Up the last.
    const int next = current < 0 ? (direction > 0 ? 0 : count - 1) : (current + direction + count) % count;
    for (MenuItem* item : items) {
        // Only the candidates are updated, so a disabled or hidden item keeps whatever mark it
        // already had.
        item->SetHot(item == items[next]);
    }
}

BOOL MenuWnd::OnPopupKey(UINT vk, UINT modifiers) {
    switch (vk) {
    case VK_UP:
        Hot(-1);
        return 1;
    case VK_DOWN:
        Hot(1);
        return 1;
    case VK_RETURN:
    case VK_SPACE:
        // Enter or Space chooses the first hot, visible, enabled item. The key is consumed even
        // when no item is hot.
        for (MenuItem* item : GetItems()) {
            if (item->IsHot() && item->IsVisible() && item->IsEnabled()) {
                item->Choose();
                return 1;
            }
        }
        return 1;
    default:
        // Other keys, such as Escape, go to the drop-window handling.
        return MDropWnd::OnPopupKey(vk, modifiers);
    }
}

} // namespace tessel
