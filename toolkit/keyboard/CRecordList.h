// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MPanel.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tessel {

class MImageList;

/// One step of the macro being edited, owned by its list.
struct RecordItem {
    /// The key or button name.
    std::u16string text;
    /// The kind of step as the program numbers it: 2 key down, 3 key up, 4 mouse button down,
    /// 5 mouse button up.
    int type = 0;
    int code = 0;
    /// Milliseconds.
    int delay = 0;
};

/// The steps of a macro: for each an icon of its kind, its text and its delay. Only the steps in
/// view are drawn. A press sends NM_PRESSED (hovered step or -1, 0), a release NM_CLICKED (the
/// same), a double click NM_DBLCLICK (selection, 0), a right release on a step NM_RCLICK.
class TESSEL_EXPORT CRecordList : public MPanel {
public:
    /// The width of the icon column.
    static constexpr int kIconColumn = 60;

    CRecordList(MObject* parent, UINT id, const CRect& rect, BOOL visible);
    ~CRecordList() override;

    const char16_t* GetClassNameW() const override { return u"CRecordList"; }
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
    /// Adds the selection as `selected` and the step texts as `items`.
    void InspectControl(ControlProperties& properties) const override;

    /// Appends a step; returns its index.
    int AddString(const std::u16string& text, int type, int code, int delay);
    /// Inserts before `index`; -1, an empty list or the item count append. Returns the last
    /// item's index, or -1 (inserting nothing) for any other index out of range.
    int InsertString(int index, const std::u16string& text, int type, int code, int delay);
    /// 0 for a bad index. The selection stays on its step (none when that step went).
    BOOL DeleteItem(int index);
    /// Clears hover and selection and hides the scroll bar.
    void DeleteAllItems();
    int GetItemCount() const;
    /// Selects a step (-1: none); 0 for an index out of range. Repaints when it changed.
    BOOL SetCurSel(int index);
    int GetCurSel() const { return m_selected; }
    /// Item heights below 1 are refused.
    void SetItemHeight(int height);
    int GetItemHeight() const { return m_itemHeight; }
    /// Nothing (false) for a bad index.
    bool GetRecordInfo(int index, std::u16string& text, int& type, int& code, int& delay) const;
    bool SetRecordInfo(int index, const std::u16string& text, int type, int code, int delay);
    /// Sets the delay of the last step; false for an empty list.
    bool UpdateDelayTime(int delay);
    /// Exchanges two steps (no repaint); nothing when either is out of range or they are equal.
    void SwapItem(int a, int b);
    /// The icons: key down, key up, mouse down, mouse up, in that order. Observed, not owned.
    void SetImageList(MImageList* images);
    /// The steps, owned by the list; valid until they are deleted.
    std::vector<const RecordItem*> GetRecordItems() const;
    int GetHoverItem() const { return m_hover; }
    /// The icon a step of `type` shows: one per kind of step; 1 for an unknown kind.
    static int IconForType(int type);

private:
    int DrawWidth() const { return m_rect.Width() - kScrollThickness; }
    int ItemAt(CPoint point) const;
    void TrackHover(CPoint point);
    void ItemsChanged();
    bool Select(int index);

    std::vector<std::unique_ptr<RecordItem>> m_items; // guarded by m_itemLock
    mutable std::recursive_mutex m_itemLock;
    int m_hover = -1;
    int m_selected = -1;
    int m_itemHeight = 60;
    MImageList* m_images = nullptr; // not owned
};

} // namespace tessel
