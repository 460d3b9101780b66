// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MControlFont.h"
#include "toolkit/core/MWindow.h"
#include "toolkit/platform/EditWindow.h"

#include <memory>
#include <optional>
#include <string>

namespace tessel {

class MEdit;

/// A key pressed in an edit whose character messages are off (a key-capture box): wParam the
/// virtual key, lParam the modifier code (0, 16 Shift, 17 Ctrl, 18 Alt, or a sum).
inline constexpr UINT NM_EDITKEY = 32;

/// The native editor of an MEdit: an edit window (class "MEditWindow", a superclass of "Edit")
/// placed over the control's text rectangle while the user types. Owned by its MEdit; the window
/// is hidden between openings and destroyed with the control.
class TESSEL_EXPORT CEditWnd : public MWindow {
public:
    explicit CEditWnd(MEdit* owner) : m_owner(owner) {}

    const char16_t* GetWindowClassName() const override { return u"MEditWindow"; }
    const char16_t* GetSuperClassName() const override { return kEditClassName; }
    /// Focus loss, swallowed characters, reflected change notifications and colour requests; the
    /// rest goes to the edit window.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// The window went: the control repaints and forgets that its editor is open.
    void OnDestroyMessage(HWND hwnd) override;

    void SetShown(BOOL on) { m_shown = on; }
    BOOL IsShown() const { return m_shown; }

private:
    MEdit* m_owner;
    BOOL m_shown = 0;
};

/// A skinned entry field that draws itself and opens a native edit window over its text
/// rectangle while the user types: number-only, password, key capture (character messages off),
/// a grey placeholder tip, an icon strip at the right, a length limit and colours. Notifies
/// NM_PRESSED, NM_CLICKED, NM_EDITBEGIN, NM_TEXTCHANGED (each change of the text), NM_EDITEND (once
/// per opening), NM_SELECTED / NM_ICONCLICKED on the icon, and NM_EDITKEY in a key-capture box.
class TESSEL_EXPORT MEdit : public MControlFont {
public:
    /// The default colours: light text on the dark edit background, readable on the dark skin.
    static constexpr Argb kDefaultTextColor = 0xFFE6E6E6;
    static constexpr COLORREF kDefaultEditBack = 0x222527;
    static constexpr COLORREF kTipColor = 0x808080;
    /// The bullet drawn for each character of a password.
    static constexpr char16_t kPasswordChar = u'\u25CF';

    MEdit(MObject* parent, UINT id, const CRect& rect, const char16_t* text, BOOL visible, BOOL enabled);
    ~MEdit() override;

    const char16_t* GetClassNameW() const override { return u"MEdit"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    void SetControlRect(const CRect& rect) override;
    void SetControlVisible(BOOL on) override;
    void SetControlWndVisible(BOOL on) override;
    void SetControlEnabled(BOOL on) override;
    void SetControlFocus(BOOL on) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) override;
    /// A press anywhere else in the window closes an open editor (committing its text) before the
    /// press reaches what it lands on; the message is never taken.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Stores a changed text, puts it into an open editor and repaints.
    void SetControlTitle(const std::u16string& text) override;
    /// The live text of an open editor, else the stored text; the edit stays open.
    std::u16string GetControlTitle() const override;
    void InspectControl(ControlProperties& properties) const override;

