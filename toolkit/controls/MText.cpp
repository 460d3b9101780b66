// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MText.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlFactory.h"

namespace tessel {

namespace {

// Registers the label with the control factory, which ignores the factory's enabled flag, and
// draws it. The drawing is an optional back fill, then the title with DrawText flags built from
// the alignment, multi-line, vertical-centring and shadow settings. Each setter stores its value
// and requests a repaint. CGDIText swaps in its own font through TextFont and rebuilds its cached
// font only when the control's size or style changes.
[[maybe_unused]] const bool kRegistered = ControlFactory::Register(
    u"MText", [](MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible, BOOL) {
        return std::make_unique<MText>(parent, id, rect, title, visible);
    });

} // namespace

MText::MText(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible)
    // Enabled, as the factory table says, but never responsive: clicks pass to what is beneath.
    : MControlFont(parent, id, rect, title, visible, 1, 0) {}

void MText::EnableTextBack(BOOL on, Argb color) {
    m_back = on;
    m_backColor = color;
    UpdateControl(1);
}

void MText::EnableMultiLine(BOOL on) {
    m_multiLine = on;
    UpdateControl(1);
}

void MText::EnableShadow(BOOL on) {
    m_shadow = on;
    UpdateControl(1);
}

void MText::EnableVCenter(BOOL on) {
    m_vCenter = on;
    UpdateControl(1);
}

void MText::SetMarkText(const std::u16string& text, Argb color) {
    m_markText = text;
    m_markColor = color;
    UpdateControl(1);
}

void MText::SetTitleMarkText(const std::u16string& title, const std::u16string& mark, Argb color) {
    m_title = title;
    // m_title is assigned directly; the repaint comes from SetMarkText.
    SetMarkText(mark, color);
}

BOOL MText::DrawControl(Graphics& g, const CRect&) {
    DrawCached(*this, g, [this](Graphics& c) {
        const IntRect whole{0, 0, m_rect.Width(), m_rect.Height()};
        // The back fill is drawn before the empty-title check, so an untitled label still shows
        // its fill.
        if (m_back) {
            c.FillRect(whole, m_backColor);
        }
        if (m_title.empty()) {
            return;
        }
        // m_hAlign 1 centres the text, 2 right-aligns it, and any other value aligns it left.
        uint32_t format = m_hAlign == 1 ? DT_CENTER : m_hAlign == 2 ? DT_RIGHT : DT_LEFT;
        if (m_multiLine) {
            format |= DT_WORDBREAK;
            // Multi-line text ignores m_vAlign and is centred vertically only when CentreMultiLine
            // says so.
            if (CentreMultiLine()) {
                format |= DT_VCENTER;
            }
        } else {
            format |= DT_SINGLELINE | DT_WORD_ELLIPSIS;
            // m_vAlign 4 centres vertically, 8 aligns to the bottom, and any other value aligns to
            // the top.
            format |= m_vAlign == 4 ? DT_VCENTER : m_vAlign == 8 ? DT_BOTTOM : DT_TOP;
        }
        const Font& font = TextFont();
        if (m_shadow) {
            // The shadow is drawn first, one pixel right and down, so the title drawn next covers
            // all of it but that offset.
            c.DrawText(m_title, {1, 1, whole.width, whole.height}, font, 0xC0000000, format);
        }
        c.DrawText(m_title, whole, font, m_enabled ? m_textColors[0] : m_textColors[3], format);
    });
    return 1;
}

CGDIText::CGDIText(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible)
    : MText(parent, id, rect, title, visible) {}

const Font& CGDIText::TextFont() {
    // The first call always builds the font, because m_arial is empty. Later calls rebuild it only
    // when size or style differ; for example, a bold and italic style gives bold weight with
    // italics on.
    if (!m_arial || m_arialSize != m_fontSize || m_arialStyle != m_fontStyle) {
        m_arial.emplace(u"Arial", m_fontSize,
                        (m_fontStyle & FontStyleBold) ? FontWeightBold : FontWeightNormal,
                        (m_fontStyle & FontStyleItalic) != 0, (m_fontStyle & FontStyleUnderline) != 0);
        m_arialSize = m_fontSize;
        m_arialStyle = m_fontStyle;
    }
    return *m_arial;
}

} // namespace tessel
