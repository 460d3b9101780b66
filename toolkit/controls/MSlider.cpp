// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MSlider.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/PaintManager.h"

#include <algorithm>

namespace tessel {

namespace {

// Registration runs during static initialisation, so the factory can build an MSlider by its class
// name.
[[maybe_unused]] const bool kRegistered = ControlFactory::Register(
    u"MSlider", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL enabled) {
        return std::make_unique<MSlider>(parent, id, rect, visible, enabled);
    });

// The track and the fill start this far in from the left (and the track ends as far from the
// right); the fill reaches this far past the thumb's left edge.
constexpr int kTrackInset = 8;
constexpr int kFillPastThumb = 10;

} // namespace

MSlider::MSlider(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, u"", visible, enabled, 1) {
    m_textColors[0] = 0xFF050505;
    m_hAlign = 1;
    m_vAlign = 4;
    PlaceThumb();
}

// Position 0 ... Range maps to the thumb's left edge, centred on the proportional point and kept
// inside the control. Example: width 200, range 10 and thumb 29 give 86 for position 5, 0 for
// position 0 and 171 for position 10.
int MSlider::ThumbX(int position) const {
    const int width = m_rect.Width(), range = Range();
    if (range <= 0 || width <= 0) {
        return 0;
    }
    int x = int(int64_t(width) * position / range) - m_thumbWidth / 2;
    if (x < 1) {
        x = 0;
    }
    return std::max(0, std::min(x, width - m_thumbWidth));
}

void MSlider::PlaceThumb() {
    const int x = m_rect.left + ThumbX(m_position);
    // The thumb is centred vertically in the control.
    const int y = m_rect.top + (m_rect.Height() - m_thumbHeight) / 2;
    m_thumb = {x, y, x + m_thumbWidth, y + m_thumbHeight};
}

void MSlider::SetControlRect(const CRect& rect) {
    MControlFont::SetControlRect(rect);
    const StateImage& hover = m_stateImages[1];
    // A size of 0 is taken from the hover state image (index 1), so SetThumbSize(0, 0) defers to
    // the picture.
    if (m_thumbWidth == 0) {
        m_thumbWidth = hover.width;
    }
    if (m_thumbHeight == 0) {
        m_thumbHeight = hover.height;
    }
    PlaceThumb();
}

void MSlider::SetThumbSize(int width, int height) {
    m_thumbWidth = std::max(0, width);
    m_thumbHeight = std::max(0, height);
    SetControlRect(m_rect);
    UpdateControl(1);
}

BOOL MSlider::SetBackGroundImage(const std::u16string& fileName) {
    return LoadCachedPicture(*this, fileName, m_track);
}

BOOL MSlider::SetForeGroundImage(const std::u16string& fileName) {
    return LoadCachedPicture(*this, fileName, m_fill);
}

int MSlider::SetProgress(int value) {
    value = std::min(value, m_max);
    // Negative values are ignored even when the minimum is negative. Example: with min 2 and max
    // 10, SetProgress(12) stores position 8, while SetProgress(1) changes nothing.
    if (value < 0 || value < m_min || value - m_min == m_position) {
        return m_position;
    }
    m_position = value - m_min;
    PlaceThumb();
    UpdateControl(1);
    return m_position;
}

void MSlider::SetMaxProgress(int maximum) {
    m_max = maximum;
    // Changing either bound re-clamps the stored offset to the new span; the offset is kept, not
    // the value.
    m_position = std::clamp(m_position, 0, std::max(0, Range()));
    PlaceThumb();
    UpdateControl(1);
}

void MSlider::SetMinProgress(int minimum) {
    m_min = minimum;
    m_position = std::clamp(m_position, 0, std::max(0, Range()));
    PlaceThumb();
    UpdateControl(1);
}

void MSlider::SetShowText(BOOL on) {
    m_showText = on;
    UpdateControl(1);
}

