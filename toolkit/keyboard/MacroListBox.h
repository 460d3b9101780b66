// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MPanel.h"

#include <mutex>
#include <string>
#include <vector>

namespace tessel {

/// The list of stored macros: each item shows the macro's name, how many keys use it ("%d %s"
/// with the link description) and an action button (the "more" button, the list's strip image:
/// frame 0 normal, 1 highlighted, 2 pressed). Only the items in view are drawn. A press on an
/// item sends NM_PRESSED (index, 0), on its button NM_SELECTED (index, index); a double click
/// NM_DBLCLICK (selection, 0); a right release on an item NM_RCLICK (index, 0).
class TESSEL_EXPORT MacroListBox : public MPanel {
public:
    MacroListBox(MObject* parent, UINT id, const CRect& rect, BOOL visible);

    const char16_t* GetClassNameW() const override { return u"MacroListBox"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    void SetControlRect(const CRect& rect) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDblClk(UINT flags, CPoint point) override;
    BOOL OnControlRButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlRButtonUp(UINT flags, CPoint point) override;
    BOOL OnControlScroll(UINT kind, UINT direction, CPoint point) override;
    /// Adds the selection as `selected` and the names as `items`.
    void InspectControl(ControlProperties& properties) const override;

    /// Appends an item; returns its index.
    int AddString(const std::u16string& text, int linkCount, long data);
    /// Inserts before `index` (-1 appends); returns the last item's index, or -1 (inserting
    /// nothing) for an index below -1 or past the last item.
    int InsertString(int index, const std::u16string& text, int linkCount, long data);
    /// 0 for a bad index. Clears hover and selection.
    BOOL DeleteItem(int index);
    /// Clears hover and selection and hides the scroll bar.
    void DeleteAllItems();
    BOOL ModifyItemString(int index, const std::u16string& text);
    /// Empty for a bad index.
    std::u16string GetItemText(int index) const;
    BOOL SetItemData(int index, long data);
    /// 0 for a bad index.
    long GetItemData(int index) const;
    /// The first item with exactly this name; -1 when none.
    int FindString(const std::u16string& text) const;
    int FindItemData(long data) const;
    /// Selects the first item with the data; returns its index or -1.
    int SetCurData(long data);
    int GetItemCount() const;
    /// Selects an item (-1: none); 0 for an index out of range. Repaints when it changed.
    BOOL SetCurSel(int index);
    int GetCurSel() const { return m_selected; }
    /// Item heights below 1 are refused. No repaint.
    void SetItemHeight(int height);
    int GetItemHeight() const { return m_itemHeight; }
    /// Always an empty rectangle.
    CRect GetItemRect(int) const { return {}; }
    /// Sets the link count of the first item whose data equals `data`.
    void SetLinkCount(long data, int count);
    /// 0 for a bad index.
    int GetLinkCount(int index) const;
    /// Every link count back to 0.
    void ResetLinkCount();
    /// The word shown after the link count ("link" by default).
    void SetLinkDesc(const std::u16string& text);
    int GetHoverItem() const { return m_hover; }
    /// The action button of an item in view, in window coordinates; empty when it is not in view.
    CRect GetButtonRect(int index) const;

private:
    struct Item {
        std::u16string text;
        int linkCount = 0;
        long data = 0;
    };
    int DrawWidth() const;
    int ItemAt(CPoint point) const;
    /// The button inside an item of `width` whose top is at `top`.
    CRect ButtonIn(int left, int top, int width) const;
    /// Follows the mouse: the hovered item and its button; repaints on a change.
    void TrackHover(CPoint point);
    void ItemsChanged();

    std::vector<Item> m_items; // guarded by m_itemLock
    mutable std::recursive_mutex m_itemLock;
    int m_hover = -1;
    int m_selected = -1;
    int m_buttonHover = -1;
    int m_buttonPressed = -1;
    int m_itemHeight = 70;
    std::u16string m_linkDesc = u"link";
};

} // namespace tessel
