// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MPanel.h"

#include <mutex>
#include <string>
#include <vector>

namespace tessel {

class MEdit;

/// A scrolling list of text rows with an optional inline edit field. A press on a row selects it
/// and sends NM_PRESSED (index, 0), a right press NM_RCLICK (index, 0), a double click
/// NM_DBLCLICK (index, 0) and, with inline editing on, opens the row's edit field; when that
/// closes, the row takes its text and NM_EDITEND (index, 0) follows. With the focus, Up, Down,
/// Home and End move the selection (NM_PRESSED) and F2 edits the selected row. The wheel and the
/// scroll bar scroll rows that do not fit.
class TESSEL_EXPORT MListBox : public MPanel {
public:
    static constexpr int kDefaultItemHeight = 30;
    /// The id of the inline edit field, a child of the list.
    static constexpr UINT kEditId = 3;

    MListBox(MObject* parent, UINT id, const CRect& rect, BOOL visible);

    const char16_t* GetClassNameW() const override { return u"MListBox"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    void SetControlRect(const CRect& rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDblClk(UINT flags, CPoint point) override;
    BOOL OnControlRButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlScroll(UINT kind, UINT direction, CPoint point) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) override;
    /// The inline field's end commits its text; the bars repaint the rows; nothing else leaves.
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void InspectControl(ControlProperties& properties) const override;

    /// Appends a row; returns its index.
    int AddString(const std::u16string& text, long data = 0);
    /// Inserts before `index` (-1 appends); the new row's index, or -1 out of range.
    int InsertString(int index, const std::u16string& text, long data = 0);
    /// Removes a row; the selection stays on its row, moves to the row now in its place, or goes.
    BOOL DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    /// Selects a row (-1 none) and scrolls it into view; no notification. 0 out of range.
    BOOL SetCurSel(int index);
    int GetCurSel() const { return m_selected; }
    std::u16string GetText(int index) const;
    BOOL SetText(int index, const std::u16string& text);
    long GetItemData(int index) const;
    BOOL SetItemData(int index, long data);
    void SetItemHeight(int height);
    int GetItemHeight() const { return m_itemHeight; }
    /// The row under a window point; -1 for none.
    int ItemAt(CPoint point) const;
    /// The first row in view.
    int GetTopIndex() const;
    void EnsureVisible(int index);

    /// Lets double clicks (and F2) edit rows in place.
    void EnableEdit(BOOL on) { m_editable = on; }
    BOOL IsEditEnabled() const { return m_editable; }
    /// Opens the edit field over a row; false when editing is off or the row does not exist.
    BOOL EditItem(int index);
    /// The row being edited; -1 when none.
    int GetEditItem() const { return m_editing; }
    /// The inline field, made at the first edit; null before. Owned by the list.
    MEdit* GetEdit() const { return m_edit; }

private:
    struct Item {
        std::u16string text;
        long data = 0;
    };
    int RightEdge() const;
    void ItemsChanged();
    void Select(int index, UINT notify);
    void EndEdit();

    std::vector<Item> m_items;
    mutable std::recursive_mutex m_itemLock;
    int m_itemHeight = kDefaultItemHeight;
    int m_selected = -1;
    int m_hover = -1;
    BOOL m_editable = 0;
    int m_editing = -1;
    MEdit* m_edit = nullptr; // a child; owned through the child list
};

} // namespace tessel
