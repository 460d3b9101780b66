// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/keyboard/MAirBladder.h"

#include "toolkit/core/MRender.h"
#include "toolkit/core/Manager.h"
#include "toolkit/platform/Window.h"

#include <algorithm>

namespace tessel {

// Each mode puts fixed margins around the W x H text. Example: RIGHT with anchor (100, 200), 2
// lines of 16 and width 80 gives H 32 and top 200 - 16 - 10 = 174, so the result is {100, 174,
// 220, 226}.
RECT AirBladderRect(POINT anchor, int mode, int lines, int textWidth, int lineHeight) {
    const int x = anchor.x, y = anchor.y, W = textWidth;
    const int H = lines * lineHeight;
    switch (mode) {
    case AIRBLADDER_MODE_RIGHT: {
        const int top = y - H / 2 - 10;
        return {x, top, x + W + 40, top + H + 20};
    }
    case AIRBLADDER_MODE_LEFT:
        // LEFT ends at the anchor's x and starts 27 pixels above it.
        return {x - W - 40, y - 27, x, y + H - 7};
    case AIRBLADDER_MODE_BELOW:
        return {x - 25, y, x + W + 15, y + H + 30};
    case AIRBLADDER_MODE_ABOVE: {
        // ABOVE is centred horizontally on the anchor, and its bottom edge sits on the anchor.
        const int left = x - (W + 30) / 2;
        return {left, y - H - 20, left + W + 30, y};
    }
    case AIRBLADDER_MODE_RIGHT_TOP: {
        // Opens right of the anchor from just above it, as tall as the text and its margins.
        const int top = y - 10;
        return {x, top, x + W + 40, top + std::max(1, lines - 2) * lineHeight + 20};
    }
    default:
        // For an unknown mode, AutoFit sees the empty rectangle and leaves the window where it is.
        return {};
    }
}

MAirBladder::MAirBladder() = default;

const Font& MAirBladder::TextFont() {
    // The font is made on first use and then kept, so the font name read at that moment stays in
    // use.
    if (!m_font) {
        m_font.emplace(Manager::GetFontName(), kFontSize);
    }
    return *m_font;
}

int MAirBladder::SetAirBladderMsg(const std::u16string& text, POINT anchor, int type, int mode) {
    // When all four values repeat, the early return does not restart the hide timer, so resending
    // the same message does not keep the balloon up longer.
    if (text == m_text && anchor == m_anchor && type == m_type && mode == m_mode) {
        return 1;
    }
    m_centred = false;
    m_text = text;
    m_anchor = anchor;
    m_type = type;
    m_mode = mode;
    AutoFit();
    // A non-STAY type restarts the 5 s timer, and STAY cancels a pending one. This happens even
    // when AutoFit returned early.
    if (type != AIRBLADDER_TYPE_STAY) {
        SetTimer(kHideTimer, kHideAfterMs);
    } else {
        KillTimer(kHideTimer);
    }
    return 1;
}

void MAirBladder::AutoFit() {
    // Without a window nothing is measured, so m_lines, m_textHeight and m_centred keep their
    // earlier values.
    if (m_text.empty() || !m_hwnd) {
        return;
    }
    // The widest line, and the height of one line.
    int width = 0;
    m_lines = 1;
    size_t start = 0;
    while (true) {
        const size_t end = m_text.find(u'\n', start);
        // With npos as the length, substr takes the rest of the text. Each newline adds a line, so
        // u"a\n" counts two lines, the second one empty.
        const std::u16string line = m_text.substr(start, end == std::u16string::npos ? end : end - start);
        width = std::max(width, Graphics::Measure(line, TextFont(), DT_SINGLELINE | DT_NOPREFIX).width);
        if (end == std::u16string::npos) {
            break;
        }
        ++m_lines;
        start = end + 1;
    }
    // The line height is measured from a sample of one capital and one lower-case letter, the same
    // for every line.
    const int lineHeight = Graphics::Measure(u"Ag", TextFont(), DT_SINGLELINE).height;
    m_textHeight = m_lines * lineHeight;
    m_centred = m_lines == 1 || m_mode == AIRBLADDER_MODE_ABOVE;
    RECT place = AirBladderRect(m_anchor, m_mode, m_lines, width, lineHeight);
    if (place.IsEmpty()) {
        return;
    }
    // Kept inside the work area; the left and top edges win.
    const RECT work = GetWorkArea(GetParentHwnd() ? GetParentHwnd() : m_hwnd);
    // A spill past the right or bottom edge shifts the rectangle back by the overflow, but a spill
    // past the left or top edge takes priority. With a work area of 0..1000, 950..1100 moves by
    // -100 and -20..80 moves by +20.
    const int dx = std::max<int>(work.left - place.left, std::min<int>(0, work.right - place.right));
    const int dy = std::max<int>(work.top - place.top, std::min<int>(0, work.bottom - place.bottom));
    place = {place.left + dx, place.top + dy, place.right + dx, place.bottom + dy};
    SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    PaintNow();
}

void MAirBladder::PaintWindow(Graphics& g, int width, int height) {
    // The background is drawn only when both sides are over 1 pixel.
    if (m_backImage && width > 1 && height > 1) {
        MRender::DrawImageFrame(g, m_backImage->Frame(0), {0, 0, width - 1, height - 1}, 0, 0,
                                m_backImage->Width(), m_backImage->Height(), kBackCorner);
    }
    if (m_text.empty()) {
        return;
    }
    const uint32_t format = (m_centred ? DT_CENTER | DT_VCENTER : DT_LEFT | DT_TOP) | DT_NOPREFIX |
                            (m_lines == 1 ? DT_SINGLELINE : 0);
    // The text box is 8 pixels in from each side and vertically centred on m_textHeight, then
    // nudged down by one pixel per extra line. Example: height 52 with two lines of 16 gives text
    // height 32 and top (52 - 32) / 2 + 1 = 11.
    g.DrawText(m_text, {8, (height - m_textHeight) / 2 + m_lines - 1, width - 16, m_textHeight + 2},
               TextFont(), kTextColor, format);
}

LRESULT MAirBladder::OnKillFocus() {
    // A RIGHT_TOP balloon stays shown when focus leaves, but its hide timer is cancelled as well,
    // so it stays until something hides it.
    if (m_mode != AIRBLADDER_MODE_RIGHT_TOP) {
        Show(false);
    }
    KillTimer(kHideTimer);
    return 0;
}

LRESULT MAirBladder::OnTimer(UINT id) {
    if (id != kHideTimer) {
        return 0;
    }
    // The timer is killed before the hide, so it fires only once per setting.
    KillTimer(kHideTimer);
    Show(false);
    return 0;
}

// The arrow pictures are only stored; nothing in this class paints them.
BOOL MAirBladder::LoadArrowLImage(const std::u16string& fileName) {
    m_arrowLeft = LoadSkinImage(fileName);
    return m_arrowLeft != nullptr;
}
BOOL MAirBladder::LoadArrowRImage(const std::u16string& fileName) {
    m_arrowRight = LoadSkinImage(fileName);
    return m_arrowRight != nullptr;
}
BOOL MAirBladder::LoadArrowTImage(const std::u16string& fileName) {
    m_arrowTop = LoadSkinImage(fileName);
    return m_arrowTop != nullptr;
}

} // namespace tessel
