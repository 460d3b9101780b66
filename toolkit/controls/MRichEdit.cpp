// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MRichEdit.h"

#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MenuWnd.h"
#include "toolkit/controls/SkinFrame.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/Messages.h"
#include "toolkit/platform/Window.h"

#include <algorithm>

namespace tessel {

namespace {

[[maybe_unused]] const bool kRegistered =
    ControlFactory::Register(u"MRichEdit", [](MObject* parent, UINT id, const CRect& rect,
                                              const char16_t* title, BOOL visible, BOOL enabled) {
        return std::make_unique<MRichEdit>(parent, id, rect, title, visible, enabled);
    });
[[maybe_unused]] const bool kRegisteredEx =
    ControlFactory::Register(u"MEditEx", [](MObject* parent, UINT id, const CRect& rect,
                                            const char16_t* title, BOOL visible, BOOL enabled) {
        return std::make_unique<MEditEx>(parent, id, rect, title, visible, enabled);
    });

constexpr Argb kRichText = 0xFF141414;
constexpr Argb kSkinText = 0xFFE6E6E6;
constexpr Argb kSkinFill = 0xFF1B1E21;
constexpr Argb kSkinBorder = 0xFF4A5056;
constexpr Argb kSkinFocus = 0xFF38E3ED;

// Indexed by command - 1, so the order must match the Command enumeration.
constexpr const char16_t* kMenuTexts[] = {u"Undo(&U)",  u"Redo(&R)",  u"Cut(&X)",      u"Copy(&C)",
                                          u"Paste(&V)", u"Clear(&L)", u"SelectAll(&A)"};

} // namespace

MRichEdit::MRichEdit(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                     BOOL enabled)
    : MPanel(parent, id, rect, visible) {
    m_enabled = enabled;
    m_tabStop = 1;
    m_textColors[0] = kRichText;
    // The field starts with the control's full rectangle and a limit of 256. PlaceField then
    // shrinks it to the padded area.
    auto field = std::make_unique<MEdit>(this, kFieldId, rect, title, visible, enabled);
    field->SetFrameless(1);
    field->EnableMultLine(1);
    field->SetLimitText(256);
    field->SetTextColor(kRichText);
    field->SetEditBKColor(ColorRefOf(m_backColor));
    // AddControl takes ownership of the field; m_field is a plain pointer into the child list.
    m_field = static_cast<MEdit*>(AddControl(std::move(field)));
    PlaceField();
}

void MRichEdit::InitControl(PaintManager* manager) {
    MPanel::InitControl(manager);
}

void MRichEdit::PlaceField() {
    if (!m_field) {
        return;
    }
    // Inner area is the rectangle minus the padding, for example (0, 0, 200, 40) with padding 5 on
    // each side gives (5, 5, 195, 35).
    const CRect inner{m_rect.left + m_padding[0], m_rect.top + m_padding[1], m_rect.right - m_padding[2],
                      m_rect.bottom - m_padding[3]};
    m_field->SetRect(inner);
    m_field->EnableMultLine(MultiLine());
    // The text uses the whole inner area; a single line is centred in it.
    if (MultiLine()) {
        m_field->SetTextRect(inner);
    } else {
        // For a single line the text band is the font width plus 8, capped at the inner height,
        // and centred. For example, inner height 30 and font width 14 give a band of 22 starting 4
        // below the inner top.
        const int band = std::min(inner.Height(), m_field->GetFontWidth() + 8);
        const int top = inner.top + (inner.Height() - band) / 2;
        m_field->SetTextRect({inner.left, top, inner.right, top + band});
    }
}

void MRichEdit::SetControlRect(const CRect& rect) {
    // The base call stores the new rectangle first; PlaceField reads m_rect, so the order matters.
    MPanel::SetControlRect(rect);
    PlaceField();
}

void MRichEdit::SetControlEnabled(BOOL on) {
    MPanel::SetControlEnabled(on);
    UpdateControl(1);
}

void MRichEdit::SetControlFocus(BOOL on) {
    MPanel::SetControlFocus(on);
    // The field is not null-checked here, unlike in SetControlTitle.
    m_field->SetControlFocus(on);
}

void MRichEdit::SetPadding(int left, int top, int right, int bottom) {
    // Negative padding is clamped to 0.
    m_padding[0] = std::max(0, left);
    m_padding[1] = std::max(0, top);
    m_padding[2] = std::max(0, right);
    m_padding[3] = std::max(0, bottom);
    PlaceField();
    UpdateControl(1);
}

void MRichEdit::SetControlTitle(const std::u16string& text) {
    if (m_field) {
        m_field->SetTitle(text);
    }
}

std::u16string MRichEdit::GetControlTitle() const {
    return m_field ? m_field->GetEditText() : std::u16string();
}

void MRichEdit::SetText(const std::u16string& text) {
    m_field->SetTitle(text);
}

std::u16string MRichEdit::GetText() const {
    return m_field->GetEditText();
}

void MRichEdit::SetLimitText(int limit) {
    m_field->SetLimitText(limit);
}

int MRichEdit::GetLimitText() const {
    return m_field->GetLimitText();
}

void MRichEdit::SetReadOnly(BOOL on) {
    m_field->SetReadOnly(on);
}

BOOL MRichEdit::IsReadOnly() const {
    return m_field->IsReadOnly();
}

void MRichEdit::SetPasswordChar(char16_t c) {
    // A character of 0 turns password mode off and leaves the stored character as it was.
    m_field->EnablePassWord(c != 0);
    if (c) {
        m_field->SetPassWordChar(c);
    }
}

void MRichEdit::SetTextColor(Argb color) {
    MPanel::SetTextColor(color);
    m_field->SetTextColor(color);
    m_field->UpdateControl(1);
}

void MRichEdit::SetBackColor(Argb color) {
    m_backColor = color;
    m_field->SetEditBKColor(ColorRefOf(color));
    UpdateControl(1);
}

int MRichEdit::GetLineCount() const {
    const std::u16string text = GetText();
    // One more than the number of line feeds, so empty text counts as one line.
    return 1 + int(std::count(text.begin(), text.end(), u'\n'));
}

BOOL MRichEdit::SetSel(int start, int end) {
    // Without an open editor window the selection is not touched and the result is 0. SelectAll
    // passes an end of -1, which the edit message reads as the end of the text.
    const HWND hwnd = m_field->GetEditHwnd();
    if (!hwnd) {
        return 0;
    }
    ::tessel::SendMessageW(hwnd, EM_SETSEL, WPARAM(intptr_t(start)), LPARAM(end));
    return 1;
}

BOOL MRichEdit::GetSel(int& start, int& end) const {
    const HWND hwnd = m_field->GetEditHwnd();
    if (!hwnd) {
        // With no editor open, both ends are reported as 0.
        start = end = 0;
        return 0;
    }
    DWORD from = 0, to = 0;
    ::tessel::SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    start = int(from);
    end = int(to);
    return 1;
}

BOOL MRichEdit::ReplaceSel(const std::u16string& text) {
    if (const HWND hwnd = m_field->GetEditHwnd()) {
        ::tessel::SendMessageW(hwnd, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text.c_str()));
        return 1;
    }
    // Closed: the whole text counts as selected.
    m_field->SetTitle(text);
    return 1;
}

