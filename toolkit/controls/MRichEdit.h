// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MPanel.h"

#include <string>

namespace tessel {

class MEdit;

/// A multi-line plain-text editor: an MEdit field filling the control inside a padding of 5 on
/// each side, with the editor open while the user types. Rich-text operations (RTF, streams,
/// character and paragraph formats, zoom) are not supported here and answer false. A right click
/// offers "Undo(&U)", "Redo(&R)", "Cut(&X)", "Copy(&C)", "Paste(&V)", "Clear(&L)", "SelectAll(&A)".
/// Notifies NM_TEXTCHANGED, NM_EDITBEGIN and NM_EDITEND of its field under its own id.
class TESSEL_EXPORT MRichEdit : public MPanel {
public:
    /// The field's id among the control's children.
    static constexpr UINT kFieldId = 3;
    /// Context menu commands, in menu order.
    enum Command : UINT { CmdUndo = 1, CmdRedo, CmdCut, CmdCopy, CmdPaste, CmdClear, CmdSelectAll };

    MRichEdit(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"MRichEdit"; }
    /// Attaches the field once the control has a window.
    void InitControl(PaintManager* manager) override;
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    void SetControlRect(const CRect& rect) override;
    void SetControlEnabled(BOOL on) override;
    /// The focus opens and closes the field.
    void SetControlFocus(BOOL on) override;
    BOOL OnControlRButtonUp(UINT flags, CPoint point) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void InspectControl(ControlProperties& properties) const override;
    /// The title is the text.
    void SetControlTitle(const std::u16string& text) override;
    std::u16string GetControlTitle() const override;

    // Text.
    void SetText(const std::u16string& text);
    std::u16string GetText() const;
    void SetLimitText(int limit);
    int GetLimitText() const;
    void SetReadOnly(BOOL on);
    BOOL IsReadOnly() const;
    void SetPasswordChar(char16_t c);
    void SetTextColor(Argb color) override;
    void SetBackColor(Argb color);
    /// Space between the control's edge and its text.
    void SetPadding(int left, int top, int right, int bottom);
    int GetLineCount() const;
    /// The field; owned by the control.
    MEdit* GetField() const { return m_field; }

    // Selection and clipboard; these work on the open editor, or on the whole text when closed.
    BOOL SetSel(int start, int end);
    BOOL GetSel(int& start, int& end) const;
    BOOL ReplaceSel(const std::u16string& text);
    BOOL SelectAll() { return SetSel(0, -1); }
    BOOL Undo();
    /// The platform editor keeps one step, which Undo swaps; a separate redo is not kept.
    BOOL Redo() { return 0; }
    BOOL CanUndo() const;
    BOOL Cut();
    BOOL Copy();
    BOOL Paste();
    BOOL Clear();
    /// Carries out a context menu command.
    BOOL DoCommand(UINT command);

    // Rich-text operations: not supported by the plain-text editor.
    BOOL LoadRTF(const std::u16string&) { return 0; }
    BOOL SaveRTF(const std::u16string&) { return 0; }
    BOOL StreamIn(const std::string&) { return 0; }
    BOOL StreamOut(std::string&) const { return 0; }
    BOOL SetCharFormat(int, int) { return 0; }
    BOOL SetParaFormat(int, int) { return 0; }
    BOOL SetZoom(int, int) { return 0; }
    BOOL SetWordWrap(BOOL) { return 0; }
    BOOL SetRichText(BOOL on) { return on ? 0 : 1; }

protected:
    /// Draws the control's frame beneath the field; a plain fill of the back colour here.
    virtual void DrawFrame(Graphics& g, const IntRect& r);
    /// Whether the field takes several lines.
    virtual BOOL MultiLine() const { return 1; }
    void PlaceField();

    MEdit* m_field = nullptr;
    Argb m_backColor = 0xFFFFFFFF;
    int m_padding[4] = {5, 5, 5, 5};
    std::u16string m_pendingText;
};

/// An MRichEdit with a skinned frame (the control's state pictures, or a plain rounded field).
class TESSEL_EXPORT MEditEx : public MRichEdit {
public:
    MEditEx(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible, BOOL enabled);
    const char16_t* GetClassNameW() const override { return u"MEditEx"; }

protected:
    void DrawFrame(Graphics& g, const IntRect& r) override;
};

/// A one-line log-on field: an MRichEdit drawn as a line under its text, bright while typing.
class TESSEL_EXPORT CLogonEdit : public MRichEdit {
public:
    CLogonEdit(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
               BOOL enabled);
    const char16_t* GetClassNameW() const override { return u"CLogonEdit"; }

protected:
    void DrawFrame(Graphics& g, const IntRect& r) override;
    BOOL MultiLine() const override { return 0; }
};

} // namespace tessel
