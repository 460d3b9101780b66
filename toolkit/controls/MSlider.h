// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MControlFont.h"

#include <string>

namespace tessel {

/// A horizontal slider from a minimum to a maximum: a track image, a fill image up to the thumb,
/// and the thumb drawn with the state images (normal, hover, down). The thumb is placed from the
/// position by one rule, for drawing and for hit testing alike. Every change made with the mouse
/// or the wheel sends NM_SCROLLED with the value; a release sends NM_CLICKED.
class TESSEL_EXPORT MSlider : public MControlFont {
public:
    MSlider(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"MSlider"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    /// Takes a thumb size of 0 from the hover image and places the thumb.
    void SetControlRect(const CRect& rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    /// Down (direction 1) lowers the value by 1, up raises it, within the range.
    BOOL OnControlScroll(UINT kind, UINT direction, CPoint point) override;
    /// Adds the value (GetProgress) as `value`.
    void InspectControl(ControlProperties& properties) const override;

    /// The track and fill pictures, from the window's image cache; 0 without a window or when the
    /// file cannot be loaded.
    BOOL SetBackGroundImage(const std::u16string& fileName);
    BOOL SetForeGroundImage(const std::u16string& fileName);
    /// Sets the value (above the maximum: the maximum; below the minimum: nothing) and repaints;
    /// sends nothing. Returns the position (value - minimum).
    int SetProgress(int value);
    /// The value: minimum + position.
    int GetProgress() const { return m_min + m_position; }
    void SetMaxProgress(int maximum);
    int GetMaxProgress() const { return m_max; }
    void SetMinProgress(int minimum);
    int GetMinProgress() const { return m_min; }
    void SetShowText(BOOL on);
    /// The thumb's size; 0 takes the hover image's width or height.
    void SetThumbSize(int width, int height);
    /// Moves the thumb to the value under the point and notifies NM_SCROLLED when it changed;
    /// returns the position.
    int MoveThumbPos(CPoint point);
    /// Where the thumb is, in window coordinates.
    const CRect& GetThumbRect() const { return m_thumb; }
    /// 0 normal, 1 mouse over the thumb, 2 dragging.
    int GetState() const { return m_state; }

private:
    int Range() const { return m_max - m_min; }
    /// The thumb's left edge from the control's left for a position.
    int ThumbX(int position) const;
    void PlaceThumb();
    void SetState(int state);

    int m_min = 0;
    int m_max = 10;
    int m_position = 0;
    int m_thumbWidth = 29;
    int m_thumbHeight = 29;
    CRect m_thumb;
    int m_state = 0;
    StateImage m_track;
    StateImage m_fill;
    BOOL m_showText = 1;
};

} // namespace tessel
