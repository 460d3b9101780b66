// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/CirclePalette.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessel {

namespace {

// Registers the class under "CirclePalette" while statics are initialised, so the factory can
// build it by name; the text argument is ignored.
[[maybe_unused]] const bool kRegistered =
    ControlFactory::Register(u"CirclePalette", [](MObject* parent, UINT id, const CRect& rect,
                                                  const char16_t*, BOOL visible, BOOL enabled) {
        return std::make_unique<CirclePalette>(parent, id, rect, visible, enabled);
    });

// Measures at the reference size: the ring, the first thumb place and the colour disc.
constexpr int kInnerRadius = 36;
// Rings, thumb and disc are given for the 150 x 150 reference size and scaled by Scaled or by
// SetControlRect.
constexpr int kOuterRadius = 73;
constexpr int kFirstThumbX = 120, kFirstThumbY = 30;
constexpr int kDisc = 50;
// While dragging, moves within this distance on both axes of the last point are ignored.
constexpr int kDragSlack = 5;

} // namespace

CirclePalette::CirclePalette(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, u"", visible, enabled, 1) {
    // Called in this constructor, so CirclePalette's own override runs and places the thumb at its
    // first place.
    SetControlRect(rect);
}

// Scales by the smaller side, so the wheel stays round on a non-square control. For example, at
// 300 x 200 the side is 200 and the inner radius becomes 36*200/150 = 48. The 64-bit product keeps
// large lengths from overflowing.
int CirclePalette::Scaled(int length) const {
    const int side = std::min(m_rect.Width(), m_rect.Height());
    return int(int64_t(length) * side / kReferenceSize);
}

int CirclePalette::InnerRadius() const {
    return Scaled(kInnerRadius);
}

int CirclePalette::OuterRadius() const {
    return Scaled(kOuterRadius);
}

CPoint CirclePalette::Centre() const {
    return {m_rect.left + m_rect.Width() / 2, m_rect.top + m_rect.Height() / 2};
}

void CirclePalette::SetControlRect(const CRect& rect) {
    MControlFont::SetControlRect(rect);
    // Unlike Scaled, each axis scales by its own side. At 150 x 150 the thumb's top-left is 120
    // pixels right of the control's left edge and 30 below its top.
    const int x = m_rect.left + int(int64_t(kFirstThumbX) * m_rect.Width() / kReferenceSize);
    const int y = m_rect.top + int(int64_t(kFirstThumbY) * m_rect.Height() / kReferenceSize);
    m_thumb = {x, y, x + kThumb, y + kThumb};
}

int CirclePalette::GetDistanse(CPoint point) const {
    const CPoint centre = Centre();
    const double dx = point.x - centre.x, dy = point.y - centre.y;
    return int(std::sqrt(dx * dx + dy * dy));
}

bool CirclePalette::ColorAt(CPoint point, COLORREF& color) const {
    if (!m_image || m_rect.Width() <= 0 || m_rect.Height() <= 0 || m_frameWidth <= 0) {
        return false;
    }
    // The picture is stretched over the control: scale the point into its first frame.
    const int x = int(int64_t(point.x - m_rect.left) * m_frameWidth / m_rect.Width());
    // Maps control pixels to frame pixels. For example, with a 300-pixel-wide control over a
    // 150-pixel frame, a point 100 pixels from the left reads frame column 50.
    const int y = int(int64_t(point.y - m_rect.top) * m_frameHeight / m_rect.Height());
    // The clamps keep a point on the right or bottom edge inside the frame. The pixel is
    // unpremultiplied before its alpha is tested and it becomes a COLORREF.
    const Argb pixel = Unpremultiply(
        m_image->PixelAt(std::clamp(x, 0, m_frameWidth - 1), std::clamp(y, 0, m_frameHeight - 1)));
    // A fully transparent pixel lies outside the painted wheel and gives no colour.
    if (AlphaOf(pixel) == 0) {
        return false;
    }
    color = ArgbToColorRef(pixel);
    return true;
}