BOOL MRichEdit::Undo() {
    const HWND hwnd = m_field->GetEditHwnd();
    // 0 when no editor is open; otherwise whether the undo message succeeded.
    return hwnd ? BOOL(::tessel::SendMessageW(hwnd, EM_UNDO, 0, 0) != 0) : 0;
}

BOOL MRichEdit::CanUndo() const {
    const HWND hwnd = m_field->GetEditHwnd();
    return hwnd ? BOOL(::tessel::SendMessageW(hwnd, EM_CANUNDO, 0, 0) != 0) : 0;
}

BOOL MRichEdit::Copy() {
    if (const HWND hwnd = m_field->GetEditHwnd()) {
        ::tessel::SendMessageW(hwnd, WM_COPY, 0, 0);
        return 1;
    }
    // With no editor open, the whole text goes to the clipboard, and the result is that of
    // SetClipboardText.
    return SetClipboardText(m_field->GetTitle());
}

BOOL MRichEdit::Cut() {
    if (IsReadOnly()) {
        return 0;
    }
    if (const HWND hwnd = m_field->GetEditHwnd()) {
        ::tessel::SendMessageW(hwnd, WM_CUT, 0, 0);
        return 1;
    }
    // The text is cleared only after the copy succeeded, so a failed copy loses nothing.
    if (!Copy()) {
        return 0;
    }
    m_field->SetTitle(u"");
    return 1;
}

BOOL MRichEdit::Paste() {
    if (IsReadOnly()) {
        return 0;
    }
    if (const HWND hwnd = m_field->GetEditHwnd()) {
        ::tessel::SendMessageW(hwnd, WM_PASTE, 0, 0);
        return 1;
    }
    // With no editor open, the clipboard text is appended at the end and cut to the limit. For
    // example, limit 10 with "abcdef" + "12345" gives "abcdef1234"; a negative limit gives empty
    // text.
    const std::u16string text = m_field->GetTitle() + GetClipboardText();
    m_field->SetTitle(text.substr(0, size_t(std::max(0, m_field->GetLimitText()))));
    return 1;
}

