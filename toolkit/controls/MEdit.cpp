// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MEdit.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/controls/SkinFrame.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/Messages.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"

namespace tessel {

namespace {

// Registers the "MEdit" creator during static initialisation, so the factory can build this
// control from its class name.
[[maybe_unused]] const bool kRegistered =
    ControlFactory::Register(u"MEdit", [](MObject* parent, UINT id, const CRect& rect, const char16_t* title,
                                          BOOL visible, BOOL enabled) {
        return std::make_unique<MEdit>(parent, id, rect, title, visible, enabled);
    });

// The corner radius and colours of the skin frame; the focus border is used only in state 2
// (editing).
constexpr int kCorner = 12;
constexpr Argb kFieldFill = 0xFF1B1E21;
constexpr Argb kFieldBorder = 0xFF4A5056;
constexpr Argb kFieldFocusBorder = 0xFF38E3ED;

// Sums the held modifiers into the code sent with NM_EDITKEY: Alt 18, Shift 16, Ctrl 17.
// Ctrl+Shift thus gives 33, and Alt+Shift gives 34.
UINT ModifierCode() {
    const bool alt = GetKeyState(VK_MENU) & 0x8000;
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    return (alt ? 18u : 0u) + (shift ? 16u : 0u) + (ctrl ? 17u : 0u);
}

} // namespace

// The native editor.

LRESULT CEditWnd::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Subclass handler for the native editor. Cases that return here never reach the previous
    // window procedure.
    switch (message) {
    // The previous procedure finishes its own focus handling first; only then does the owner
    // commit the text and end the edit.
    case WM_KILLFOCUS: {
        const LRESULT result = CallPrevious(message, wParam, lParam);
        m_owner->OnEditFocusLost();
        return result;
    }
    // In key-capture mode (GetCharMessage false) characters are swallowed, so the text can never
    // change through typing.
    case WM_CHAR:
        if (!m_owner->GetCharMessage()) {
            return 1;
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Only plain WM_KEYDOWN is offered to OnEditorKey (Enter, Tab). System keys fall through
        // to the previous procedure.
        if (m_owner->GetCharMessage() && message == WM_KEYDOWN && m_owner->OnEditorKey(UINT(wParam))) {
            return 0;
        }
        if (!m_owner->GetCharMessage()) {
            // A key-capture box: the key is reported and never edits the text (Delete, Shift+Insert).
            m_owner->SendMessageW(NM_EDITKEY, wParam, ModifierCode());
            return 0;
        }
        break;
    // Edit notifications arriving under this code: EN_CHANGE goes to the owner, and EN_UPDATE
    // repaints the editor without erasing. Every other notification is swallowed.
    case WM_COMMAND + 0x2000:
        if (HIWORD(wParam) == EN_CHANGE) {
            m_owner->OnEditChanged();
            return 0;
        }
        if (HIWORD(wParam) == EN_UPDATE && m_hwnd) {
            ::tessel::InvalidateRect(m_hwnd, nullptr, 0);
            return 0;
        }
        return 0;
    case WM_CTLCOLOREDIT + 0x2000:
    case WM_CTLCOLORSTATIC + 0x2000: {
        const COLORREF back = m_owner->GetEditBKColor();
        auto* colors = reinterpret_cast<EditColors*>(wParam);
        // A background of COLORREF(-1) means no colour was set. Returning 0 then leaves the
        // editor's default colours in place.
        if (back == COLORREF(-1) || !colors) {
            return 0;
        }
        // The owner's text colour is forced opaque by setting the alpha byte.
        colors->text = m_owner->GetTextColor() | 0xFF000000u;
        colors->background = ArgbOf(back);
        colors->transparent = false;
        return 1;
    }
    case WM_PRINT:
        return 0;
    default:
        break;
    }
    return CallPrevious(message, wParam, lParam);
}

// m_shown is cleared before the owner hears of it, so nothing calls back into a window that is
// being destroyed.
void CEditWnd::OnDestroyMessage(HWND) {
    m_shown = 0;
    m_owner->OnEditDestroyed();
}

// The control.

MEdit::MEdit(MObject* parent, UINT id, const CRect& rect, const char16_t* text, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, text, visible, enabled, 1) {
    // Edits take part in Tab order, start left-aligned, and start in state 3 when created
    // disabled.
    m_tabStop = 1;
    m_hAlign = 0;
    m_textColors[0] = kDefaultTextColor;
    m_state = enabled ? 0 : 3;
}

MEdit::~MEdit() {
    // The window must not report its end to a control that is going.
    m_edit.reset();
}

// Single-line fields get a text band sized by font: 10 gives 14, 12 gives 18, any other size gives
// size+3. The band is centred vertically with a side inset of 10 (width ≤ 60) or 20. For example,
// a 30-pixel-high field with size 12 puts an 18-pixel band 6 pixels below the top.
CRect MEdit::CalcTextRect() const {
    const CRect& r = m_rect;
    CRect text;
    if (m_multiLine) {
        text = {r.left + 6, r.top + 5, r.right - 6, r.bottom - 5};
    } else {
        const int band = m_fontSize == 10 ? 14 : m_fontSize == 12 ? 18 : m_fontSize + 3;
        const int inset = r.Width() <= 60 ? 10 : 20;
        const int top = r.top + (r.Height() - band) / 2;
        text = {r.left + inset, top, r.right - inset, top + band};
    }
    // An icon takes its frame width plus a 6-pixel gap off the right of the text.
    if (m_image) {
        text.right -= m_frameWidth + 6;
    }
    return text;
}

// A rect set through SetTextRect replaces the computed one until the control is destroyed.
CRect MEdit::GetTextRect() const {
    return m_textRect ? *m_textRect : CalcTextRect();
}

void MEdit::SetTextRect(const CRect& rect) {
    m_textRect = rect;
    // An open editor is moved to the new place at once.
    if (m_shown) {
        ShowEdit();
    }
    UpdateControl(1);
}

// The icon sits 9 pixels in from the right edge, centred vertically. The rect is empty without an
// image, so Contains tests on it fail.
CRect MEdit::GetIconRect() const {
    if (!m_image) {
        return {};
    }
    const int left = m_rect.right - 9 - m_frameWidth;
    const int top = m_rect.top + (m_rect.Height() - m_frameHeight) / 2;
    return {left, top, left + m_frameWidth, top + m_frameHeight};
}

// Falls back when the text rect is empty or inverted. On a 30-pixel-high single-line field with
// size 14, the editor starts 6 pixels below the top and is 16 high.
CRect MEdit::EditorRect() const {
    CRect rect = GetTextRect();
    if (rect.Width() > 0 && rect.Height() > 0) {
        return rect;
    }
    const CRect& r = m_rect;
    if (m_multiLine) {
        return {r.left + 6, r.top + 6, r.right - 6, r.bottom - 6};
    }
    const int top = r.top + (r.Height() - m_fontSize) / 2 - 2;
    return {r.left + 6, top, r.right - 6, top + m_fontSize + 2};
}

// Null unless an edit is open and visible, so readers fall back to the stored title.
HWND MEdit::GetEditHwnd() const {
    const HWND hwnd = m_edit ? m_edit->GetSafeHwnd() : nullptr;
    return hwnd && m_shown && IsWindowVisible(hwnd) ? hwnd : nullptr;
}

BOOL MEdit::IsEditFocused() const {
    const HWND hwnd = GetEditHwnd();
    return hwnd && GetFocus() == hwnd;
}

// While typing, this returns the live editor text, which may be ahead of m_title.
std::u16string MEdit::GetEditText() const {
    if (const HWND hwnd = GetEditHwnd()) {
        return GetWindowTextW(hwnd);
    }
    return m_title;
}

std::u16string MEdit::GetControlTitle() const {
    return GetEditText();
}

// An unchanged text is skipped, which avoids a repaint. A hidden editor is updated too, though
// ShowEdit reloads m_title on every opening anyway.
void MEdit::SetControlTitle(const std::u16string& text) {
    if (text == m_title) {
        return;
    }
    m_title = text;
    if (m_edit && m_edit->GetSafeHwnd()) {
        ::tessel::SetWindowTextW(m_edit->GetSafeHwnd(), text);
    }
    UpdateControl(1);
}

int MEdit::SetIconImage(const std::u16string& fileName, int count) {
    return SetImage(fileName, count) ? 1 : 0;
}

void MEdit::SetTipInfo(const std::u16string& tip) {
    m_tip = tip;
    UpdateControl(1);
}

// A font set through SetEditFont wins; otherwise one is built from the control's face, size and
// style bits.
EditFont MEdit::GetDefaultFont() const {
    if (m_editFont) {
        return *m_editFont;
    }
    EditFont font;
    font.face = m_fontFace;
    font.pixelSize = m_fontSize;
    font.bold = m_fontStyle & FontStyleBold;
    font.italic = m_fontStyle & FontStyleItalic;
    font.underline = m_fontStyle & FontStyleUnderline;
    return font;
}

// The no-argument form drops the explicit font, so the editor returns to the control's own font.
void MEdit::SetEditFont() {
    m_editFont.reset();
    if (m_edit && m_edit->GetSafeHwnd()) {
        const EditFont font = GetDefaultFont();
        ::tessel::SendMessageW(m_edit->GetSafeHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(&font), 1);
    }
    UpdateControl(1);
}

void MEdit::SetEditFont(const std::u16string& face, int size, BOOL bold, BOOL underline, BOOL italic) {
    m_editFont = EditFont{face, size, bold != 0, italic != 0, underline != 0};
    if (m_edit && m_edit->GetSafeHwnd()) {
        ::tessel::SendMessageW(m_edit->GetSafeHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(&*m_editFont), 1);
    }
    UpdateControl(1);
}

// Takes ownership of the window; any previous editor is destroyed.
void MEdit::SetEditWindow(CEditWnd* window) {
    m_edit.reset(window);
}

// Without an editor window, ApplyStyle does nothing; ShowEdit applies the password setting when it
// creates one.
void MEdit::EnablePassWord(BOOL on) {
    m_password = on;
    ApplyStyle();
    UpdateControl(1);
}

// A zero character resets to kPasswordChar rather than switching masking off.
void MEdit::SetPassWordChar(char16_t c) {
    m_passwordChar = c ? c : kPasswordChar;
    ApplyStyle();
    UpdateControl(1);
}

void MEdit::EnableMultLine(BOOL on) {
    m_multiLine = on;
    // The editor's line mode is fixed when it is made; the next opening makes a new one.
    if (m_shown) {
        HideEdit();
    }
    m_edit.reset();
    UpdateControl(1);
}

// Making the field read-only closes an open edit; ShowEdit also refuses to open while read-only.
void MEdit::SetReadOnly(BOOL on) {
    m_readOnly = on;
    if (on) {
        HideEdit();
    }
    ApplyStyle();
}

void MEdit::SetNumberOnly(BOOL on) {
    m_numberOnly = on;
    ApplyStyle();
}

// The limit is stored for editors created later. A negative limit is passed as 0.
void MEdit::SetLimitText(int limit) {
    m_limit = limit;
    if (m_edit && m_edit->GetSafeHwnd()) {
        ::tessel::SendMessageW(m_edit->GetSafeHwnd(), EM_LIMITTEXT, WPARAM(limit < 0 ? 0 : limit), 0);
    }
}

// COLORREF(-1) leaves the editor's default background (see the colour case in CEditWnd).
void MEdit::SetEditBKColor(COLORREF color) {
    m_editBack = color;
    if (m_edit && m_edit->GetSafeHwnd()) {
        ::tessel::InvalidateRect(m_edit->GetSafeHwnd(), nullptr, 0);
    }
}

COLORREF MEdit::GetEditTextColor() const {
    return ColorRefOf(m_textColors[0]);
}

// Toggles only the number and read-only bits and the password character on a live editor. Line
// mode and alignment are set only when ShowEdit creates the window.
void MEdit::ApplyStyle() {
    const HWND hwnd = m_edit ? m_edit->GetSafeHwnd() : nullptr;
    if (!hwnd) {
        return;
    }
    DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
    style = m_numberOnly ? (style | ES_NUMBER) : (style & ~ES_NUMBER);
    style = m_readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY);
    SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(style));
    ::tessel::SendMessageW(hwnd, EM_SETPASSWORDCHAR, m_password ? m_passwordChar : 0, 0);
}

