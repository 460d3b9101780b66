// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/SkinFrame.h"

#include "toolkit/core/MRender.h"
#include "toolkit/platform/draw/Paint.h"
#include "toolkit/platform/draw/Path.h"

#include <algorithm>

namespace tessel {

void DrawSkinFrame(Graphics& g, const MControlFont& control, int state, const IntRect& r, int corner,
                   Argb fill, Argb border) {
    // A state without its own picture falls back to the normal picture.
    const MControlFont::StateImage* image = &control.GetStateImage(state);
    if (!image->image) {
        image = &control.GetStateImage(0);
    }
    if (image->image) {
        // Only the first frame-sized area of the image is used for every state.
        MRender::DrawImageFrame(g, *image->image, r, 0, 0, image->width, image->height, corner);
        return;
    }
    // Radius is at most 4 and at most half the smaller side: a 6-pixel-high field gets radius 3.
    const double radius = std::min(4.0, std::min(r.width, r.height) / 2.0);
    const Brush edge = Brush::Solid(border);
    g.FillRoundedRectangle(edge, RectF{double(r.x), double(r.y), double(r.width), double(r.height)}, radius,
                           radius);
    const Brush inner = Brush::Solid(fill);
    // Border colour fills the whole shape first, then the fill covers it inset by one pixel with a
    // radius one smaller, leaving a one-pixel ring.
    g.FillRoundedRectangle(
        inner, RectF{r.x + 1.0, r.y + 1.0, std::max(0.0, r.width - 2.0), std::max(0.0, r.height - 2.0)},
        radius - 1, radius - 1);
}

void DrawDropArrow(Graphics& g, const IntRect& r, Argb color, bool up) {
    // Triangle is 10 pixels wide and 5 high around the centre of `r`.
    const double cx = r.x + r.width / 2.0, cy = r.y + r.height / 2.0;
    Path path;
    if (up) {
        path.MoveTo(cx - 5, cy + 2.5);
        path.LineTo(cx + 5, cy + 2.5);
        path.LineTo(cx, cy - 2.5);
    } else {
        path.MoveTo(cx - 5, cy - 2.5);
        path.LineTo(cx + 5, cy - 2.5);
        path.LineTo(cx, cy + 2.5);
    }
    path.Close();
    const Brush brush = Brush::Solid(color);
    g.FillPath(brush, path);
}

} // namespace tessel
