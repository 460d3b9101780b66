// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MDropWnd.h"
#include "toolkit/controls/MPanel.h"

#include <memory>
#include <string>
#include <vector>

namespace tessel {

/// One item of a combo box or its pop-up list.
struct ComboItem {
    std::u16string text;
    std::u16string iconFile;
    Argb color = 0;
    long data = 0;
    CRect rect;
};

/// The list inside a combo box's pop-up: rows of 28 pixels (room for the ink of a 20-pixel line
/// of any of the program's scripts, Thai marks above and below included), the hovered (or key-selected) row
/// filled, scrolling by wheel and scroll bar when the rows are more than fit. A release on a row
/// sends the parent (NM_CLICKED, index, 19).
class TESSEL_EXPORT CComboBoxList : public MPanel {
public:
    static constexpr int kItemHeight = 28;
    static constexpr UINT kPickTag = 19;

    CComboBoxList(MObject* parent, UINT id, const CRect& rect, BOOL visible);

    const char16_t* GetClassNameW() const override { return u"CComboBoxList"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    void SetControlRect(const CRect& rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    BOOL OnControlScroll(UINT kind, UINT direction, CPoint point) override;
    void InspectControl(ControlProperties& properties) const override;

    void SetItems(std::vector<ComboItem> items);
    const std::vector<ComboItem>& GetItems() const { return m_items; }
    int GetItemCount() const { return int(m_items.size()); }
    /// The row marked (hover or keys); -1 for none. Scrolls it into view.
    void SetHotItem(int index);
    int GetHotItem() const { return m_hot; }
    /// The committed selection, drawn in the highlight text colour.
    void SetSelectItem(int index) { m_selected = index; }
    int GetSelectItem() const { return m_selected; }
    /// The row under a window point; -1 for none.
    int ItemAt(CPoint point) const;
    /// Scrolls so that the row is in view.
    void EnsureVisible(int index);
    /// The first row in view.
    int GetTopIndex() const;
    void SetColors(Argb text, Argb highlightText, Argb fill);

private:
    int RightEdge() const;

    std::vector<ComboItem> m_items;
    int m_hot = -1;
    int m_selected = -1;
    int m_pressed = -1;
    Argb m_textColor = 0xFF010406;
    Argb m_highlightText = 0xFF38E3ED;
    Argb m_fill = 0xFF13646B;
};

/// The list of MComboBox2's pop-up; the same rows.
class TESSEL_EXPORT CComboBoxList2 : public CComboBoxList {
public:
    using CComboBoxList::CComboBoxList;
    const char16_t* GetClassNameW() const override { return u"CComboBoxList2"; }
};

/// The pop-up window of a combo box: a topmost tool window titled "ComboWnd" holding one list.
/// It reports to its owner (the combo box) with SendMessageToParent: (NM_CLICKED, index, 19) for
/// a pick and code 22 when it is gone. Keys: Up, Down, Page Up, Page Down, Home and End move the
/// mark, Enter picks it, Escape closes without a change.
class TESSEL_EXPORT CComboBoxWnd : public MDropWnd {
public:
    /// Code sent to the owner when the pop-up's window is gone.
    static constexpr UINT kClosedCode = 22;

    const char16_t* GetClassNameW() const override { return u"CComboBoxWnd"; }
    const char16_t* GetWindowClassName() const override { return u"CComboBoxWnd"; }
    void InitUI(const CRect& client) override;
    void UISize(const CRect& client) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    BOOL OnPopupKey(UINT vk, UINT modifiers) override;
    LRESULT PostNcDestroy() override;

    /// The list, made when the window is; null before. Owned by the window's paint manager.
    CComboBoxList* GetList() const { return m_list; }

protected:
    /// The factory name of the list class.
    virtual const char16_t* ListClassName() const { return u"CComboBoxList"; }

private:
    CComboBoxList* m_list = nullptr;
};

/// MComboBox2's pop-up window.
class TESSEL_EXPORT CComboBoxWnd2 : public CComboBoxWnd {
public:
    const char16_t* GetClassNameW() const override { return u"CComboBoxWnd2"; }
    const char16_t* GetWindowClassName() const override { return u"CComboBoxWnd2"; }

protected:
    const char16_t* ListClassName() const override { return u"CComboBoxList2"; }
};

} // namespace tessel
