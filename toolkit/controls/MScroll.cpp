// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MScroll.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/PaintManager.h"

#include <algorithm>

namespace tessel {

namespace {

// The ends of a strip piece that keep their size when the piece is stretched along the bar.
constexpr int kEnd = 6;

// Draws the `src` piece of a strip along one axis: the first and last kEnd pixels unscaled, the
// middle stretched.
void DrawThreePieces(Graphics& g, const Surface& strip, const IntRect& src, const IntRect& dst,
                     bool vertical) {
    // Each axis copies three pieces from `src` to `dst`: the leading kEnd pixels, the stretched
    // middle (length minus 2 x kEnd) and the trailing kEnd pixels, taken from the source's far
    // edge.
    if (vertical) {
        g.DrawImage(strip, {src.x, src.y, src.width, kEnd}, IntRect{dst.x, dst.y, dst.width, kEnd});
        g.DrawImage(strip, {src.x, src.y + kEnd, src.width, src.height - 2 * kEnd},
                    IntRect{dst.x, dst.y + kEnd, dst.width, dst.height - 2 * kEnd});
        g.DrawImage(strip, {src.x, src.Bottom() - kEnd, src.width, kEnd},
                    IntRect{dst.x, dst.Bottom() - kEnd, dst.width, kEnd});
    } else {
        g.DrawImage(strip, {src.x, src.y, kEnd, src.height}, IntRect{dst.x, dst.y, kEnd, dst.height});
        g.DrawImage(strip, {src.x + kEnd, src.y, src.width - 2 * kEnd, src.height},
                    IntRect{dst.x + kEnd, dst.y, dst.width - 2 * kEnd, dst.height});
        g.DrawImage(strip, {src.Right() - kEnd, src.y, kEnd, src.height},
                    IntRect{dst.Right() - kEnd, dst.y, kEnd, dst.height});
    }
}

// Without a strip the thumb is still shown, as a plain light bar.
constexpr Argb kPlainThumb = 0xA0C8C8C8;

} // namespace

MScroll::MScroll(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MControlFont(parent, id, rect, u"", visible, 1, 1) {}

// A nonzero scroll id from the manager selects a PNG resource by id; otherwise a per-axis file
// name is used. The strip points into the manager's image cache, so the cache must outlive the
// bar.
void MScroll::InitControl(PaintManager* manager) {
    if (!manager) {
        return;
    }
    const bool vertical = IsVertical();
    const int id = vertical ? manager->GetScrollVID() : manager->GetScrollHID();
    ImageCache& images = manager->GetImageCache();
    const ImgResInfo* info =
        id ? images.AddImgResInfo(id, u"PNG", 1, false)
           : images.AddImgResInfo(vertical ? u"img_scroll_v.png" : u"img_scroll_h.png", 1);
    m_strip = info ? &info->Picture() : nullptr;
    UpdateControl(1);
}

void MScroll::SetControlRect(const CRect& rect) {
    MControlFont::SetControlRect(rect);
    SetRange();
}

int MScroll::Track() const {
    return std::max(0, IsVertical() ? m_rect.Height() : m_rect.Width());
}

// Through m_autoPage, a page of 0 becomes an automatic page that is recomputed on every call.
// Example: track 200 and max 1000 give page 200 and a raw length of 40, which is raised to
// min(100, 150) = 100 and stays 100 after the clamp.
int MScroll::ComputeThumbLength(int track) {
    // An automatic page follows the bar's length as well as the maximum.
    if (m_autoPage) {
        m_page = 0;
    }
    if (m_page == 0) {
        m_page = track;
        // When the content is more than ten times the bar's length, the page is a tenth of the
        // content. Example: track 40 and max 1000 give page 100 instead of 40.
        if (m_max > 10 * track) {
            m_page = m_max / 10;
        }
        m_autoPage = 1;
    }
    if (track <= 0) {
        return 0;
    }
    int length = m_max > 0 ? int(double(m_page) / m_max * track) : track;
    // Short thumbs are raised to 100 pixels, or to the track minus 50. Example: a 40-pixel track
    // gives -10, which the clamp below raises to 10.
    if (length < 100) {
        length = std::min(100, track - 50);
    }
    // Short bars would get no thumb (or one of negative length); a page past the maximum one
    // longer than the bar.
    return std::clamp(length, std::min(kMinThumb, track), track);
}

void MScroll::PlaceThumb(int start, int length) {
    if (IsVertical()) {
        m_thumb = {m_rect.left, start, m_rect.right, start + length};
    } else {
        m_thumb = {start, m_rect.top, start + length, m_rect.bottom};
    }
}

// `against` is the extent the position is divided by: m_max for SetRange, or m_max minus the track
// for SetRangeEx. Example: track 200, thumb 100 (so free 100), position 500 and against 1000 place
// the thumb 50 pixels in.
int MScroll::Layout(int64_t against, bool correctOverrun) {
    const int track = Track();
    const int length = ComputeThumbLength(track);
    const int free = track - length;
    const int start = BarStart();
    int thumb = start + (against > 0 && free > 0 ? int(double(m_position) / double(against) * free) : 0);
    // The thumb's start is only kept within the track here, so it can still stick out past the
    // end; with correctOverrun, the block below pulls it back.
    thumb = std::clamp(thumb, start, start + track);
    PlaceThumb(thumb, length);
    if (correctOverrun && thumb + length > start + track) {
        thumb = start + free;
        PlaceThumb(thumb, length);
        // The position is derived back from the pulled-in thumb, scaled against m_max. A thumb at
        // the far end therefore yields exactly m_max.
        m_position = free > 0 ? int(int64_t(thumb - start) * m_max / free) : 0;
    }
    // The thumb is laid out even when no scrolling is needed; only drawing and the mouse handlers
    // consult this flag.
    m_scrollNeeded = m_page < m_max;
    return m_position;
}

int MScroll::MoveRange(int delta) {
    if (delta == 0) {
        return 0;
    }
    const int track = Track();
    const int start = BarStart();
    const int length = IsVertical() ? m_thumb.Height() : m_thumb.Width();
    const int from = ThumbStart();
    // The upper bound is raised to `start` so that the clamp range stays valid when the thumb is
    // longer than the track.
    const int to = std::clamp(from + delta, start, std::max(start, start + track - length));
    const int applied = to - from;
    if (applied == 0) {
        return 0;
    }
    // The length is recomputed because an automatic page may have changed with the track. The
    // thumb is then pulled in again so that the new length fits.
    const int newLength = ComputeThumbLength(track);
    const int placed = std::min(to, start + track - newLength);
    PlaceThumb(placed, newLength);
    const int free = track - newLength;
    // Example: free 100, thumb 50 pixels in and max 1000 give position 500. The 64-bit product
    // keeps pixels x max from overflowing.
    m_position = free > 0 ? int(int64_t(placed - start) * m_max / free) : 0;
    // m_changing stays 1 during the notification, so the handler can tell a move made by the bar
    // from its own calls.
    m_changing = 1;
    UpdateControl(1);
    // The owner may delete the bar's panel while it handles the move.
    const std::weak_ptr<int> alive = m_life;
    SendMessageW(NM_SCROLLED, WPARAM(m_position), 0);
    // Members are touched only if the notification handler did not destroy the bar; m_life dies
    // with it, which expires this weak pointer.
    if (!alive.expired()) {
        m_changing = 0;
    }
    return applied;
}

int MScroll::SetRange() {
    return 0;
}

int MScroll::SetRangeEx() {
    return 0;
}

BOOL MScroll::SetScrollMaxRange(int maximum) {
    m_max = maximum;
    if (m_autoPage) {
        m_page = 0;
    }
    // Every setter clamps the position to 0 ... max, with a negative maximum treated as 0, before
    // the virtual SetRange lays out again.
    m_position = std::clamp(m_position, 0, std::max(0, m_max));
    SetRange();
    return 1;
}

BOOL MScroll::SetScrollCurrentPos(int position) {
    m_position = std::clamp(position, 0, std::max(0, m_max));
    SetRange();
    return 1;
}

BOOL MScroll::SetScrollCurrentPosEx(int position) {
    // Here the position is measured against the extent that lies beyond one visible track.
    m_position = std::clamp(position, 0, std::max(0, m_max - Track()));
    SetRangeEx();
    return 1;
}

BOOL MScroll::SetScrollSize(int page, int step) {
    if (page != 0) {
        m_page = page;
        m_autoPage = 0;
    }
    if (step != 0) {
        m_step = step;
    }
    SetRange();
    return 1;
}

BOOL MScroll::SetScrollInfo(int maximum, int position, int page, int step) {
    m_max = maximum;
    if (page != 0) {
        m_page = page;
        m_autoPage = 0;
    }
    if (step != 0) {
        m_step = step;
    }
    m_position = std::clamp(position, 0, std::max(0, m_max));
    SetRange();
    return 1;
}

int MScroll::ScrollRow(int rows) {
    const int before = m_position;
    // The 64-bit sum keeps a large rows x step from overflowing. Example: position 995, one row
    // and step 10 give 1005, clamped to 1000, and the call returns 1.
    m_position =
        int(std::clamp<int64_t>(int64_t(m_position) + int64_t(rows) * m_step, 0, std::max(0, m_max)));
    SetRange();
    return m_position != before;
}

void MScroll::SetState(int state) {
    if (state == m_state) {
        return;
    }
    m_state = state;
    UpdateControl(1);
}

BOOL MScroll::OnControlMouseMove(UINT, CPoint point) {
    if (!m_scrollNeeded) {
        return 0;
    }
    if (m_state == 2) {
        const std::weak_ptr<int> alive = m_life;
        // The anchor moves only by the pixels actually applied. At the end of the bar the pointer
        // must therefore come back past the anchor before the thumb follows again.
        const int applied = MoveRange(Along(point) - m_anchor);
        if (!alive.expired()) {
            m_anchor += applied;
        }
        return 1;
    }
    // While another control holds the mouse capture, hover tracking is frozen.
    if (!m_manager || !m_manager->IsCaptured()) {
        const BOOL inside = PtInRect(point);
        const int state = inside && m_thumb.Contains(point) ? 1 : 0;
        if (inside != m_inside || state != m_state) {
            m_inside = inside;
            m_state = state;
            UpdateControl(1);
        }
    }
    return m_inside;
}

BOOL MScroll::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_scrollNeeded) {
        return 0;
    }
    if (m_thumb.Contains(point)) {
        m_anchor = Along(point);
        SetState(2);
        return 1;
    }
    // A press beside the thumb jumps one page towards the point.
    const int jump = m_max > 0 ? int(int64_t(Track()) * m_page / m_max) : 0;
    MoveRange(Along(point) < ThumbStart() ? -jump : jump);
    return 1;
}