void MEdit::SetState(int state) {
    if (state == m_state) {
        return;
    }
    m_state = state;
    UpdateControl(1);
}

// Opens the native editor over the field, or only re-places and refocuses it when already open. On
// a real opening it reloads m_title, puts the caret at the end, and sends NM_EDITBEGIN.
void MEdit::ShowEdit() {
    if (m_readOnly || !m_enabled || !m_manager) {
        return;
    }
    const HWND window = m_manager->GetPaintWnd();
    if (!window || !IsWindow(window)) {
        return;
    }
    const bool layered = m_manager->IsLayered();
    CRect rect = EditorRect();
    // A layered window's editor is a pop-up, so its rect is moved to screen coordinates. With the
    // client origin at (100,200), a rect starting at (10,5) becomes (110,205).
    if (layered) {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        rect = {rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
    }
    HWND hwnd = m_edit ? m_edit->GetSafeHwnd() : nullptr;
    if (m_shown && hwnd && IsWindowVisible(hwnd)) {
        // Already open (a press on the frame, the focus again, a new place): the edit goes on,
        // with no second NM_EDITBEGIN.
        ::tessel::MoveWindow(hwnd, rect.left, rect.top, rect.Width(), rect.Height(), 1);
        if (GetFocus() != hwnd) {
            ::tessel::SetFocus(hwnd);
        }
        return;
    }
    if (!hwnd) {
        DWORD style = m_multiLine ? (WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL) : (WS_CHILD | ES_AUTOHSCROLL);
        if (m_hAlign & 1) {
            style |= ES_CENTER;
        } else if (m_hAlign & 2) {
            style |= ES_RIGHT;
        }
        if (m_password) {
            style |= ES_PASSWORD;
        }
        if (m_numberOnly) {
            style |= ES_NUMBER;
        }
        if (m_readOnly) {
            style |= ES_READONLY;
        }
        DWORD exStyle = 0;
        if (layered) {
            // A child would be lost in a per-pixel alpha window: a pop-up owned by it instead.
            style = (style & ~WS_CHILD) | WS_POPUP;
            exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
        }
        m_edit = std::make_unique<CEditWnd>(this);
        hwnd = m_edit->Create(window, u"", style, exStyle, rect, m_id);
        // On a failed create, the editor object is dropped and the edit never begins: m_shown
        // stays 0 and no NM_EDITBEGIN is sent.
        if (!hwnd) {
            m_edit.reset();
            return;
        }
        const EditFont font = GetDefaultFont();
        ::tessel::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(&font), 0);
        ::tessel::SendMessageW(hwnd, EM_LIMITTEXT, WPARAM(m_limit < 0 ? 0 : m_limit), 0);
        if (m_password) {
            ::tessel::SendMessageW(hwnd, EM_SETPASSWORDCHAR, m_passwordChar, 0);
        }
        ::tessel::SendMessageW(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        ::tessel::EnableWindow(hwnd, m_enabled);
    } else {
        ::tessel::MoveWindow(hwnd, rect.left, rect.top, rect.Width(), rect.Height(), 1);
    }
    ::tessel::SetWindowTextW(hwnd, m_title);
    ::tessel::SendMessageW(hwnd, EM_SETMODIFY, 0, 0);
    ::tessel::ShowWindow(hwnd, SW_SHOWNA);
    // The caret goes after the last character; for "abc" the selection is 3 to 3.
    const auto end = WPARAM(m_title.size());
    ::tessel::SendMessageW(hwnd, EM_SETSEL, end, LPARAM(end));
    // m_endSent is reset so that this session's NM_EDITEND goes out exactly once.
    m_shown = 1;
    m_edit->SetShown(1);
    m_endSent = 0;
    ::tessel::SetFocus(hwnd);
    UpdateControl(1);
    SendMessageW(NM_EDITBEGIN, 0, 0);
}

// Ensures at most one NM_EDITEND per opening, whether the end comes from HideEdit, focus loss or
// destruction.
void MEdit::SendEditEnd() {
    if (m_endSent) {
        return;
    }
    m_endSent = 1;
    SendMessageW(NM_EDITEND, 0, 0);
}

// m_shown is cleared first, so the WM_KILLFOCUS raised by SetFocus below reaches OnEditFocusLost
// as not shown. That call only sends the end, instead of re-entering HideEdit.
void MEdit::HideEdit() {
    const BOOL wasShown = m_shown;
    m_shown = 0;
    const HWND hwnd = m_edit ? m_edit->GetSafeHwnd() : nullptr;
    // If the window is already gone or hidden, an open session is still closed with NM_EDITEND.
    if (!hwnd || !IsWindowVisible(hwnd)) {
        if (wasShown) {
            SendEditEnd();
        }
        return;
    }
    m_edit->SetShown(0);
    const std::u16string text = GetWindowTextW(hwnd);
    // Commits the editor text into m_title. No NM_TEXTCHANGED is sent here; OnEditChanged sends
    // that while typing.
    if (text != m_title) {
        m_title = text;
        UpdateControl(1);
    }
    // The focus goes back to the window before the editor hides, so the end is reported once.
    if (GetFocus() == hwnd && m_manager && IsWindow(m_manager->GetPaintWnd())) {
        ::tessel::SetFocus(m_manager->GetPaintWnd());
    }
    ::tessel::ShowWindow(hwnd, SW_HIDE);
    UpdateControl(1);
    SendEditEnd();
}

void MEdit::OnEditChanged() {
    const HWND hwnd = m_edit ? m_edit->GetSafeHwnd() : nullptr;
    if (!hwnd) {
        return;
    }
    const std::u16string text = GetWindowTextW(hwnd);
    // The text ShowEdit loads raises EN_CHANGE too; comparing it with m_title keeps that from
    // reporting a change.
    if (text == m_title) {
        return;
    }
    m_title = text;
    SendMessageW(NM_TEXTCHANGED, 0, 0);
    UpdateControl(1);
}

void MEdit::OnEditFocusLost() {
    // Typing ends when the editor loses the keyboard focus (another window, a pop-up): the text is
    // committed and the end reported, once.
    if (m_shown) {
        HideEdit();
        // The field returns to its normal look (0), or disabled (3).
        m_state = m_enabled ? 0 : 3;
        UpdateControl(1);
    } else {
        SendEditEnd();
    }
}

BOOL MEdit::OnEditorKey(UINT vk) {
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    const bool alt = GetKeyState(VK_MENU) & 0x8000;
    // Ctrl and Alt combinations are left to the native editor.
    if (ctrl || alt) {
        return 0;
    }
    if (vk == VK_RETURN && !m_multiLine) {
        // Enter confirms a one-line field: the text is committed and the edit ends.
        HideEdit();
        // Enter leaves the field in state 1 rather than 0.
        m_state = m_enabled ? 1 : 3;
        UpdateControl(1);
        return 1;
    }
    if (vk == VK_TAB && m_manager) {
        // Tab leaves the field for the next control that takes the focus, as it does elsewhere.
        const bool back = GetKeyState(VK_SHIFT) & 0x8000;
        MControl* next = back ? m_manager->GetPrevFocusableControl() : m_manager->GetNextFocusableControl();
        // When no other control can take the focus, the edit simply closes and the field returns
        // to normal.
        if (next && next != this) {
            m_manager->SetFocusControl(next);
        } else {
            HideEdit();
            m_state = 0;
            UpdateControl(1);
        }
        return 1;
    }
    return 0;
}

// The window went away underneath the control: the session is ended without reading its text.
void MEdit::OnEditDestroyed() {
    if (m_shown) {
        m_shown = 0;
        SendEditEnd();
    }
    UpdateControl(1);
}

void MEdit::SetControlRect(const CRect& rect) {
    MControlFont::SetControlRect(rect);
    if (m_shown) {
        // Moving the control while editing moves the editor with it.
        ShowEdit();
    }
}

void MEdit::SetControlVisible(BOOL on) {
    MControlFont::SetControlVisible(on);
    if (!on) {
        // Hiding the control ends any edit and commits its text.
        HideEdit();
    }
}

void MEdit::SetControlWndVisible(BOOL on) {
    if (!on) {
        HideEdit();
    }
}

void MEdit::SetControlEnabled(BOOL on) {
    MControlFont::SetControlEnabled(on);
    if (!on) {
        HideEdit();
    }
    // Enabling or disabling resets the look to 0 or 3, dropping hover and press states.
    m_state = on ? 0 : 3;
    UpdateControl(1);
}

// Gaining focus opens the editor in state 2; losing it closes the editor. A disabled field ignores
// both.
void MEdit::SetControlFocus(BOOL on) {
    MControlFont::SetControlFocus(on);
    if (!m_enabled) {
        return;
    }
    const int before = m_state;
    if (on) {
        m_state = 2;
        ShowEdit();
    } else {
        m_state = 0;
        HideEdit();
    }
    if (m_state != before) {
        UpdateControl(1);
    }
}

BOOL MEdit::OnControlMouseMove(UINT, CPoint point) {
    // Hover states are frozen while disabled or typing; the hit test result is still returned.
    if (!m_enabled || m_shown) {
        return m_rect.Contains(point);
    }
    const int before = m_state, iconBefore = m_iconState;
    if (m_rect.Contains(point)) {
        m_state = 1;
        m_iconState = GetIconRect().Contains(point) ? 1 : 0;
    } else {
        m_state = 0;
        m_iconState = 0;
    }
    if (m_state != before || m_iconState != iconBefore) {
        UpdateControl(1);
    }
    return m_rect.Contains(point);
}

BOOL MEdit::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.Contains(point)) {
        return 0;
    }
    // A press on the icon closes any edit and sends NM_SELECTED instead of opening the editor.
    if (GetIconRect().Contains(point)) {
        m_iconState = 2;
        HideEdit();
        UpdateControl(1);
        SendMessageW(NM_SELECTED, 0, 0);
        return 1;
    }
    // m_pressed records that the press began here, so the release can decide on NM_CLICKED.
    m_pressed = 1;
    m_state = 2;
    ShowEdit();
    UpdateControl(1);
    SendMessageW(NM_PRESSED, 0, 0);
    return 1;
}