void CirclePalette::PlaceThumbAt(CPoint centre) {
    // Centres the 10 x 10 thumb on the point, from centre-5 to centre+5 on each axis.
    m_thumb = {centre.x - kThumb / 2, centre.y - kThumb / 2, centre.x - kThumb / 2 + kThumb,
               centre.y - kThumb / 2 + kThumb};
}

int CirclePalette::MoveThumbPos(CPoint point) {
    const int distance = GetDistanse(point);
    // At the reference size, a point 30 pixels from the centre lies inside the inner radius of 36
    // and is ignored.
    if (distance < InnerRadius() || distance > OuterRadius()) {
        return 0;
    }
    // The drag anchor moves for every point on the ring, even when a transparent pixel then
    // rejects it.
    m_lastPoint = point;
    const CRect before = m_thumb;
    COLORREF color;
    if (!ColorAt(point, color)) {
        return 0;
    }
    PlaceThumbAt(point);
    // Moving to the same place changes nothing and sends nothing.
    if (m_thumb == before) {
        return 0;
    }
    m_color = color;
    UpdateControl(1);
    SendMessageW(NM_COLORPICKED, 0, LPARAM(color));
    return 0;
}

BOOL CirclePalette::OnControlMouseMove(UINT, CPoint point) {
    // While dragging, a move is applied only beyond the slack. For example, from a last point of
    // (100,50), a move to (104,53) is ignored and a move to (106,50) is applied. Dragging claims
    // the mouse even outside the control.
    if (m_state == 2) {
        if (std::abs(point.x - m_lastPoint.x) > kDragSlack ||
            std::abs(point.y - m_lastPoint.y) > kDragSlack) {
            MoveThumbPos(point);
        }
        return 1;
    }
    // Outside a drag, the state only tracks whether the mouse is over the thumb.
    m_state = m_thumb.Contains(point) ? 1 : 0;
    return m_rect.Contains(point);
}

BOOL CirclePalette::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    // A drag starts only on the thumb, but every press still picks, so a press elsewhere on the
    // ring jumps the thumb there.
    if (m_thumb.Contains(point)) {
        m_state = 2;
    }
    MoveThumbPos(point);
    return 1;
}

BOOL CirclePalette::OnControlLButtonUp(UINT, CPoint point) {
    m_state = m_thumb.Contains(point) ? 1 : 0;
    return 1;
}

void CirclePalette::InspectControl(ControlProperties& properties) const {
    MControlFont::InspectControl(properties);
    properties.SetInt("value", m_color);
}

BOOL CirclePalette::DrawControl(Graphics& g, const CRect&) {
    // The paint draws in cache coordinates, so control positions are offset by the control's
    // top-left.
    DrawCached(*this, g, [this](Graphics& c) {
        const int w = m_rect.Width(), h = m_rect.Height();
        if (m_image) {
            c.DrawImage(*m_image, {0, 0, m_frameWidth, m_frameHeight}, IntRect{0, 0, w, h}, 255,
                        Interpolation::HighQuality);
        }
        const double x = m_thumb.left - m_rect.left, y = m_thumb.top - m_rect.top;
        // A white ring with a grey copy one pixel down-right. Both are 8 x 8, inside the 10-pixel
        // thumb rectangle.
        c.DrawEllipse({0xFEFFFFFF, 1}, {x, y, 8, 8});
        c.DrawEllipse({0xFE808080, 1}, {x + 1, y + 1, 8, 8});
        // The colour disc is scaled like the ring and centred in the control.
        const int disc = Scaled(kDisc);
        c.FillEllipse(Brush::Solid(ColorRefToArgb(m_color, 0xFE)),
                      {(w - disc) / 2.0, (h - disc) / 2.0, double(disc), double(disc)});
    });
    return 1;
}

} // namespace tessel
