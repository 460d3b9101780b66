// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/EditWindow.h"

#include "base/Utf.h"
#include "toolkit/platform/Messages.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/WindowObject.h"
#include "toolkit/platform/draw/CairoHandles.h"
#include "toolkit/platform/draw/Surface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace tessel {

namespace {

// The timer id for each edit's caret blink. WM_TIMER checks it, so other timers go on to
// DefWindowProcW.
constexpr uintptr_t kCaretTimer = 0xED17;
// Each tick flips caretShown, so the caret is shown for one interval and hidden for the next.
constexpr UINT kCaretBlinkMs = 530;
/// The limit before EM_LIMITTEXT sets one, as the system edit control has it.
constexpr size_t kDefaultLimit = 30000;
// The default left and right margin, and the top inset of multi-line text. KeepCaretVisible also
// keeps it free below.
constexpr int kPadding = 2;
constexpr uint32_t kSelectionBack = 0xFF3399FF;
constexpr uint32_t kSelectionText = 0xFFFFFFFF;

using draw::CairoPtr;
using draw::LayoutPtr;

/// Everything one edit window keeps; lives from WM_NCCREATE to WM_NCDESTROY.
struct EditState {
    // Text in UTF-16 code units. The caret, the anchor and the limit all count these units, not
    // characters.
    std::u16string text;
    // The caret is where typing goes and the anchor is the other end of the selection. They are
    // equal when nothing is selected.
    size_t caret = 0;
    size_t anchor = 0;
    size_t limit = kDefaultLimit;
    DWORD style = 0;
    EditFont font;
    bool focused = false;
    bool caretShown = false;
    // True from a left press until its release or a capture loss; mouse moves extend the selection
    // meanwhile.
    bool selecting = false;
    // Horizontal scroll in pixels for single-line edits; scrollY is the vertical scroll for
    // multi-line edits.
    int scrollX = 0;
    int scrollY = 0;
    /// What the input method is composing, shown at the caret until it is typed.
    std::u16string preedit;
    // One level of undo: the text and caret from before the last change, which Undo swaps in.
    std::u16string undoText;
    size_t undoCaret = 0;
    bool canUndo = false;
    /// Drawn in place of each character of a password (ES_PASSWORD).
    char16_t passwordChar = u'\u25CF';
    /// Space kept free left and right of the text (EM_SETMARGINS).
    int marginLeft = kPadding;
    int marginRight = kPadding;
    /// Set by every change the user makes, cleared by WM_SETTEXT (EM_GETMODIFY / EM_SETMODIFY).
    bool modified = false;