    /// Stores the text without repainting; an open editor keeps its content.
    void SetEditText(const std::u16string& text) { m_title = text; }
    /// The open editor's content, else the stored text.
    std::u16string GetEditText() const;
    /// The text as stored (what the last change of the editor committed).
    const std::u16string& GetTitleEx() const { return m_title; }
    /// Uses `rect` (window coordinates) as the text rectangle instead of the computed one.
    void SetTextRect(const CRect& rect);
    /// The text rectangle in window coordinates.
    CRect GetTextRect() const;
    /// The icon's rectangle in window coordinates; empty without an icon.
    CRect GetIconRect() const;
    /// The native edit window while the editor is open and visible, else null.
    HWND GetEditHwnd() const;
    /// Whether the editor is open and holds the keyboard focus.
    BOOL IsEditFocused() const;
    BOOL IsEditing() const { return m_shown; }
    /// Loads an icon strip of `count` frames (normal, hover, pressed, ...); 0 when it cannot be
    /// loaded (the edit works without an icon).
    int SetIconImage(const std::u16string& fileName, int count = 4);
    void SetTipInfo(const std::u16string& tip);
    const std::u16string& GetTipInfo() const { return m_tip; }
    /// Back to the default edit font (the control's face, size and style).
    void SetEditFont();
    void SetEditFont(const std::u16string& face, int size, BOOL bold, BOOL underline, BOOL italic);
    /// The font of the native edit and of the drawn text.
    EditFont GetDefaultFont() const;
    void SetEditWindow(CEditWnd* window);

    void EnablePassWord(BOOL on);
    BOOL IsPassWordMode() const { return m_password; }
    void SetPassWordChar(char16_t c);
    char16_t GetPassWordChar() const { return m_passwordChar; }
    void EnableMultLine(BOOL on);
    BOOL IsMultLineMode() const { return m_multiLine; }
    void SetReadOnly(BOOL on);
    BOOL IsReadOnly() const { return m_readOnly; }
    /// Digits only; applies to an editor already made too.
    void SetNumberOnly(BOOL on);
    BOOL IsNumberOnly() const { return m_numberOnly; }
    /// With 0, typed characters never reach the editor (a key-capture box).
    void EnableCharMessage(BOOL on) { m_charMessage = on; }
    BOOL GetCharMessage() const { return m_charMessage; }
    void SetLimitText(int limit);
    int GetLimitText() const { return m_limit; }
    /// Background of the native edit (COLORREF); (COLORREF)-1 leaves the edit's own colours.
    void SetEditBKColor(COLORREF color);
    COLORREF GetEditBKColor() const { return m_editBack; }
    /// The text colour as COLORREF.
    COLORREF GetEditTextColor() const;
    int GetState() const { return m_state; }
    /// Draws no frame of its own (a field inside another control's frame).
    void SetFrameless(BOOL on) {
        m_frameless = on;
        UpdateControl(1);
    }

    /// Opens the editor (nothing for a read-only or disabled edit).
    void ShowEdit();
    /// Closes the editor, committing its text; NM_EDITEND once per opening.
    void HideEdit();

    // Called by the native editor.
    /// The editor's content changed: stores a different text, notifies and repaints.
    void OnEditChanged();
    /// The editor lost the keyboard focus.
    void OnEditFocusLost();
    /// The native window is gone.
    void OnEditDestroyed();
    /// A key in the open editor: Enter ends a one-line edit, Tab and Shift+Tab move the focus on.
    /// Returns 1 when taken.
    BOOL OnEditorKey(UINT vk);

private:
    CRect CalcTextRect() const;
    void SendEditEnd();
    void SetState(int state);
    void ApplyStyle();
    CRect EditorRect() const;

    std::u16string m_tip;
    int m_state = 0;
    int m_iconState = 0;
    BOOL m_password = 0;
    char16_t m_passwordChar = kPasswordChar;
    BOOL m_multiLine = 0;
    BOOL m_readOnly = 0;
    BOOL m_numberOnly = 0;
    BOOL m_charMessage = 1;
    int m_limit = 120;
    COLORREF m_editBack = kDefaultEditBack;
    std::optional<CRect> m_textRect;
    std::optional<EditFont> m_editFont;
    std::unique_ptr<CEditWnd> m_edit;
    BOOL m_shown = 0;
    /// NM_EDITEND went out for the current opening.
    BOOL m_endSent = 1;
    BOOL m_frameless = 0;
    /// The left button went down on the text part.
    BOOL m_pressed = 0;
};

} // namespace tessel
