#include "toolkit/controls/CachedDrawing.h"

#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/Window.h"

namespace tessel {

int DeviceScaleOf(const MControl& control) {
    PaintManager* manager = control.GetManager();
    return manager && manager->GetPaintWnd() ? GetWindowScale(manager->GetPaintWnd()) : 1;
}

void DrawCached(MControl& control, Graphics& g, int width, int height, const IntRect& source,
                const std::function<void(Graphics&)>& paint) {
    const int scale = DeviceScaleOf(control);
    const Surface* cache = control.GetMemDC();
    if (!control.GetUpdate() || !cache || cache->Width() != width * scale ||
        cache->Height() != height * scale) {
        Surface* fresh = control.UpdateMemDC(g, width * scale, height * scale);
        if (!fresh)
            return;
        fresh->Fill(0);
        Graphics cacheGraphics(*fresh, scale);
        paint(cacheGraphics);
        cache = fresh;
    }
    const CRect& r = control.GetRect();
    g.DrawImage(*cache, {source.x * scale, source.y * scale, source.width * scale, source.height * scale},
                RectF(r.left, r.top, source.width, source.height));
}

void DrawCached(MControl& control, Graphics& g, const std::function<void(Graphics&)>& paint) {
    const CRect& r = control.GetRect();
    DrawCached(control, g, r.Width(), r.Height(), {0, 0, r.Width(), r.Height()}, paint);
}

} // namespace tessel