BOOL MRichEdit::Clear() {
    if (IsReadOnly()) {
        return 0;
    }
    if (const HWND hwnd = m_field->GetEditHwnd()) {
        ::tessel::SendMessageW(hwnd, WM_CLEAR, 0, 0);
        return 1;
    }
    m_field->SetTitle(u"");
    return 1;
}

BOOL MRichEdit::DoCommand(UINT command) {
    switch (command) {
    case CmdUndo:
        return Undo();
    case CmdRedo:
        return Redo();
    case CmdCut:
        return Cut();
    case CmdCopy:
        return Copy();
    case CmdPaste:
        return Paste();
    case CmdClear:
        return Clear();
    case CmdSelectAll:
        return SelectAll();
    default:
        return 0;
    }
}

BOOL MRichEdit::OnControlRButtonUp(UINT, CPoint point) {
    // Only an enabled, attached control takes a right click, and only inside its rectangle.
    if (!m_enabled || !m_rect.Contains(point) || !m_manager) {
        return 0;
    }
    const HWND window = m_manager->GetPaintWnd();
    POINT screen = point;
    ClientToScreen(window, &screen);
    MenuWnd menu(this);
    if (!menu.Create(window, screen, 0, 150)) {
        // A menu that cannot be created still counts the click as handled.
        return 1;
    }
    for (UINT command = CmdUndo; command <= CmdSelectAll; ++command) {
        menu.AddMenu(kMenuTexts[command - 1], command);
    }
    // Redo always returns 0, so its item is shown greyed out.
    menu.SetItemEnable(CmdRedo, 0);
    menu.ShowModal(SW_SHOW);
    // An id of 0 means no item was chosen.
    if (menu.GetChosenId()) {
        DoCommand(menu.GetChosenId());
    }
    return 1;
}

LRESULT MRichEdit::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    if (id == kFieldId) {
        if (code == NM_EDITBEGIN || code == NM_EDITEND) {
            // Subclass frames change with IsEditing, so these two reports need a repaint.
            UpdateControl(1); // the frame shows the typing state
        }
        // The field's reports go out under the control's own id.
        return SendMessageW(code, wParam, lParam);
    }
    return MPanel::OnMessage(id, code, wParam, lParam);
}

void MRichEdit::InspectControl(ControlProperties& properties) const {
    MPanel::InspectControl(properties);
    properties.SetText("text", GetText());
    properties.SetBool("editing", m_field->IsEditing());
}

void MRichEdit::DrawFrame(Graphics& g, const IntRect& r) {
    // A disabled control gets a fixed light grey instead of the back colour.
    g.FillRect(r, m_enabled ? m_backColor : 0xFFF0F0F0);
}

BOOL MRichEdit::DrawControl(Graphics& g, const CRect&) {
    DrawFrame(g, {m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height()});
    return 1;
}

MEditEx::MEditEx(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                 BOOL enabled)
    : MRichEdit(parent, id, rect, title, visible, enabled) {
    SetTextColor(kSkinText);
    m_backColor = kSkinFill;
    m_field->SetEditBKColor(ColorRefOf(kSkinFill));
}

void MEditEx::DrawFrame(Graphics& g, const IntRect& r) {
    // The skin state is 3 when disabled, 2 while typing and 0 otherwise. The border takes the
    // focus colour only while typing.
    const int state = !m_enabled ? 3 : m_field->IsEditing() ? 2 : 0;
    DrawSkinFrame(g, *this, state, r, 12, kSkinFill, state == 2 ? kSkinFocus : kSkinBorder);
}

CLogonEdit::CLogonEdit(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                       BOOL enabled)
    : MRichEdit(parent, id, rect, title, visible, enabled) {
    SetTextColor(kSkinText);
    m_backColor = 0;
    m_field->SetEditBKColor(ColorRefOf(kSkinFill));
    // MultiLine is virtual, so the call from the base constructor still used the base answer of
    // multi-line. This call applies the centred single-line band.
    PlaceField();
}

void CLogonEdit::DrawFrame(Graphics& g, const IntRect& r) {
    const bool typing = m_field->IsEditing();
    g.FillRect({r.x, r.Bottom() - (typing ? 2 : 1), r.width, typing ? 2 : 1}, !m_enabled ? 0xFF606060
                                                                              : typing   ? kSkinFocus
                                                                                         : kSkinBorder);
}

} // namespace tessel
