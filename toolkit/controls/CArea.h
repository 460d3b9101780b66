// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MControl.h"

namespace tessel {

/// A plain area for backgrounds and translucent overlays: an opaque fill (optionally framed) or
/// a colour veil that fades linearly from one transparency to another.
class TESSEL_EXPORT CArea : public MControl {
public:
    CArea(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"CArea"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;

    /// Transparencies in percent (0 opaque, 100 clear) at the start and the end of the fade, and
    /// the colour (COLORREF). Repaints when visible.
    void SetTransparent(int startPercent, int endPercent, COLORREF color);
    /// A 1-pixel frame in `frameColor` (ARGB) around the fill; the third value is not used.
    void SetFrame(BOOL on, Argb frameColor, int unused = 0);
    /// 1 fades from top to bottom (the default), 0 from left to right.
    void SetFadeDirection(int vertical) {
        m_vertical = vertical;
        UpdateControl(1);
    }

private:
    int m_vertical = 1;
    int m_startPercent = 80;
    int m_endPercent = 80;
    COLORREF m_color = 0xFFFFFF;
    BOOL m_frameOn = 0;
    Argb m_frameColor = 0xFE050505;
};

} // namespace tessel
