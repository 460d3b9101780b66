// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MControlFont.h"

#include <memory>

namespace tessel {

/// The base of the two scroll bars. A bar represents a content extent (the maximum range) of
/// which a page is visible; its position runs from 0 to the maximum. The bar has no end buttons:
/// the thumb is dragged, a press beside it jumps a page. The geometry is recomputed whenever the
/// rectangle, maximum, position, page or step changes. Panels carry one of each (ids 1 and 2).
class TESSEL_EXPORT MScroll : public MControlFont {
public:
    /// Thumbs never get shorter than this (or the track, when that is shorter).
    static constexpr int kMinThumb = 10;

    MScroll(MObject* parent, UINT id, const CRect& rect, BOOL visible);

    const char16_t* GetClassNameW() const override { return u"MScroll"; }
    /// Loads the window's scroll strip.
    void InitControl(PaintManager* manager) override;
    void SetControlRect(const CRect& rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    /// Adds the position as `value` and the maximum as `maximum`.
    void InspectControl(ControlProperties& properties) const override;

    // Virtual operations, in this order.
    /// Moves the thumb by `delta` pixels (cut to the bar), updates the position and notifies
    /// NM_SCROLLED; returns the delta applied.
    virtual int MoveRange(int delta);
    /// Recomputes page, thumb and the scroll-needed flag; returns the position.
    virtual int SetRange();
    /// The same with the position measured against (maximum - visible extent).
    virtual int SetRangeEx();

    /// The content extent; with an automatic page, the page is computed again. Returns 1.
    BOOL SetScrollMaxRange(int maximum);
    /// The position, clamped to 0 ... maximum. Returns 1.
    BOOL SetScrollCurrentPos(int position);
    /// The position for SetRangeEx, clamped likewise. Returns 1.
    BOOL SetScrollCurrentPosEx(int position);
    /// A nonzero page turns the automatic page off; a nonzero step replaces the step. Returns 1.
    BOOL SetScrollSize(int page, int step);
    BOOL SetScrollInfo(int maximum, int position, int page, int step);
    /// Moves by rows x step, clamped to 0 ... maximum; 1 when the position changed.
    int ScrollRow(int rows);
    int GetScrollMaxRange() const { return m_max; }
    int GetScrollCurrentPos() const { return m_position; }
    int GetScrollPage() const { return m_page; }
    int GetScrollStep() const { return m_step; }
    /// 1 while the bar notifies its parent of a move.
    BOOL IsChangeing() const { return m_changing; }
    /// Whether the page is smaller than the maximum; otherwise the bar ignores the mouse.
    BOOL IsScrollNeeded() const { return m_scrollNeeded; }
    const CRect& GetThumbRect() const { return m_thumb; }
    /// 0 normal, 1 mouse over the thumb, 2 dragging.
    int GetState() const { return m_state; }

protected:
    /// Whether the bar runs top to bottom (else left to right).
    virtual bool IsVertical() const = 0;
    /// The bar's length along its axis.
    int Track() const;
    int BarStart() const { return IsVertical() ? m_rect.top : m_rect.left; }
    int Along(CPoint point) const { return IsVertical() ? point.y : point.x; }
    int ThumbStart() const { return IsVertical() ? m_thumb.top : m_thumb.left; }
    /// Fills in the page when it is computed and returns the thumb length for the track.
    int ComputeThumbLength(int track);
    /// Places the thumb `length` long at `start` along the bar.
    void PlaceThumb(int start, int length);
    /// The shared geometry; `against` is the extent the position is measured against.
    int Layout(int64_t against, bool correctOverrun);
    void SetState(int state);

    const Surface* m_strip = nullptr; // owned by the window's image cache
    int m_max = 1000;
    int m_position = 0;
    int m_page = 0;
    BOOL m_autoPage = 0;
    int m_step = 10;
    CRect m_thumb;
    BOOL m_scrollNeeded = 0;
    BOOL m_inside = 0;
    int m_state = 0;
    int m_anchor = -1;
    BOOL m_changing = 0;
    /// Lives as long as the bar: tells MoveRange whether the bar outlived its own notification.
    std::shared_ptr<int> m_life = std::make_shared<int>();
};

/// The vertical bar along a panel's right edge. Its strip has three columns: the track, the thumb
/// under the mouse and the thumb otherwise.
class TESSEL_EXPORT CScrollVertical : public MScroll {
public:
    CScrollVertical(MObject* parent, UINT id, const CRect& rect, BOOL visible);
    const char16_t* GetClassNameW() const override { return u"CScrollVertical"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    int SetRange() override;
    int SetRangeEx() override;

protected:
    bool IsVertical() const override { return true; }
};

/// The horizontal bar along a panel's bottom edge. Its strip has four rows; rows 1 to 3 are the
/// thumb normal, under the mouse and dragged.
class TESSEL_EXPORT CScrollHorizontal : public MScroll {
public:
    CScrollHorizontal(MObject* parent, UINT id, const CRect& rect, BOOL visible);
    const char16_t* GetClassNameW() const override { return u"CScrollHorizontal"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    int SetRange() override;

protected:
    bool IsVertical() const override { return false; }
};

} // namespace tessel