BOOL MEdit::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    const BOOL pressed = m_pressed;
    m_pressed = 0;
    // A release outside keeps the editing look if the editor is still open.
    if (!m_rect.Contains(point)) {
        if (!m_shown) {
            m_state = 0;
        }
        m_iconState = 0;
        UpdateControl(1);
        return 0;
    }
    // NM_ICONCLICKED does not depend on m_pressed, so a press that began elsewhere still triggers
    // it.
    if (GetIconRect().Contains(point)) {
        m_iconState = 1;
        HideEdit();
        UpdateControl(1);
        SendMessageW(NM_ICONCLICKED, 0, 0);
        return 1;
    }
    m_iconState = 0;
    // While typing the field keeps its editing look.
    m_state = m_shown ? 2 : 1;
    UpdateControl(1);
    // NM_CLICKED goes out only when the press also started on this control.
    if (pressed) {
        SendMessageW(NM_CLICKED, 0, 0);
    }
    return 1;
}

BOOL MEdit::OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) {
    // Space without modifiers while editing counts as a click, sending NM_PRESSED followed by
    // NM_CLICKED.
    if (vk == VK_SPACE && modifiers == 0 && m_shown) {
        SendMessageW(NM_PRESSED, 0, 0);
        SendMessageW(NM_CLICKED, 0, 0);
        return 1;
    }
    return MControlFont::OnControlKeyDown(vk, repeat, modifiers);
}

