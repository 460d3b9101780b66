// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/CachedDrawing.h"

#include "toolkit/core/PaintManager.h"

namespace tessel {

// Draws nothing in a pass where UpdateMemDC hands back no surface. Paint only ever draws into a
// cache that has just been cleared.
void DrawCached(MControl& control, Graphics& g, int width, int height, const IntRect& source,
                const std::function<void(Graphics&)>& paint) {
    const Surface* cache = control.GetMemDC();
    // The cache is rebuilt when GetUpdate() is false, when there is no cache yet, or when its size
    // differs from width x height. Otherwise the stored pixels are reused and paint is not called.
    if (!control.GetUpdate() || !cache || cache->Width() != width || cache->Height() != height) {
        Surface* fresh = control.UpdateMemDC(g, width, height);
        if (!fresh) {
            return;
        }
        // Clears the fresh surface to transparent, so pixels left from an earlier paint do not
        // show through.
        fresh->Fill(0);
        Graphics cacheGraphics(*fresh);
        paint(cacheGraphics);
        cache = fresh;
    }
    const CRect& r = control.GetRect();
    // The source rectangle keeps its own width and height, so the cache is copied unscaled to the
    // control's top-left corner.
    g.DrawImage(*cache, source, RectF(r.left, r.top, source.width, source.height));
}

void DrawCached(MControl& control, Graphics& g, const std::function<void(Graphics&)>& paint) {
    const CRect& r = control.GetRect();
    // Sizes the cache to the control and uses a source rectangle that covers the whole cache.
    DrawCached(control, g, r.Width(), r.Height(), {0, 0, r.Width(), r.Height()}, paint);
}

bool LoadCachedPicture(MControl& control, const std::u16string& fileName, MControlFont::StateImage& picture) {
    PaintManager* manager = control.GetManager();
    const ImgResInfo* info = manager ? manager->GetImageCache().AddImgResInfo(fileName, 1) : nullptr;
    if (!info) {
        return false;
    }
    // Takes the width from the loaded picture itself but the height from the cache entry's height
    // field.
    picture = {&info->Picture(), info->Picture().Width(), info->height};
    control.UpdateControl(1);
    return true;
}

} // namespace tessel
