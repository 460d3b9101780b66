// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MControlFont.h"

#include <string>
#include <vector>

namespace tessel {

/// One tab of an MTabCtrl: the page it shows is a control of the window, observed, not owned.
struct TabItemInfo {
    int id = 0;
    std::u16string text;
    std::u16string tooltip;
    MControl* page = nullptr;
    bool visible = true;
    CRect rect; // window coordinates, laid out when tabs or the rectangle change
};

/// Tabs with pages, along the top (horizontal) or down the left side (vertical). Pressing a tab
/// selects it, shows its page and hides the other pages, and sends NM_SELECTED (index, 0). Hidden
/// tabs take no room; a tab's tooltip shows while the mouse rests on it.
class TESSEL_EXPORT MTabCtrl : public MControlFont {
public:
    /// The height of a horizontal tab row, and of each tab in a vertical column.
    static constexpr int kTabHeight = 30;
    /// The width of the vertical column.
    static constexpr int kColumnWidth = 100;

    MTabCtrl(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"MTabCtrl"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    void SetControlRect(const CRect& rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    void InspectControl(ControlProperties& properties) const override;

    /// Appends a tab; returns its index. The page is shown only while its tab is selected.
    int AddItem(int id, const std::u16string& text, const std::u16string& tooltip = u"",
                MControl* page = nullptr);
    /// Shows or hides a tab (a hidden selected tab stays selected).
    void SetItemVisible(int index, bool visible);
    /// Selects a tab (-1: none) and shows its page; nothing for an index out of range.
    void SetSelectItem(int index);
    int GetSelectItem() const { return m_selected; }
    int GetItemCount() const { return int(m_items.size()); }
    /// The tab at `index`; null when out of range.
    const TabItemInfo* GetItem(int index) const;
    void SetVertical(bool vertical);
    /// The visible tab under a point; -1 when none is.
    int ItemAt(CPoint point) const;

private:
    void LayoutItems();
    void ShowPages();

    std::vector<TabItemInfo> m_items;
    int m_selected = -1;
    int m_hover = -1;
    bool m_vertical = false;
};

} // namespace tessel
