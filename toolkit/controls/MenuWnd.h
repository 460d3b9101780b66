// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MDropWnd.h"
#include "toolkit/core/MControlFont.h"

#include <string>
#include <vector>

namespace tessel {

/// One entry of a MenuWnd: a plain item, a check item or a separator. A release on an enabled
/// plain item sends its parent NM_CLICKED (0, 0). A check item toggles its check; in a group of
/// its own naming (not the default "Menu Group") it acts as a radio button: a click checks it and
/// clears the group's others. Check items send nothing.
class TESSEL_EXPORT MenuItem : public MControlFont {
public:
    static constexpr const char16_t* kDefaultGroup = u"Menu Group";
    static constexpr int kIconColumn = 30;

    MenuItem(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible);

    const char16_t* GetClassNameW() const override { return u"MenuItem"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    void InspectControl(ControlProperties& properties) const override;

    /// Makes the item a check item (or a plain one).
    void SetCheckItem(BOOL on) { m_checkItem = on; }
    BOOL IsCheckItem() const { return m_checkItem; }
    void SetCheck(BOOL on);
    BOOL GetCheck() const { return m_checked; }
    void SetGroupName(const std::u16string& group) { m_group = group; }
    const std::u16string& GetGroupName() const { return m_group; }
    void SetValue(int value) { m_value = value; }
    int GetValue() const { return m_value; }
    void SetSeparator(BOOL on) { m_separator = on; }
    BOOL IsSeparator() const { return m_separator; }
    /// A sub-menu is kept, never opened by the toolkit.
    void SetPopupMenu(class MenuWnd* menu) { m_popupMenu = menu; }
    class MenuWnd* GetPopupMenu() const { return m_popupMenu; }
    void ShowPopupMenu() {}
    void SetIconColumn(int width) { m_iconColumn = width; }
    int GetIconColumn() const { return m_iconColumn; }
    void SetHighlightColor(Argb color) { m_highlight = color; }
    /// Marks the item as the one the keys or the mouse point at.
    void SetHot(BOOL on);
    BOOL IsHot() const { return m_state != 0; }
    /// The item is chosen: a check item changes its check, a plain one notifies its parent.
    void Choose();

private:
    int m_state = 0;
    BOOL m_checkItem = 0;
    BOOL m_checked = 0;
    std::u16string m_group = kDefaultGroup;
    int m_value = 0;
    BOOL m_separator = 0;
    class MenuWnd* m_popupMenu = nullptr;
    int m_iconColumn = kIconColumn;
    Argb m_highlight = 0xFE479CEB;
    BOOL m_pressed = 0;
};

/// A pop-up menu run with ShowModal: items stacked from the top, as wide as the widest text
/// needs. Choosing a plain item posts the notification message to the parent window with wParam 0
/// and lParam the item's id, and closes the menu; a press outside it, Escape or losing activation
/// closes it without a message. Up and Down move over the enabled items, Enter chooses. The menu
/// keeps inside the work area. The object belongs to its caller; its window going never deletes
/// it.
class TESSEL_EXPORT MenuWnd : public MDropWnd {
public:
    explicit MenuWnd(MObject* owner = nullptr);

    const char16_t* GetClassNameW() const override { return u"MenuWnd"; }
    const char16_t* GetWindowClassName() const override { return u"MenuWnd"; }
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    BOOL OnPopupKey(UINT vk, UINT modifiers) override;

    /// Makes the window "Menu Window" at `topLeft` (screen), `width` wide, with the background
    /// picture from the images folder drawn in `mode` with `border`; false when it fails.
    BOOL Create(HWND parent, POINT topLeft, UINT notifyMessage, const std::u16string& backgroundImage,
                int border, int width, enumBackMode mode);
    /// The same with a picture of the program's resources.
    BOOL Create(HWND parent, POINT topLeft, UINT notifyMessage, int resourceId,
                const std::u16string& resourceType, int border, int width, enumBackMode mode);
    /// The same without a picture: the plain background colours.
    BOOL Create(HWND parent, POINT topLeft, UINT notifyMessage, int width = 113);

    /// Adds an item (with an optional 4-frame icon strip) and lays the menu out again; widens the
    /// menu when the text does not fit. Returns -1.
    int AddMenu(const std::u16string& text, UINT id, const std::u16string& iconFile = u"", BOOL checkItem = 0,
                int value = 0, const std::u16string& group = MenuItem::kDefaultGroup);
    /// Adds a separator line.
    int AddSeparator(UINT id, const std::u16string& group = MenuItem::kDefaultGroup);
    BOOL SetItemTitle(UINT id, const std::u16string& text);
    BOOL SetItemVisible(UINT id, BOOL on);
    BOOL SetItemEnable(UINT id, BOOL on);
    /// Checks or clears the check items with the value; false when none has it.
    BOOL SetItemCheck(int value, BOOL on);
    /// Places the items and sizes the window to them, inside the work area.
    void SetMenuPoint();
    MenuItem* GetItem(UINT id) const;
    std::vector<MenuItem*> GetItems() const;

    void SetMenuFont(const std::u16string& face, int size, int style);
    void SetItemHeight(int height) { m_itemHeight = height; }
    int GetItemHeight() const { return m_itemHeight; }
    void SetLeftMargin(int margin) { m_leftMargin = margin; }
    void SetTopBottomMargin(int top, int bottom) {
        m_topMargin = top;
        m_bottomMargin = bottom;
    }
    int GetMenuWidth() const { return m_width; }
    void SetHighlightColor(Argb color) { m_highlight = color; }
    UINT GetNotifyMessage() const { return m_notifyMessage; }
    /// The id of the item chosen last; 0 while none was (a menu closed without a choice).
    UINT GetChosenId() const { return m_chosen; }

private:
    BOOL CreateWindowAt(HWND parent, POINT topLeft, UINT notifyMessage, int width);
    void Widen(const std::u16string& text);
    void Hot(int direction);

    HWND m_notifyWindow = nullptr;
    UINT m_notifyMessage = 0;
    POINT m_topLeft{0, 0};
    std::u16string m_face = u"HarmonyOS Sans SC";
    int m_fontSize = 16;
    int m_fontStyle = 0;
    int m_leftMargin = 0;
    int m_itemHeight = 36;
    int m_width = 113;
    int m_topMargin = 0;
    int m_bottomMargin = 0;
    Argb m_highlight = 0xFF13646B;
    UINT m_chosen = 0;
};

} // namespace tessel
