// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MPicture.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ImageCache.h"
#include "toolkit/core/MRender.h"

#include <algorithm>

namespace tessel {

namespace {

[[maybe_unused]] const bool kRegistered = ControlFactory::Register(
    u"MPicture", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible,
                    BOOL enabled) { return std::make_unique<MPicture>(parent, id, rect, visible, enabled); });

// Offset of an item with `free` spare pixels: the far flag puts it at the end, the centre flag
// halfway, any other value at the start. For example, free 30 gives 30 for far, 15 for centre and
// 0 otherwise; a negative free (item larger than the space) moves it up or left by the same rule.
int Offset(int free, UINT align, UINT centre, UINT far) {
    return align == far ? free : align == centre ? free / 2 : 0;
}

} // namespace

// Every mode except the custom one takes its source from the first frame, the rectangle (0, 0,
// frameWidth, frameHeight) at the strip's left end.
void DrawPicture(Graphics& g, const Surface& image, const IntRect& dst, const PictureLayout& layout) {
    const int fw = layout.frameWidth, fh = layout.frameHeight;
    // A frame size of 0 can come from having no picture, or from a strip narrower than its frame
    // count, where the integer division in TakePicture gives 0.
    if (fw <= 0 || fh <= 0 || dst.IsEmpty()) {
        return;
    }
    const IntRect frame{0, 0, fw, fh};
    switch (layout.mode) {
    case SHOW_MODE_ALIGN:
        // Horizontal alignment 1 centres and 2 right-aligns; vertical 4 centres and 8
        // bottom-aligns. For example, dst width 100, frame width 40 and hAlign 1 give x = dst.x +
        // 30.
        g.DrawImage(image, frame,
                    IntRect{dst.x + Offset(dst.width - fw, layout.hAlign, 1, 2),
                            dst.y + Offset(dst.height - fh, layout.vAlign, 4, 8), fw, fh});
        break;
    case SHOW_MODE_TILE: {
        // The saver restores the clip when the block ends, so the cut made for the edge tiles does
        // not carry into later drawing.
        Graphics::StateSaver saver(g);
        g.ClipRect(dst);
        // Tiles step by whole frame sizes from the top-left corner; the last row and column run
        // past dst and are cut by the clip.
        for (int y = dst.y; y < dst.Bottom(); y += fh) {
            for (int x = dst.x; x < dst.Right(); x += fw) {
                g.DrawImage(image, frame, IntRect{x, y, fw, fh});
            }
        }
        break;
    }
    case SHOW_MODE_STRETCH:
        g.DrawImage(image, frame, dst);
        break;
    case SHOW_MODE_FRAME:
        MRender::DrawImageFrame(g, image, dst, 0, 0, fw, fh, layout.corner);
        break;
    case SHOW_MODE_FRAME_MID:
        MRender::DrawImageFrameMID(g, image, dst, 0, 0, fw, fh, layout.margins.left, layout.margins.top,
                                   layout.margins.right, layout.margins.bottom);
        break;
    case SHOW_MODE_CUSTOM:
        // Only this mode can draw a part of the picture outside the first frame.
        g.DrawImage(image, ToIntRect(layout.custom), dst);
        break;
    }
}

MPicture::MPicture(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, u"", visible, enabled, 1) {}

// Frames below 1 count as 1. The frame width is the picture width divided by the frame count, for
// example 300 / 3 = 100. The repaint happens even when the picture is null, and the result says
// whether a picture is now held.
BOOL MPicture::TakePicture(std::unique_ptr<Image> picture, int frames) {
    m_picture = std::move(picture);
    m_frames = std::max(frames, 1);
    m_frameWidth = m_picture ? m_picture->Width() / m_frames : 0;
    m_frameHeight = m_picture ? m_picture->Height() : 0;
    UpdateControl(1);
    return m_picture != nullptr;
}

// The old picture is freed before loading, so a failed load leaves the control empty. The name is
// kept only after a successful load.
BOOL MPicture::SetImage(const std::u16string& fileName, int frames) {
    m_picture.reset();
    const auto path = ImageCache::ResolveImagePath(ImageCache::ImagesFolder(), fileName);
    if (!TakePicture(path ? MRender::LoadImageFromFile(*path) : nullptr, frames)) {
        return 0;
    }
    m_imagePath = fileName;
    return 1;
}

BOOL MPicture::SetImage(int resourceId, const std::u16string& resourceType, int frames) {
    m_picture.reset();
    return TakePicture(MRender::LoadImageFromIDResource(resourceId, resourceType, ResourceModule::Program),
                       frames);
}

// The corner is compared only in frame mode. In any other mode the same mode returns 0, and a new
// corner passed with it is not stored.
BOOL MPicture::SetShowMode(enumShowMode mode, int corner) {
    if (mode == m_layout.mode && (mode != SHOW_MODE_FRAME || corner == m_layout.corner)) {
        return 0;
    }
    m_layout.mode = mode;
    m_layout.corner = corner;
    UpdateControl(1);
    return 1;
}

// Repaints and returns 1 even when the margins and mode are already these.
BOOL MPicture::SetShowModeMID(int left, int top, int right, int bottom) {
    m_layout.margins = {left, top, right, bottom};
    m_layout.mode = SHOW_MODE_FRAME_MID;
    UpdateControl(1);
    return 1;
}

BOOL MPicture::DrawControl(Graphics& g, const CRect&) {
    if (!m_picture) {
        return 1;
    }
    // The picture is drawn into a rectangle starting at (0, 0) with the control's size. The
    // alignments are read from the control at each draw, so changing them needs no call here.
    DrawCached(*this, g, [this](Graphics& c) {
        PictureLayout layout = m_layout;
        layout.frameWidth = m_frameWidth;
        layout.frameHeight = m_frameHeight;
        layout.hAlign = m_hAlign;
        layout.vAlign = m_vAlign;
        DrawPicture(c, m_picture->Frame(0), {0, 0, m_rect.Width(), m_rect.Height()}, layout);
    });
    return 1;
}

} // namespace tessel
