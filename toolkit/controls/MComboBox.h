// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/ComboBoxList.h"
#include "toolkit/core/MControlFont.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tessel {

/// A skinned drop-down field: shows the selected item's text and, on a click (or Space, Enter or
/// Alt+Down while it has the focus), opens a pop-up list below itself, or above when there is no
/// room below. Picking an item selects it and sends NM_CLICKED (index, 0), also when it was
/// already selected; SetCurSel never notifies. Up and Down on the closed, focused field step the
/// selection (and notify as a pick does).
class TESSEL_EXPORT MComboBox : public MControlFont {
public:
    /// Rows shown at most; more scroll.
    static constexpr int kMaxRows = 5;

    MComboBox(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);
    ~MComboBox() override;

    const char16_t* GetClassNameW() const override { return u"MComboBox"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) override;
    void SetControlEnabled(BOOL on) override;
    void SetControlVisible(BOOL on) override;
    /// The pop-up's reports: a pick (NM_CLICKED, index, 19) and its end (22).
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void InspectControl(ControlProperties& properties) const override;

    /// Appends an item; returns the index of the last item.
    int AddItem(const std::u16string& text, long data = 0, const std::u16string& iconFile = u"",
                Argb color = 0);
    /// Inserts before `index` (-1 or an empty list appends); the index of the last item, or -1 for
    /// an index out of range.
    int InsertItem(int index, const std::u16string& text, long data = 0, const std::u16string& iconFile = u"",
                   Argb color = 0);
    BOOL SetItemData(int index, long data);
    /// 0 for an index out of range.
    long GetItemData(int index) const;
    BOOL SetItemText(int index, const std::u16string& text);
    /// Empty for an index out of range.
    std::u16string GetItemText(int index) const;
    /// Removes an item; the selection stays on the same item, or moves to the item now at its
    /// place (the last one when it was the last), or -1 when the list is empty.
    BOOL DeleteItem(int index);
    void DelAllItems();
    int GetItemCount() const;
    /// Selects without notifying; -1 clears. 0 for an index out of range.
    BOOL SetCurSel(int index);
    int GetCurSel() const { return m_selected; }
    /// The selected item's data; 0 without a selection.
    long GetCurData() const;
    /// The first item with the data; -1 when none.
    int FindData(long data) const;
    /// Selects the first item with the data; 0 (the selection kept) when none has it.
    BOOL SelectData(long data);

    // Appearance.
    /// The pop-up's background picture (images folder) drawn as a frame with the MID borders.
    void SetBackImage(const std::u16string& fileName);
    void SetBackImage(int resourceId, const std::u16string& resourceType = u"PNG");
    BOOL SetNDrapdownImage(const std::u16string& fileName) { return SetArrowImage(0, fileName); }
    BOOL SetHDrapdownImage(const std::u16string& fileName) { return SetArrowImage(1, fileName); }
    BOOL SetPDrapdownImage(const std::u16string& fileName) { return SetArrowImage(2, fileName); }
    BOOL SetDDrapdownImage(const std::u16string& fileName) { return SetArrowImage(3, fileName); }
    void SetShowModeMID(int left, int top, int right, int bottom);
    void SetScrollResID(int vertical, int horizontal);
    /// The text's place, relative to the control (left, top, right and bottom insets).
    void SetTextRect(const CRect& insets);
    CRect GetTextRect() const;

    BOOL IsOpen() const { return m_open; }
    int GetState() const { return m_state; }
    /// Opens the pop-up list (nothing when disabled or already open).
    void OpenPopup();
    /// Closes the pop-up list without a change.
    void ClosePopup();
    /// The open pop-up; null when closed. Owned by the combo box.
    CComboBoxWnd* GetPopup() const { return m_open ? m_popup.get() : nullptr; }
    /// Where the pop-up goes for the current items, in screen coordinates.
    CRect PopupRect() const;

protected:
    /// A new pop-up window of the combo's kind.
    virtual std::unique_ptr<CComboBoxWnd> MakePopup() const;
    /// Draws the field's content (the selected text) into `box` of the cache.
    virtual void DrawFieldContent(Graphics& g, const IntRect& box, int state);

private:
    BOOL SetArrowImage(int state, const std::u16string& fileName);
    void Pick(int index);
    void SetState(int state);

    std::vector<ComboItem> m_items;
    mutable std::recursive_mutex m_itemLock;
    int m_selected = -1;
    int m_state = 0;
    BOOL m_open = 0;
    BOOL m_pressed = 0;
    std::unique_ptr<CComboBoxWnd> m_popup;
    StateImage m_arrows[4];
    CRect m_textInsets{25, 3, 36, 3};
    int m_mid[4] = {4, 4, 35, 4};
    std::u16string m_backImage = u"img_combobox_bkg.png";
    int m_backResource = 0;
    std::u16string m_backResourceType = u"PNG";
    int m_scrollV = 0;
    int m_scrollH = 0;
};

/// A colour field: each item is a colour with a name; the field and the list show a swatch before
/// the name. A pick sends NM_CLICKED (index, 0) and then NM_COLORPICKED (index, colour).
class TESSEL_EXPORT CColorCombo : public MComboBox {
public:
    using MComboBox::MComboBox;
    const char16_t* GetClassNameW() const override { return u"CColorCombo"; }
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;

    /// Appends a colour (ARGB; an alpha of 0 is made opaque); returns the index of the last item.
    int AddColor(Argb color, const std::u16string& name);
    /// The selected colour; 0 without a selection.
    Argb GetColor() const;
    /// Selects the first item of the colour; 0 (the selection kept) when none has it.
    BOOL SetColor(Argb color);

protected:
    void DrawFieldContent(Graphics& g, const IntRect& box, int state) override;
};

/// The second combo box kind: the same field and behaviour with its own pop-up classes.
class TESSEL_EXPORT MComboBox2 : public MComboBox {
public:
    using MComboBox::MComboBox;
    const char16_t* GetClassNameW() const override { return u"MComboBox2"; }

protected:
    std::unique_ptr<CComboBoxWnd> MakePopup() const override;
};

} // namespace tessel