BOOL MScroll::OnControlLButtonUp(UINT, CPoint point) {
    m_anchor = -1;
    if (!m_scrollNeeded) {
        m_state = 0;
        return 0;
    }
    SetState(m_thumb.Contains(point) ? 1 : 0);
    return 1;
}

void MScroll::InspectControl(ControlProperties& properties) const {
    MControlFont::InspectControl(properties);
    properties.SetInt("value", m_position);
    properties.SetInt("maximum", m_max);
}

CScrollVertical::CScrollVertical(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MScroll(parent, id, rect, visible) {
    // SetRange is called here rather than in MScroll's constructor, because only once the derived
    // object is being built does the call reach this class's override.
    SetRange();
}

int CScrollVertical::SetRange() {
    return Layout(m_max, true);
}

int CScrollVertical::SetRangeEx() {
    return Layout(int64_t(m_max) - Track(), true);
}

BOOL CScrollVertical::DrawControl(Graphics& g, const CRect&) {
    if (!m_scrollNeeded) {
        return 1;
    }
    DrawCached(*this, g, [this](Graphics& c) {
        const int w = m_rect.Width(), h = m_rect.Height();
        // The thumb is converted to control-local coordinates for the cached surface.
        const IntRect thumb{0, m_thumb.top - m_rect.top, w, m_thumb.Height()};
        if (!m_strip) {
            c.FillRect(thumb, kPlainThumb);
            return;
        }
        // The strip is split into three equal columns: column 0 holds the track; the thumb uses
        // column 1 while hovered, and column 2 otherwise, dragging included.
        const int column = m_strip->Width() / 3, height = m_strip->Height();
        DrawThreePieces(c, *m_strip, {0, 0, column, height}, {0, 0, w, h}, true);
        const int thumbColumn = m_state == 1 ? 1 : 2;
        DrawThreePieces(c, *m_strip, {thumbColumn * column, 0, column, height}, thumb, true);
    });
    return 1;
}

CScrollHorizontal::CScrollHorizontal(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MScroll(parent, id, rect, visible) {
    SetRange();
}

int CScrollHorizontal::SetRange() {
    return Layout(m_max, false);
}

BOOL CScrollHorizontal::DrawControl(Graphics& g, const CRect&) {
    if (!m_scrollNeeded) {
        return 1;
    }
    DrawCached(*this, g, [this](Graphics& c) {
        const int w = m_rect.Width(), h = m_rect.Height();
        // The thumb is converted to control-local coordinates for the cached surface.
        const IntRect thumb{m_thumb.left - m_rect.left, 0, m_thumb.Width(), h};
        // A one-pixel line is drawn across the middle of the bar before the thumb, with or without
        // a strip.
        c.FillRect({0, h / 2, w, 1}, 0xC8141414);
        if (!m_strip) {
            c.FillRect(thumb, kPlainThumb);
            return;
        }
        // The strip is split into four equal rows; the thumb row is m_state + 1, so states 0 to 2
        // map to rows 1 to 3.
        const int row = m_strip->Height() / 4;
        DrawThreePieces(c, *m_strip, {0, (m_state + 1) * row, m_strip->Width(), row}, thumb, false);
    });
    return 1;
}

} // namespace tessel
