// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/draw/Path.h"

#include <algorithm>

namespace tessel {

// Each builder appends one Segment and returns *this so calls chain; nothing is drawn here, a
// Graphics later walks Segments() in order. Slots of v that the braces leave out are zero.
Path& Path::MoveTo(double x, double y) {
    m_segments.push_back({Op::MoveTo, {x, y}});
    return *this;
}

Path& Path::LineTo(double x, double y) {
    m_segments.push_back({Op::LineTo, {x, y}});
    return *this;
}

Path& Path::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    m_segments.push_back({Op::CurveTo, {x1, y1, x2, y2, x3, y3}});
    return *this;
}

// The box and both angles go into v in the order x, y, width, height, start, sweep, which is the
// layout a reader of Arc segments expects.
Path& Path::ArcTo(const RectF& box, double startDeg, double sweepDeg) {
    m_segments.push_back({Op::Arc, {box.x, box.y, box.width, box.height, startDeg, sweepDeg}});
    return *this;
}

Path& Path::Close() {
    m_segments.push_back({Op::Close, {}});
    return *this;
}

Path& Path::AddRectangle(const RectF& r) {
    return MoveTo(r.x, r.y)
        .LineTo(r.x + r.width, r.y)
        .LineTo(r.x + r.width, r.y + r.height)
        .LineTo(r.x, r.y + r.height)
        .Close();
}

Path& Path::AddEllipse(const RectF& r) {
    // The figure starts at angle 0, the middle of the right edge, which is where the full arc from
    // 0 begins, so no joining line appears.
    m_segments.push_back({Op::MoveTo, {r.x + r.width, r.y + r.height / 2}});
    return ArcTo(r, 0, 360).Close();
}

Path& Path::AddRoundedRectangle(const RectF& r, double rx, double ry) {
    // Example: a 100 by 40 rectangle with radii 30 and 30 gets rx 30 but ry 20. A radius clamped
    // to 0 gives a plain rectangle.
    rx = std::clamp(rx, 0.0, r.width / 2);
    ry = std::clamp(ry, 0.0, r.height / 2);
    if (rx <= 0 || ry <= 0) {
        return AddRectangle(r);
    }
    const double right = r.x + r.width, bottom = r.y + r.height;
    // The outline runs clockwise from just after the top-left corner. Each corner is a 90-degree
    // arc of a 2rx by 2ry box in that corner, starting where the previous edge ended.
    MoveTo(r.x + rx, r.y);
    LineTo(right - rx, r.y);
    ArcTo({right - 2 * rx, r.y, 2 * rx, 2 * ry}, 270, 90);
    LineTo(right, bottom - ry);
    ArcTo({right - 2 * rx, bottom - 2 * ry, 2 * rx, 2 * ry}, 0, 90);
    LineTo(r.x + rx, bottom);
    ArcTo({r.x, bottom - 2 * ry, 2 * rx, 2 * ry}, 90, 90);
    LineTo(r.x, r.y + ry);
    ArcTo({r.x, r.y, 2 * rx, 2 * ry}, 180, 90);
    return Close();
}

} // namespace tessel
