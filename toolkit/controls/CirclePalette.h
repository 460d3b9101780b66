// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MControlFont.h"

namespace tessel {

/// A colour wheel: its picture (SetImage) stretched over the control, a small ring marking the
/// picked point and a disc in the picked colour in the middle. Points on the ring between the
/// inner and the outer radius pick the colour of the picture at that point and send
/// NM_COLORPICKED (0, COLORREF). The radii, the disc and the thumb's first place follow the
/// control's size; at 150 x 150 the ring runs from 36 to 73 pixels from the centre.
class TESSEL_EXPORT CirclePalette : public MControlFont {
public:
    /// The size at which the wheel's measures are given.
    static constexpr int kReferenceSize = 150;

    CirclePalette(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"CirclePalette"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    /// Puts the thumb back to its first place.
    void SetControlRect(const CRect& rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    /// Adds the picked colour (COLORREF) as `value`.
    void InspectControl(ControlProperties& properties) const override;

    /// The picked colour (COLORREF), red at first.
    COLORREF GetSelectColor() const { return m_color; }
    /// Picks at a point on the ring: moves the thumb there, takes the picture's colour under it,
    /// repaints and notifies. Points off the ring, on a bare part of the picture or under the
    /// thumb already change nothing. Returns 0.
    int MoveThumbPos(CPoint point);
    /// The distance of a point from the control's centre, truncated.
    int GetDistanse(CPoint point) const;
    const CRect& GetThumbRect() const { return m_thumb; }
    /// 0 normal, 1 mouse over the thumb, 2 dragging.
    int GetState() const { return m_state; }
    /// The pickable ring in pixels from the centre, scaled to the control.
    int InnerRadius() const;
    int OuterRadius() const;

private:
    CPoint Centre() const;
    /// A length given for the reference size, scaled to the control's smaller side.
    int Scaled(int length) const;
    /// The picture's colour under a point of the control; false where it shows nothing.
    bool ColorAt(CPoint point, COLORREF& color) const;
    void PlaceThumbAt(CPoint centre);

    static constexpr int kThumb = 10;
    CRect m_thumb;
    int m_state = 0;
    CPoint m_lastPoint{-1, -1};
    COLORREF m_color = 0x0000FF;
};

} // namespace tessel
