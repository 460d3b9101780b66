// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/CArea.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/MRender.h"

namespace tessel {

namespace {

// Registers the class by name at static initialisation so the ControlFactory can build it from its
// name; the title argument is dropped because CArea has no text.
[[maybe_unused]] const bool kRegistered = ControlFactory::Register(
    u"CArea", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL enabled) {
        return std::make_unique<CArea>(parent, id, rect, visible, enabled);
    });

} // namespace

CArea::CArea(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MControl(parent, id, rect, visible, enabled, 1) {}

void CArea::SetTransparent(int startPercent, int endPercent, COLORREF color) {
    m_startPercent = startPercent;
    m_endPercent = endPercent;
    m_color = color;
    // Any change repaints; the header's defaults are 80 and 80, so a fresh CArea draws a veil and
    // not a plain fill.
    UpdateControl(1);
}

void CArea::SetFrame(BOOL on, Argb frameColor, int) {
    m_frameOn = on;
    m_frameColor = frameColor;
    UpdateControl(1);
}

BOOL CArea::DrawControl(Graphics& g, const CRect&) {
    DrawCached(*this, g, [this](Graphics& c) {
        const int w = m_rect.Width(), h = m_rect.Height();
        // Any nonzero percent selects the veil. Only start and end both 0 fall through to the
        // framed or plain opaque fill, so SetTransparent(0, 0, c) behaves as a solid fill of c.
        if (m_startPercent != 0 || m_endPercent != 0) {
            auto veil = Surface::Create(w, h);
            // If the veil surface cannot be created, nothing is drawn for this pass.
            if (!veil) {
                return;
            }
            veil->Fill(Premultiply(ColorRefToArgb(m_color, 0xFE)));
            if (m_vertical) {
                // m_vertical chooses the fade axis; source and destination are the same full-size
                // rectangle, so the veil is not scaled.
                MRender::DrawVerticalTransition(c, *veil, {0, 0, w, h}, {0, 0, w, h}, m_startPercent,
                                                m_endPercent);
            } else {
                MRender::DrawHorizontalTransition(c, *veil, {0, 0, w, h}, {0, 0, w, h}, m_startPercent,
                                                  m_endPercent);
            }
        } else if (m_frameOn) {
            // The frame is drawn by filling the whole area and then overpainting an inset by 1 on
            // each side. For example, a 10x6 area keeps an 8x4 fill at (1,1) and a 1-pixel border.
            c.ClearRect({0, 0, w, h}, m_frameColor);
            c.ClearRect({1, 1, w - 2, h - 2}, ColorRefToArgb(m_color, 0xFF));
        } else {
            c.ClearRect({0, 0, w, h}, ColorRefToArgb(m_color, 0xFF));
        }
    });
    // Always reports the control as drawn, even when the veil could not be made.
    return 1;
}

} // namespace tessel