    // The selection's ends in order, whichever way the selection was made.
    size_t SelStart() const { return std::min(caret, anchor); }
    size_t SelEnd() const { return std::max(caret, anchor); }
    bool Multiline() const { return style & ES_MULTILINE; }
};

// Edit windows live on the UI thread only, so this map needs no lock.
std::unordered_map<HWND, std::unique_ptr<EditState>>& States() {
    // Keyed by window handle. An entry is made at WM_NCCREATE and removed at WM_NCDESTROY.
    static std::unordered_map<HWND, std::unique_ptr<EditState>> states;
    return states;
}

EditState* StateOf(HWND hwnd) {
    auto it = States().find(hwnd);
    return it == States().end() ? nullptr : it->second.get();
}

using base::IsHighSurrogate;
using base::IsLowSurrogate;

// Steps over a surrogate pair as one character; a lone high surrogate counts as one unit. At or
// past the end it returns the size.
size_t NextPosition(const std::u16string& text, size_t pos) {
    if (pos >= text.size()) {
        return text.size();
    }
    return pos +
           ((IsHighSurrogate(text[pos]) && pos + 1 < text.size() && IsLowSurrogate(text[pos + 1])) ? 2 : 1);
}

// Also treats CR LF as one step: in "a\r\nb" it goes from 3 to 1.
size_t PreviousPosition(const std::u16string& text, size_t pos) {
    if (pos == 0) {
        return 0;
    }
    if (text[pos - 1] == u'\n' && pos >= 2 && text[pos - 2] == u'\r') {
        return pos - 2; // a line break is one step
    }
    return pos - ((IsLowSurrogate(text[pos - 1]) && pos >= 2 && IsHighSurrogate(text[pos - 2])) ? 2 : 1);
}

// Skips the spaces left of pos, then the word before them. From the end of "ab cd " (6) it stops
// at 3. Only spaces separate words.
size_t WordLeft(const std::u16string& text, size_t pos) {
    while (pos > 0 && text[pos - 1] == u' ') {
        --pos;
    }
    while (pos > 0 && text[pos - 1] != u' ') {
        --pos;
    }
    return pos;
}

// Moves past the rest of the current word, then past the spaces after it. From 0 in "ab cd" it
// goes to 2, then to 3.
size_t WordRight(const std::u16string& text, size_t pos) {
    while (pos < text.size() && text[pos] != u' ') {
        ++pos;
    }
    while (pos < text.size() && text[pos] == u' ') {
        ++pos;
    }
    return pos;
}

/// The text as shown: bullets in place of each character of a password.
std::u16string DisplayText(const EditState& state) {
    if (!(state.style & ES_PASSWORD)) {
        return state.text;
    }
    // The shown text keeps the real text's length, so indexes into the text also index into it.
    return std::u16string(state.text.size(), state.passwordChar);
}

/// The shown text with the composition in progress at the caret.
std::u16string ShownWithPreedit(const EditState& state) {
    std::u16string shown = DisplayText(state);
    // The composition goes in at the caret, clamped to the shown length.
    shown.insert(std::min(state.caret, shown.size()), state.preedit);
    return shown;
}

// Turns a UTF-16 index into the byte offset Pango uses: for u"é" and pos 1 it returns 2.
int Utf8Index(const std::u16string& text, size_t pos) {
    return static_cast<int>(base::ToUtf8(std::u16string_view(text).substr(0, pos)).size());
}

// The reverse: it encodes the whole text, clamps the byte offset to that length and counts the
// UTF-16 units of the prefix.
size_t Utf16Index(const std::u16string& text, int utf8Index) {
    std::string utf8 = base::ToUtf8(text);
    utf8Index = std::clamp(utf8Index, 0, static_cast<int>(utf8.size()));
    return base::ToUtf16(std::string_view(utf8).substr(0, static_cast<size_t>(utf8Index))).size();
}

void SetSourceArgb(cairo_t* cr, uint32_t argb) {
    // Splits an ARGB colour into Cairo's channels from 0 to 1, with alpha taken from the top byte.
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

PangoAttribute* ColorAttribute(PangoAttribute* (*make)(guint16, guint16, guint16), uint32_t argb, int start,
                               int end) {
    // Pango colours have 16 bits per channel; multiplying by 257 maps 255 to 65535.
    PangoAttribute* attribute =
        make(static_cast<guint16>(((argb >> 16) & 0xFF) * 257),
             static_cast<guint16>(((argb >> 8) & 0xFF) * 257), static_cast<guint16>((argb & 0xFF) * 257));
    // Start and end are byte offsets into the UTF-8 text.
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    return attribute;
}

/// A layout of the shown text in the window's font, wrapped to the width for multi-line edits.
LayoutPtr MakeLayout(cairo_t* cr, const EditState& state, int width, bool withPreedit = false) {
    LayoutPtr layout = draw::CreateLayout(cr);
    draw::FontDescriptionPtr font(pango_font_description_new());
    pango_font_description_set_family(font.get(), base::ToUtf8(state.font.face).c_str());
    // The absolute size is in Pango units; sizes below one pixel become one.
    pango_font_description_set_absolute_size(font.get(), std::max(1, state.font.pixelSize) * PANGO_SCALE);
    pango_font_description_set_weight(font.get(), state.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font.get(), state.font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout.get(), font.get());
    std::u16string shown = withPreedit ? ShownWithPreedit(state) : DisplayText(state);
    std::string utf8 = base::ToUtf8(shown);
    pango_layout_set_text(layout.get(), utf8.c_str(), static_cast<int>(utf8.size()));
    if (state.Multiline()) {
        // Only multi-line edits wrap. Their width is the client width less both margins, at least
        // 1 pixel. A single line stays unbroken and scrolls instead.
        pango_layout_set_width(layout.get(),
                               std::max(1, width - state.marginLeft - state.marginRight) * PANGO_SCALE);
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout.get(), (state.style & ES_CENTER)  ? PANGO_ALIGN_CENTER
                                                 : (state.style & ES_RIGHT) ? PANGO_ALIGN_RIGHT
                                                                            : PANGO_ALIGN_LEFT);
    }
    draw::AttrListPtr attributes(pango_attr_list_new());
    if (state.font.underline) {
        pango_attr_list_insert(attributes.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    }
    // While composing, the composition is underlined and the selection is not coloured. Otherwise
    // a selection gets its colours only while the edit has focus.
    if (withPreedit && !state.preedit.empty()) {
        PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        // Offsets are taken in the text that includes the composition, where the caret index is
        // also where the composition starts.
        underline->start_index = static_cast<guint>(Utf8Index(shown, state.caret));
        underline->end_index = static_cast<guint>(Utf8Index(shown, state.caret + state.preedit.size()));
        pango_attr_list_insert(attributes.get(), underline);
    } else if (state.focused && state.SelStart() != state.SelEnd()) {
        int start = Utf8Index(shown, state.SelStart());
        int end = Utf8Index(shown, state.SelEnd());
        pango_attr_list_insert(attributes.get(),
                               ColorAttribute(pango_attr_background_new, kSelectionBack, start, end));
        pango_attr_list_insert(attributes.get(),
                               ColorAttribute(pango_attr_foreground_new, kSelectionText, start, end));
    }
    pango_layout_set_attributes(layout.get(), attributes.get());
    return layout;
}

/// Where the layout's origin sits in the client area, scrolling and alignment included.
POINT LayoutOrigin(const EditState& state, PangoLayout* layout, const RECT& client) {
    // Multi-line text starts at the left margin and kPadding from the top, moved up by scrollY.
    // Pango's alignment handles centring there.
    if (state.Multiline()) {
        return POINT{state.marginLeft, kPadding - state.scrollY};
    }
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    int x = state.marginLeft;
    int room = client.Width() - state.marginLeft - state.marginRight;
    // Alignment applies only when the text is narrower than the room; wider text starts at the
    // margin and scrolls. With room 100, width 60 and ES_CENTER, x is marginLeft + 20.
    if (width < room && (state.style & ES_CENTER)) {
        x += (room - width) / 2;
    } else if (width < room && (state.style & ES_RIGHT)) {
        x += room - width;
    }
    // Single-line text is centred vertically in the client area.
    return POINT{x - state.scrollX, (client.Height() - height) / 2};
}

/// A scratch Cairo context for measuring when no paint is in progress.
CairoPtr MeasuringContext() {
    // One 1x1 surface is made on first use and kept; each call gets a new context on it.
    static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    return CairoPtr(cairo_create(scratch));
}

/// Scrolls so the caret is inside the client area.
void KeepCaretVisible(HWND hwnd, EditState& state) {
    RECT client;
    GetClientRect(hwnd, &client);
    auto cr = MeasuringContext();
    LayoutPtr layout = MakeLayout(cr.get(), state, client.Width());
    PangoRectangle caret;
    // The caret is measured in the text without the composition, since that is what caret indexes.
    pango_layout_get_cursor_pos(layout.get(), Utf8Index(DisplayText(state), state.caret), &caret, nullptr);
    if (state.Multiline()) {
        // Multi-line: scrolls only as far as needed for the caret's line to fit in the client
        // height less padding above and below.
        int top = caret.y / PANGO_SCALE;
        int bottom = (caret.y + caret.height) / PANGO_SCALE;
        int room = client.Height() - 2 * kPadding;
        if (top < state.scrollY) {
            state.scrollY = top;
        } else if (bottom > state.scrollY + room) {
            state.scrollY = bottom - room;
        }
        return;
    }
    int x = caret.x / PANGO_SCALE;
    // Single-line: the room is one pixel less than the space between the margins, and at least 1.
    int room = std::max(1, client.Width() - state.marginLeft - state.marginRight - 1);
    if (x < state.scrollX) {
        state.scrollX = x;
    } else if (x > state.scrollX + room) {
        state.scrollX = x - room;
    }
    int width = 0;
    pango_layout_get_pixel_size(layout.get(), &width, nullptr);
    // Never scrolls further than the text overflows. With width 50 and room 80, the upper bound is
    // 0, so scrollX becomes 0.
    state.scrollX = std::clamp(state.scrollX, 0, std::max(0, width - room));
}

// Sends WM_COMMAND with the control id in the low word and the code in the high word. It goes to
// the parent, or to the owner of a top-level edit; with neither, nothing is sent.
void Notify(HWND hwnd, UINT code) {
    HWND target = GetParent(hwnd);
    if (!target) {
        target = GetWindowOwner(hwnd);
    }
    if (target) {
        SendMessageW(target, WM_COMMAND, MAKEWPARAM(static_cast<int>(GetWindowLongPtrW(hwnd, GWLP_ID)), code),
                     reinterpret_cast<LPARAM>(hwnd));
    }
}

// Shows the caret at once and sets the blink timer again, but only when focused. Scrolling to the
// caret and the repaint happen either way.
void ShowCaretNow(HWND hwnd, EditState& state) {
    if (state.focused) {
        state.caretShown = true;
        SetTimer(hwnd, kCaretTimer, kCaretBlinkMs, nullptr);
    }
    KeepCaretVisible(hwnd, state);
    InvalidateRect(hwnd, nullptr, 0);
}

/// Puts text in place of the selection, within the length limit and the digits-only rule.
/// Returns false when nothing could be changed.
bool ReplaceSelection(HWND hwnd, EditState& state, std::u16string insert, bool keepUndo = true) {
    if (!state.Multiline()) {
        // A single line keeps only what comes before the first line break.
        insert = insert.substr(0, insert.find_first_of(u"\r\n"));
    }
    if (state.style & ES_NUMBER) {
        // Drops everything but ASCII digits, so pasting "1a2" inserts "12".
        std::erase_if(insert, [](char16_t c) { return c < u'0' || c > u'9'; });
    }
    size_t start = state.SelStart();
    size_t end = state.SelEnd();
    // How many units fit once the selection is gone. With limit 10, a text of 8 and 3 selected,
    // room is 10 - 5 = 5. A text already past the limit gives 0.
    size_t room = state.limit - std::min(state.limit, state.text.size() - (end - start));
    bool truncated = insert.size() > room;
    if (truncated) {
        insert.resize(room);
        // A cut that would leave a high surrogate without its partner drops that surrogate too.
        if (!insert.empty() && IsHighSurrogate(insert.back())) {
            insert.pop_back();
        }
    }
    // With nothing to insert and nothing selected there is no change and no undo entry; only
    // EN_MAXTEXT is sent when the limit removed the insert.
    if (insert.empty() && start == end) {
        if (truncated) {
            Notify(hwnd, EN_MAXTEXT);
        }
        return false;
    }
    // keepUndo false, from EM_REPLACESEL with wParam 0, leaves the earlier undo state in place.
    if (keepUndo) {
        state.undoText = state.text;
        state.undoCaret = state.caret;
        state.canUndo = true;
    }
    state.text.replace(start, end - start, insert);
    state.modified = true;
    // The caret lands after the inserted text, with nothing selected.
    state.caret = state.anchor = start + insert.size();
    ShowCaretNow(hwnd, state);
    // EN_CHANGE goes out after the state and scroll are updated, and EN_MAXTEXT after it.
    Notify(hwnd, EN_CHANGE);
    if (truncated) {
        Notify(hwnd, EN_MAXTEXT);
    }
    return true;
}

void MoveCaret(HWND hwnd, EditState& state, size_t position, bool extend) {
    // Clamped to the text length. With extend set, the anchor stays, so the selection grows from
    // it.
    state.caret = std::min(position, state.text.size());
    if (!extend) {
        state.anchor = state.caret;
    }
    ShowCaretNow(hwnd, state);
}

size_t IndexAtPoint(HWND hwnd, EditState& state, POINT point) {
    RECT client;
    GetClientRect(hwnd, &client);
    auto cr = MeasuringContext();
    LayoutPtr layout = MakeLayout(cr.get(), state, client.Width());
    POINT origin = LayoutOrigin(state, layout.get(), client);
    int index = 0;
    int trailing = 0;
    // Pango works in Pango units, so the pixel offsets from the layout origin are scaled.
    pango_layout_xy_to_index(layout.get(), (point.x - origin.x) * PANGO_SCALE,
                             (point.y - origin.y) * PANGO_SCALE, &index, &trailing);
    const char* text = pango_layout_get_text(layout.get());
    // A nonzero trailing means the point lies in the back half of a character, which moves the
    // index past that character.
    const char* at = g_utf8_offset_to_pointer(text + index, trailing);
    return Utf16Index(DisplayText(state), static_cast<int>(at - text));
}

/// The caret position one line up or down in a multi-line edit.
size_t VerticalMove(HWND hwnd, EditState& state, int direction) {
    RECT client;
    GetClientRect(hwnd, &client);
    auto cr = MeasuringContext();
    LayoutPtr layout = MakeLayout(cr.get(), state, client.Width());
    PangoRectangle caret;
    pango_layout_get_cursor_pos(layout.get(), Utf8Index(DisplayText(state), state.caret), &caret, nullptr);
    // Aims half a line above the caret's top, or half a line below its bottom. Going up from the
    // first line gives a negative y and so position 0.
    int y = caret.y + (direction > 0 ? caret.height + caret.height / 2 : -caret.height / 2);
    if (y < 0) {
        return 0;
    }
    int index = 0;
    int trailing = 0;
    // When moving down past the layout's bottom, the caret goes to the end of the text.
    if (!pango_layout_xy_to_index(layout.get(), caret.x, y, &index, &trailing) && direction > 0 &&
        y >= pango_layout_get_height(layout.get())) {
        int height = 0;
        pango_layout_get_size(layout.get(), nullptr, &height);
        if (y >= height) {
            return state.text.size();
        }
    }
    const char* text = pango_layout_get_text(layout.get());
    return Utf16Index(DisplayText(state),
                      static_cast<int>(g_utf8_offset_to_pointer(text + index, trailing) - text));
}

void Paint(HWND hwnd, EditState& state) {
    PAINTSTRUCT paint;
    Surface* surface = BeginPaint(hwnd, &paint);
    if (!surface) {
        return;
    }
    EditColors colors;
    // Colours are asked of the parent or owner with WM_CTLCOLOREDIT, which fills the EditColors. A
    // zero reply, or no window to ask, keeps the defaults.
    HWND asked = GetParent(hwnd) ? GetParent(hwnd) : GetWindowOwner(hwnd);
    if (!asked || !SendMessageW(asked, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&colors),
                                reinterpret_cast<LPARAM>(hwnd))) {
        colors = EditColors{};
    }
    // Read-only edits get a fixed background unless the colours ask for transparency.
    if (state.style & ES_READONLY && !colors.transparent) {
        colors.background = 0xFFF0F0F0;
    }
    CairoPtr cr(cairo_create(surface->CairoSurface()));
    cairo_t* c = cr.get();
    // The SOURCE operator replaces pixels, so a transparent background clears what was there; the
    // text is then drawn with OVER.
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    if (colors.transparent) {
        cairo_set_source_rgba(c, 0, 0, 0, 0);
    } else {
        SetSourceArgb(c, colors.background);
    }
    cairo_paint(c);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    RECT client;
    GetClientRect(hwnd, &client);
    cairo_rectangle(c, 0, 0, client.Width(), client.Height());
    cairo_clip(c);
    LayoutPtr layout = MakeLayout(c, state, client.Width(), true);
    POINT origin = LayoutOrigin(state, layout.get(), client);
    SetSourceArgb(c, colors.text);
    cairo_move_to(c, origin.x, origin.y);
    pango_cairo_show_layout(c, layout.get());
    if (state.focused) {
        PangoRectangle caret;
        // The caret is drawn after the composition, at the caret plus the composition's length in
        // the shown text.
        size_t at = state.caret + state.preedit.size();
        pango_layout_get_cursor_pos(layout.get(), Utf8Index(ShownWithPreedit(state), at), &caret, nullptr);
        int x = static_cast<int>(std::floor(origin.x + caret.x / static_cast<double>(PANGO_SCALE)));
        int y = origin.y + caret.y / PANGO_SCALE;
        int height = caret.height / PANGO_SCALE;
        if (state.caretShown) {
            cairo_rectangle(c, x, y, 1, height);
            cairo_fill(c);
        }
        // The input method is told where the caret is even while the blink hides it.
        SetInputMethodCaret(hwnd, RECT{x, y, x + 1, y + height});
    }
    cr.reset();
    EndPaint(hwnd, &paint);
}

bool CopySelection(const EditState& state) {
    // Returns false, copying nothing, for an empty selection or a password field; WM_CUT then
    // deletes nothing either.
    if (state.SelStart() == state.SelEnd() || (state.style & ES_PASSWORD)) {
        return false;
    }
    return SetClipboardText(state.text.substr(state.SelStart(), state.SelEnd() - state.SelStart()));
}

void Undo(HWND hwnd, EditState& state) {
    if (!state.canUndo) {
        return;
    }
    // Undo swaps with the last change, so a second undo redoes it.
    std::swap(state.text, state.undoText);
    state.modified = true;
    size_t caret = state.caret;
    // Restores the other version's caret, clamped to its text, and keeps the current caret for the
    // next swap.
    state.caret = state.anchor = std::min(state.undoCaret, state.text.size());
    state.undoCaret = caret;
    ShowCaretNow(hwnd, state);
    Notify(hwnd, EN_CHANGE);
}

void OnKeyDown(HWND hwnd, EditState& state, WPARAM key) {
    bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    const std::u16string& text = state.text;
    switch (key) {
    case VK_LEFT:
        // Left or Right without Shift on a selection collapses it to that end instead of moving.
        if (!shift && state.caret != state.anchor) {
            MoveCaret(hwnd, state, state.SelStart(), false);
        } else {
            MoveCaret(hwnd, state, ctrl ? WordLeft(text, state.caret) : PreviousPosition(text, state.caret),
                      shift);
        }
        break;
    case VK_RIGHT:
        if (!shift && state.caret != state.anchor) {
            MoveCaret(hwnd, state, state.SelEnd(), false);
        } else {
            size_t next = NextPosition(text, state.caret);
            // CR LF is also one step to the right.
            if (next < text.size() && text[state.caret] == u'\r' && text[next] == u'\n') {
                ++next;
            }
            MoveCaret(hwnd, state, ctrl ? WordRight(text, state.caret) : next, shift);
        }
        break;
    case VK_HOME:
        if (ctrl || !state.Multiline()) {
            MoveCaret(hwnd, state, 0, shift);
        } else {
            // Searches back for LF from the character before the caret. With none found, or the
            // caret at 0, the line starts at 0.
            size_t lineStart = text.rfind(u'\n', state.caret == 0 ? 0 : state.caret - 1);
            MoveCaret(hwnd, state, lineStart == std::u16string::npos || state.caret == 0 ? 0 : lineStart + 1,
                      shift);
        }
        break;
    case VK_END:
        if (ctrl || !state.Multiline()) {
            MoveCaret(hwnd, state, text.size(), shift);
        } else {
            // The line ends at the first CR or LF at or after the caret.
            size_t lineEnd = text.find_first_of(u"\r\n", state.caret);
            MoveCaret(hwnd, state, lineEnd == std::u16string::npos ? text.size() : lineEnd, shift);
        }
        break;
    case VK_UP:
    case VK_DOWN:
        if (state.Multiline()) {
            MoveCaret(hwnd, state, VerticalMove(hwnd, state, key == VK_UP ? -1 : 1), shift);
        }
        break;
    case VK_DELETE:
        if (state.style & ES_READONLY) {
            break;
        }
        if (shift) {
            SendMessageW(hwnd, WM_CUT, 0, 0);
        } else {
            // With nothing selected, Delete first selects the next character (CR LF together),
            // then removes the selection.
            if (state.caret == state.anchor) {
                size_t next = NextPosition(text, state.caret);
                if (next < text.size() && text[state.caret] == u'\r' && text[next] == u'\n') {
                    ++next;
                }
                state.anchor = next;
            }
            ReplaceSelection(hwnd, state, u"");
        }
        break;
    case VK_INSERT:
        if (ctrl) {
            CopySelection(state);
        } else if (shift) {
            SendMessageW(hwnd, WM_PASTE, 0, 0);
        }
        break;
    default:
        break;
    }
}

void OnChar(HWND hwnd, EditState& state, char16_t c) {
    switch (c) {
    // Ctrl+letter codes are handled before the read-only check. Cut and paste go through their
    // messages, which make that check themselves.
    case 1: // Ctrl+A
        state.anchor = 0;
        MoveCaret(hwnd, state, state.text.size(), true);
        return;
    case 3: // Ctrl+C
        CopySelection(state);
        return;
    case 22: // Ctrl+V
        SendMessageW(hwnd, WM_PASTE, 0, 0);
        return;
    case 24: // Ctrl+X
        SendMessageW(hwnd, WM_CUT, 0, 0);
        return;
    case 26: // Ctrl+Z
        Undo(hwnd, state);
        return;
    default:
        break;
    }
    if (state.style & ES_READONLY) {
        return;
    }
    // Backspace selects back to the previous character, swapping so the caret ends at the start,
    // then deletes the selection.
    if (c == 8) { // Backspace
        if (state.caret == state.anchor) {
            state.anchor = PreviousPosition(state.text, state.caret);
            std::swap(state.anchor, state.caret);
        }
        ReplaceSelection(hwnd, state, u"");
        return;
    }
    // Enter inserts CR LF in multi-line edits and does nothing in single-line ones.
    if (c == u'\r') {
        if (state.Multiline()) {
            ReplaceSelection(hwnd, state, u"\r\n");
        }
        return;
    }
    // Other control characters and DEL are dropped.
    if (c < 0x20 || c == 0x7F) {
        return;
    }
    ReplaceSelection(hwnd, state, std::u16string(1, c));
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state is made before any other message is handled. Messages for a window with no state
    // go straight to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto state = std::make_unique<EditState>();
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        state->style = create->style;
        state->text = create->lpszName ? create->lpszName : u"";
        States()[hwnd] = std::move(state);
        EnableInputMethod(hwnd, 1);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    EditState* state = StateOf(hwnd);
    if (!state) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // The style may change after creation (SetWindowLongPtrW with GWL_STYLE): ES_NUMBER switched on
    // later, a password field made plain. The window's style is the one that counts.
    state->style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    switch (message) {
    case WM_NCDESTROY: {
        // The parent may destroy the edit in reply to one of its notifications, with the edit's
        // own handler still running further up the stack: the state goes when that is done.
        auto it = States().find(hwnd);
        KeepUntilWindowCallsEnd(std::shared_ptr<EditState>(std::move(it->second)));
        States().erase(it);
        return 0;
    }
    case WM_SETTEXT: {
        // Replaces the text and resets the caret, scroll, undo and the modified flag, yet still
        // sends EN_CHANGE.
        state->text = lParam ? reinterpret_cast<const char16_t*>(lParam) : u"";
        state->caret = state->anchor = 0;
        state->scrollX = state->scrollY = 0;
        state->canUndo = false;
        state->modified = false;
        InvalidateRect(hwnd, nullptr, 0);
        Notify(hwnd, EN_CHANGE);
        return 1;
    }
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) {
            return 0;
        }
        size_t count = std::min<size_t>(state->text.size(), wParam - 1);
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        std::copy_n(state->text.data(), count, buffer);
        buffer[count] = u'\0';
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state->text.size());
    case WM_SETFONT:
        if (wParam) {
            state->font = *reinterpret_cast<const EditFont*>(wParam);
        }
        if (lParam) {
            InvalidateRect(hwnd, nullptr, 0);
        }
        return 0;
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFOCUS:
        state->focused = true;
        ShowCaretNow(hwnd, *state);
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_IME_COMPOSITION:
        // lParam points to the composition string. Read-only, number and password edits show none.
        state->preedit = lParam ? *reinterpret_cast<const std::u16string*>(lParam) : std::u16string();
        if (state->style & (ES_READONLY | ES_NUMBER | ES_PASSWORD)) {
            state->preedit.clear();
        }
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case WM_KILLFOCUS:
        state->preedit.clear();
        state->focused = false;
        state->caretShown = false;
        state->selecting = false;
        // Losing focus stops the blink and drops the composition and any drag selection.
        KillTimer(hwnd, kCaretTimer);
        InvalidateRect(hwnd, nullptr, 0);
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_TIMER:
        if (wParam == kCaretTimer) {
            state->caretShown = !state->caretShown;
            InvalidateRect(hwnd, nullptr, 0);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN: {
        // A press takes focus and moves the caret, with Shift extending the selection. It then
        // captures the mouse so dragging outside the window keeps selecting.
        if (GetFocus() != hwnd) {
            SetFocus(hwnd);
        }
        bool extend = wParam & MK_SHIFT;
        MoveCaret(hwnd, *state, IndexAtPoint(hwnd, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}),
                  extend);
        state->selecting = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->selecting && (wParam & MK_LBUTTON)) {
            MoveCaret(hwnd, *state,
                      IndexAtPoint(hwnd, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->selecting) {
            state->selecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        size_t at = IndexAtPoint(hwnd, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Selects from the start of the word under the point to the next space. Starting WordLeft
        // one past the point keeps a click on a word's first letter in that word: a click at 3 in
        // "ab cd" anchors at 3, not 0.
        state->anchor = WordLeft(state->text, std::min(at + 1, state->text.size()));
        size_t end = at;
        while (end < state->text.size() && state->text[end] != u' ') {
            ++end;
        }
        MoveCaret(hwnd, *state, end, true);
        return 0;
    }
    case WM_CAPTURECHANGED:
        state->selecting = false;
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(hwnd, *state, wParam);
        return 0;
    case WM_CHAR:
        OnChar(hwnd, *state, static_cast<char16_t>(wParam));
        return 0;
    case WM_CUT:
        if (!(state->style & ES_READONLY) && CopySelection(*state)) {
            ReplaceSelection(hwnd, *state, u"");
        }
        return 0;
    case WM_COPY:
        CopySelection(*state);
        return 0;
    case WM_PASTE:
        if (!(state->style & ES_READONLY)) {
            ReplaceSelection(hwnd, *state, GetClipboardText());
        }
        return 0;
    case WM_CLEAR:
        if (!(state->style & ES_READONLY)) {
            ReplaceSelection(hwnd, *state, u"");
        }
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        Undo(hwnd, *state);
        // Gives canUndo after the swap, which stays true; a reply of 0 means there was nothing to
        // undo.
        return state->canUndo;
    case EM_CANUNDO:
        return state->canUndo;
    case EM_GETSEL: {
        auto start = static_cast<DWORD>(state->SelStart());
        auto end = static_cast<DWORD>(state->SelEnd());
        if (wParam) {
            *reinterpret_cast<DWORD*>(wParam) = start;
        }
        if (lParam) {
            *reinterpret_cast<DWORD*>(lParam) = end;
        }
        // The reply packs both ends into 16 bits each, capped at 0xFFFF; the DWORD pointers
        // receive the full values.
        return MAKELPARAM(static_cast<int>(std::min<DWORD>(start, 0xFFFF)),
                          static_cast<int>(std::min<DWORD>(end, 0xFFFF)));
    }
    case EM_SETSEL: {
        // Both ends are read as signed 32-bit values, so -1 arrives as -1.
        auto start = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        auto end = static_cast<intptr_t>(static_cast<int32_t>(lParam));
        size_t size = state->text.size();
        if (start < 0) {
            // -1 removes the selection and leaves the caret where it is.
            state->anchor = state->caret;
        } else {
            size_t from = std::min<size_t>(static_cast<size_t>(start), size);
            // An end below 0 selects to the end of the text; both ends are clamped to the text
            // length.
            size_t to = end < 0 ? size : std::min<size_t>(static_cast<size_t>(end), size);
            // Never between the halves of a surrogate pair: a selection grows to whole
            // characters, a caret goes before the character.
            auto inPair = [&](size_t pos) {
                return pos > 0 && pos < size && IsLowSurrogate(state->text[pos]) &&
                       IsHighSurrogate(state->text[pos - 1]);
            };
            const bool forward = to > from;
            if (inPair(from)) {
                // With a pair at 2 and 3, EM_SETSEL(3, 3) moves both ends to 2, putting the caret
                // before the character.
                from = from <= to ? from - 1 : from + 1;
            }
            if (inPair(to)) {
                to = forward ? to + 1 : to - 1;
            }
            state->anchor = from;
            state->caret = to;
        }
        ShowCaretNow(hwnd, *state);
        return 0;
    }
    case EM_REPLACESEL:
        if (lParam) {
            ReplaceSelection(hwnd, *state, reinterpret_cast<const char16_t*>(lParam), wParam != 0);
        }
        return 0;
    case EM_LIMITTEXT:
        // 0 sets the limit to 0x7FFFFFFE; any other value becomes the limit itself.
        state->limit = wParam == 0 ? 0x7FFFFFFE : static_cast<size_t>(wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state->limit);
    case EM_SETREADONLY:
        state->style = wParam ? (state->style | ES_READONLY) : (state->style & ~ES_READONLY);
        // The style is written back to the window because every message reloads the state's style
        // from there.
        SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(state->style));
        InvalidateRect(hwnd, nullptr, 0);
        return 1;
    case WM_STYLECHANGED:
        KeepCaretVisible(hwnd, *state);
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case EM_GETMODIFY:
        return state->modified;
    case EM_SETMODIFY:
        state->modified = wParam != 0;
        return 0;
    case EM_SETPASSWORDCHAR:
        // As the system control does: a character turns the password style on, 0 turns it off.
        state->passwordChar = static_cast<char16_t>(wParam);
        state->style = wParam ? (state->style | ES_PASSWORD) : (state->style & ~ES_PASSWORD);
        // Turning the password style off puts back the default character.
        if (!wParam) {
            state->passwordChar = u'\u25CF';
        }
        SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(state->style));
        KeepCaretVisible(hwnd, *state);
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case EM_GETPASSWORDCHAR:
        return (state->style & ES_PASSWORD) ? state->passwordChar : 0;
    case EM_SETMARGINS:
        if (wParam & EC_LEFTMARGIN) {
            // The left margin comes from the low word of lParam and the right margin from the high
            // word; only the sides named in wParam change.
            state->marginLeft = std::max(0, static_cast<int>(LOWORD(lParam)));
        }
        if (wParam & EC_RIGHTMARGIN) {
            state->marginRight = std::max(0, static_cast<int>(HIWORD(lParam)));
        }
        KeepCaretVisible(hwnd, *state);
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case EM_GETMARGINS:
        return MAKELPARAM(state->marginLeft, state->marginRight);
    case WM_SIZE:
        // After a resize only the scroll is brought in line; no repaint is asked for here.
        KeepCaretVisible(hwnd, *state);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

void RegisterEditWindowClass() {
    WNDCLASSW editClass;
    // CS_DBLCLKS lets double clicks arrive as WM_LBUTTONDBLCLK, which the word selection needs.
    editClass.style = CS_DBLCLKS;
    editClass.lpfnWndProc = EditProc;
    editClass.hCursor = IDC_IBEAM;
    editClass.lpszClassName = kEditClassName;
    RegisterClassW(editClass);
}

} // namespace tessel
