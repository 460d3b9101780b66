// SPDX-License-Identifier: GPL-3.0-or-later
// skinsheet LIST IMAGES OUT.png: every image of the skin on one labelled sheet. Each image is
// loaded through the toolkit's image cache as a window of scale 2 loads it, then drawn twice: at
// 1x, and through a drawing context of scale 2, which draws the image's 2x twin; strips and
// animations are shown frame by frame. Light images (the balloon, the loading window's parts)
// sit on a light tile, all others on the window's charcoal.
#include "base/Utf.h"
#include "toolkit/core/ImageCache.h"
#include "toolkit/core/Manager.h"
#include "toolkit/platform/draw/Graphics.h"

#include <algorithm>
#include <cairo.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tessel;

namespace {

struct Entry {
    std::string name;
    int width = 0, height = 0, frames = 1;
    const ImgResInfo* info = nullptr;
};

constexpr int kGap = 6, kPad = 10, kLabel = 18, kSheetWidth = 2500;
constexpr Argb kDark = 0xFF1E1E20, kLight = 0xFFF0F0F0, kSheet = 0xFF101012;

bool IsLight(const std::string& name) {
    return name.starts_with("img_tip") || name.starts_with("logo/") || name.starts_with("loading/") ||
           name == "img_sys_close.png";
}

int FrameCount(const Entry& e) {
    return e.info->image->FrameCount() > 1 ? e.info->image->FrameCount() : e.info->frames;
}

// Frames side by side, wrapped into rows where a strip would be wider than this.
constexpr int kMaxStripWidth = 1200;

int Columns(const Entry& e, int scale) {
    const int n = FrameCount(e), step = e.info->frameWidth * scale + kGap;
    return std::clamp((kMaxStripWidth + kGap) / step, 1, n);
}

// The size one scale of an entry takes: its frames in rows with gaps between them.
IntSize Strip(const Entry& e, int scale) {
    const int n = FrameCount(e), columns = Columns(e, scale), rows = (n + columns - 1) / columns;
    return {columns * (e.info->frameWidth * scale + kGap) - kGap,
            rows * (e.info->height * scale + kGap) - kGap};
}

IntSize Tile(const Entry& e) {
    const IntSize one = Strip(e, 1), two = Strip(e, 2);
    return {std::max(one.width + kPad + two.width, 260) + 2 * kPad, kLabel + two.height + 2 * kPad};
}

void DrawFrames(Graphics& g, const Entry& e, int x, int y, int scale) {
    Graphics::StateSaver saver(g);
    g.Translate(x, y);
    if (scale == 2) {
        // Through a scaled context, as on a window of scale 2: the twin is drawn.
        cairo_scale(g.CairoContext(), 2, 2);
    }
    const int n = FrameCount(e), columns = Columns(e, scale);
    const bool animation = e.info->image->FrameCount() > 1;
    const double gap = double(kGap) / scale;
    for (int f = 0; f < n; ++f) {
        const Surface& picture = animation ? e.info->image->Frame(f) : e.info->Picture();
        const int srcX = animation ? 0 : f * e.info->frameWidth;
        const double fx = f % columns * (e.info->frameWidth + gap), fy = f / columns * (e.info->height + gap);
        g.DrawImage(picture, {srcX, 0, e.info->frameWidth, e.info->height},
                    RectF(fx, fy, e.info->frameWidth, e.info->height), 255, Interpolation::NearestNeighbor);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LIST IMAGES OUT.png\n", argv[0]);
        return 2;
    }
    ImageCache cache(argv[2]);
    cache.SetScale(2);
    std::vector<Entry> entries;
    std::ifstream list(argv[1]);
    int missing = 0;
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line.substr(0, line.find('#')));
        Entry e;
        if (!(fields >> e.name >> e.width >> e.height >> e.frames)) {
            continue;
        }
        const bool animation = e.name.ends_with(".gif");
        e.info = cache.AddImgResInfo(base::ToUtf16(e.name), animation ? 1 : e.frames);
        if (!e.info) {
            std::fprintf(stderr, "skinsheet: missing %s\n", e.name.c_str());
            ++missing;
            continue;
        }
        entries.push_back(e);
    }
    // Small tiles flow in rows; the large pictures follow, each on a row of its own.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return (Tile(a).width > 700) < (Tile(b).width > 700);
    });
    std::vector<IntRect> places;
    int x = kPad, y = kPad, rowHeight = 0;
    for (const Entry& e : entries) {
        const IntSize t = Tile(e);
        if (x + t.width > kSheetWidth - kPad) {
            x = kPad;
            y += rowHeight + kPad;
            rowHeight = 0;
        }
        places.push_back({x, y, t.width, t.height});
        x += t.width + kPad;
        rowHeight = std::max(rowHeight, t.height);
    }
    auto sheet = Surface::Create(kSheetWidth, y + rowHeight + kPad);
    if (!sheet) {
        return 1;
    }
    {
        Graphics g(*sheet);
        g.Clear(kSheet);
        const Font label(Manager::GetFontName(), 13);
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            const IntRect& p = places[i];
            const bool light = IsLight(e.name);
            g.FillRect(p, light ? kLight : kDark);
            char text[160];
            std::snprintf(text, sizeof text, "%s  %d x %d%s", e.name.c_str(), e.info->frameWidth,
                          e.info->height,
                          FrameCount(e) > 1 ? ("  x" + std::to_string(FrameCount(e))).c_str() : "");
            g.DrawText(base::ToUtf16(text), {p.x + kPad, p.y + 4, p.width - 2 * kPad, kLabel}, label,
                       light ? 0xFF303030 : 0xFFB0B0B0, 0);
            const int top = p.y + kPad + kLabel;
            DrawFrames(g, e, p.x + kPad, top, 1);
            DrawFrames(g, e, p.x + 2 * kPad + Strip(e, 1).width, top, 2);
        }
    }
    if (!sheet->SavePng(argv[3])) {
        return 1;
    }
    std::printf("skinsheet: %zu images on %s\n", entries.size(), argv[3]);
    return missing ? 1 : 0;
}