LRESULT MEdit::OnWindowMessage(UINT message, WPARAM, LPARAM lParam) {
    if (m_shown && (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_LBUTTONDBLCLK)) {
        const CPoint point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A press outside the field ends typing. Returning 0 lets the press still reach whatever
        // was hit.
        if (!m_rect.Contains(point)) {
            HideEdit();
            m_state = m_enabled ? 0 : 3;
            UpdateControl(1);
        }
    }
    return 0;
}

void MEdit::InspectControl(ControlProperties& properties) const {
    MControlFont::InspectControl(properties);
    // A password is never written out, not even to the inspector's file.
    const std::u16string text = GetEditText();
    properties.SetText("text", m_password ? std::u16string(text.size(), m_passwordChar) : text);
    // The inspector's "editing" flag mirrors whether the native editor is open.
    properties.SetBool("editing", m_shown);
}

BOOL MEdit::DrawControl(Graphics& g, const CRect&) {
    DrawCached(*this, g, [this](Graphics& c) {
        const IntRect whole{0, 0, m_rect.Width(), m_rect.Height()};
        // Disabled always draws as 3, and an open editor always draws as 2, whatever m_state
        // holds.
        const int state = m_enabled ? (m_shown ? 2 : m_state) : 3;
        if (!m_frameless) {
            DrawSkinFrame(c, *this, state, whole, kCorner, kFieldFill,
                          state == 2 ? kFieldFocusBorder : kFieldBorder);
        }
        // While the editor is open it shows the text itself.
        const std::u16string& text = m_title.empty() ? m_tip : m_title;
        if (!m_shown && !text.empty()) {
            const CRect t = GetTextRect();
            // The text rect is shifted into the cache's control-local coordinates and one pixel
            // down.
            const IntRect box{t.left - m_rect.left, t.top - m_rect.top + 1, t.Width(), t.Height()};
            const EditFont ef = GetDefaultFont();
            const Font font(ef.face, ef.pixelSize, ef.bold ? FontWeightBold : FontWeightNormal, ef.italic,
                            ef.underline);
            Argb color = m_textColors[0] | 0xFF000000u;
            // The tip, and any text on a disabled field, uses the tip colour; otherwise the text
            // colour is forced opaque.
            if (m_title.empty() || state == 3) {
                color = ArgbOf(kTipColor);
            }
            const std::u16string shown =
                (!m_title.empty() && m_password) ? std::u16string(m_title.size(), m_passwordChar) : text;
            // Centring wins even on a multi-line field. Otherwise multi-line text wraps, and right
            // alignment applies only to single-line fields.
            uint32_t format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
            if (m_hAlign == 1) {
                format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
            } else if (m_multiLine) {
                format = DT_WORDBREAK;
            } else if (m_hAlign == 2) {
                format = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
            }
            c.DrawText(shown, box, font, color, format);
        }
        if (m_image) {
            const CRect icon = GetIconRect();
            // The icon frame is clamped to the strip. With 2 frames and icon state 2 (pressed),
            // frame 1 is drawn.
            const int frame = std::min(m_iconState, std::max(0, m_frames - 1));
            c.DrawImage(*m_image, IntRect{frame * m_frameWidth, 0, m_frameWidth, m_frameHeight},
                        RectF{double(icon.left - m_rect.left), double(icon.top - m_rect.top),
                              double(m_frameWidth), double(m_frameHeight)});
        }
    });
    return 1;
}

} // namespace tessel
