// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MControlFont.h"

#include <mutex>
#include <string>
#include <vector>

namespace tessel {

/// A strip of text tabs sharing the control's width equally. The strip image (SetImage) is the
/// separator drawn before every tab but the first. A release over a tab selects it and sends
/// NM_CLICKED with its index, also when it was selected already.
class TESSEL_EXPORT CTabCtrlEx : public MControlFont {
public:
    CTabCtrlEx(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"CTabCtrlEx"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    void SetControlRect(const CRect& rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    /// Adds the selected index as `selected` and the tab texts as `items`.
    void InspectControl(ControlProperties& properties) const override;

    /// Appends a tab; returns its index.
    int AddItem(const std::u16string& text, int id);
    /// Nothing for an index out of range.
    void SetItemText(int index, const std::u16string& text);
    void ClearList();
    /// Selects a tab (-1: none); an index out of range selects none. Repaints when it changed.
    void SetSelectItem(int index);
    int GetSelectItem() const { return m_selected; }
    /// The id of a tab; 0 for an index out of range.
    int GetItemID(int index) const;
    int GetItemCount() const;
    /// The tab's place relative to the control; empty for an index out of range.
    CRect GetItemRect(int index) const;
    int GetHoverItem() const { return m_hover; }

private:
    struct Item {
        std::u16string text;
        int id = 0;
        CRect rect; // relative to the control
    };
    /// Shares the width among the tabs; called with the lock held.
    void LayoutItems();
    int ItemAt(CPoint point) const;

    std::vector<Item> m_items; // guarded by m_lock
    mutable std::recursive_mutex m_lock;
    int m_hover = -1;
    int m_selected = -1;
};

} // namespace tessel