int MSlider::MoveThumbPos(CPoint point) {
    const int width = m_rect.Width(), range = Range();
    // The point's offset in the control is scaled to 0 ... Range. Example: width 200, range 10 and
    // an x 130 pixels in give 6. The notification carries m_min + 6.
    const int value = range <= 0 || width <= 0
                          ? 0
                          : std::clamp(int(int64_t(point.x - m_rect.left) * range / width), 0, range);
    if (value == m_position) {
        return value;
    }
    m_position = value;
    PlaceThumb();
    UpdateControl(1);
    SendMessageW(NM_SCROLLED, WPARAM(m_min + value), 0);
    return value;
}

void MSlider::SetState(int state) {
    if (state == m_state) {
        return;
    }
    m_state = state;
    UpdateControl(1);
}

BOOL MSlider::OnControlMouseMove(UINT, CPoint point) {
    if (m_state == 2) {
        MoveThumbPos(point);
        return 1;
    }
    if (!m_manager || !m_manager->IsCaptured()) {
        SetState(m_thumb.Contains(point) ? 1 : 0);
    }
    // Returns whether the point lies in the control, whether or not the state changed.
    return m_rect.Contains(point);
}

BOOL MSlider::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    if (m_thumb.Contains(point)) {
        // A press on the thumb starts a drag, but it also moves the value to the pressed point, so
        // the thumb recentres under the pointer.
        SetState(2);
    }
    // A press on the track jumps there.
    MoveThumbPos(point);
    return 1;
}

BOOL MSlider::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    SetState(m_thumb.Contains(point) ? 1 : 0);
    // NM_CLICKED is sent on every enabled release, even when the value did not change.
    SendMessageW(NM_CLICKED, 0, 0);
    return 1;
}

BOOL MSlider::OnControlScroll(UINT, UINT direction, CPoint) {
    const int value = m_position + (direction == 1 ? -1 : 1);
    // A wheel step that would leave 0 ... Range is swallowed without a notification.
    if (value < 0 || value > Range()) {
        return 1;
    }
    m_position = value;
    PlaceThumb();
    UpdateControl(1);
    // The program reads values only from notifications, so the wheel reports like a drag.
    SendMessageW(NM_SCROLLED, WPARAM(m_min + value), 0);
    return 1;
}

void MSlider::InspectControl(ControlProperties& properties) const {
    MControlFont::InspectControl(properties);
    properties.SetInt("value", GetProgress());
}

BOOL MSlider::DrawControl(Graphics& g, const CRect&) {
    const int w = m_rect.Width(), h = m_rect.Height();
    const int state = std::clamp(m_state, 0, 2);
    // One slice per state side by side: normal, hover, dragging.
    DrawCached(*this, g, 3 * w, h, {state * w, 0, w, h}, [&](Graphics& c) {
        const int thumbX = ThumbX(m_position);
        for (int slice = 0; slice < 3; ++slice) {
            Graphics::StateSaver saver(c);
            c.Translate(slice * w, 0);
            c.ClipRect(IntRect{0, 0, w, h});
            if (m_track.image) {
                c.DrawImage(
                    *m_track.image, {0, 0, m_track.width, m_track.height},
                    IntRect{kTrackInset, (h - m_track.height) / 2, w - 2 * kTrackInset, m_track.height});
            }
            // The fill and thumb are drawn only when a hover image exists. A slice without its own
            // state image falls back to the normal image.
            if (m_stateImages[1].image) {
                if (m_fill.image) {
                    c.DrawImage(*m_fill.image, {0, 0, m_fill.width, m_fill.height},
                                IntRect{kTrackInset, (h - m_fill.height) / 2, thumbX + kFillPastThumb,
                                        m_fill.height});
                }
                const StateImage& thumb =
                    m_stateImages[slice].image ? m_stateImages[slice] : m_stateImages[0];
                if (thumb.image) {
                    c.DrawImage(*thumb.image, thumbX, (h - thumb.height) / 2);
                }
            }
            if (m_showText && !m_title.empty()) {
                // The title is drawn in the rightmost 55 pixels of each slice.
                c.DrawText(m_title, {w - 55, 0, 55, h}, GetGDIFont(), m_textColors[0],
                           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
            }
        }
    });
    return 1;
}

} // namespace tessel
