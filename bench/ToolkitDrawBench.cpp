// SPDX-License-Identifier: GPL-3.0-or-later
// Repaints a 1200 x 800 window picture the way a page of controls does: a background, a grid of
// 200 cached image tiles (with per-pixel alpha, some faded) and 200 text labels.
#include "base/Utf.h"
#include "toolkit/platform/draw/FontRegistry.h"
#include "toolkit/platform/draw/Graphics.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

using namespace tessel;

namespace {

// The logical page size: every benchmark paints in these coordinates, including the scale-2 one,
// whose surface is twice as large in each direction.
constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr int kColumns = 20;
constexpr int kRows = 10;
// Each 60 x 80 cell holds a tile drawn at (x + 2, y + 2) and a 24-pixel label band starting 54
// pixels down, so the label sits below a 44- or 50-pixel tile.
constexpr int kCellWidth = kWidth / kColumns; // 60
constexpr int kCellHeight = kHeight / kRows;  // 80

// A few cached tiles: a rounded, gradient-filled, half-transparent picture like a skin image.
std::vector<std::unique_ptr<Surface>> MakeTiles() {
    std::vector<std::unique_ptr<Surface>> tiles;
    // Only eight tiles are made, and cells reuse them by i % 8; the red channel of the top colour
    // rises by 30 per tile while blue falls, so i = 7 gives red 210, blue 45, both within a byte.
    for (int i = 0; i < 8; ++i) {
        auto tile = Surface::Create(56, 44);
        Graphics g(*tile);
        const Argb top = MakeArgb(0xFF, uint8_t(30 * i), 0x80, uint8_t(255 - 30 * i));
        // The gradient runs vertically over the tile's 44 rows, from the tile's top colour to a
        // dark end colour whose top byte is 0xC0 rather than 0xFF.
        g.FillRoundedRectangle(Brush::LinearGradient(0, 0, 0, 44, top, 0xC0202020), {0, 0, 56, 44}, 8, 8);
        g.DrawEllipse({0xFFFFFFFF, 2}, {14, 8, 28, 28});
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

struct Scene {
    // The target surface is shared by the three unscaled benchmarks; the scale-2 benchmark paints
    // its own surface instead.
    std::unique_ptr<Surface> target = Surface::Create(kWidth, kHeight);
    std::vector<std::unique_ptr<Surface>> tiles = MakeTiles();
    std::vector<std::u16string> labels;
    Font font{u"HarmonyOS Sans SC", 14};

    Scene() {
        FontRegistry::RegisterToolkitFonts();
        // Labels cycle through the six words and append the cell number in decimal, so i = 13
        // gives "Caps Lock13".
        const char16_t* words[] = {u"Esc", u"Caps Lock", u"Backspace", u"音量+", u"Shift", u"Profile 1"};
        for (int i = 0; i < kColumns * kRows; ++i) {
            labels.push_back(std::u16string(words[i % 6]) + base::ToUtf16(std::to_string(i)));
        }
    }

    void PaintImages(Graphics& g) {
        for (int i = 0; i < kColumns * kRows; ++i) {
            // Cells are laid out row by row: i = 25 is column 5, row 1, at x 300, y 80.
            const int x = (i % kColumns) * kCellWidth, y = (i / kColumns) * kCellHeight;
            const Surface& tile = *tiles[i % tiles.size()];
            // Every fourth tile is stretched, every third faded, as hover and transition states are.
            if (i % 4 == 0) {
                // The whole 56 x 44 tile goes into a 56 x 50 rectangle, so the stretch is vertical
                // only.
                g.DrawImage(tile, {0, 0, tile.Width(), tile.Height()}, RectF(x + 2, y + 2, 56, 50), 255);
            } else {
                // Non-multiples of 4 that are multiples of 3 (3, 6, 9, 15 ...) are drawn at 160 of
                // 255 opacity.
                g.DrawImage(tile, x + 2, y + 2, i % 3 == 0 ? 160 : 255);
            }
        }
    }

    void PaintLabels(Graphics& g) {
        for (int i = 0; i < kColumns * kRows; ++i) {
            const int x = (i % kColumns) * kCellWidth, y = (i / kColumns) * kCellHeight;
            // The end ellipsis shortens labels wider than the 60-pixel cell.
            g.DrawText(labels[i], {x, y + 54, kCellWidth, 24}, font, 0xFFE0E0E0,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
    }
};

// A function-local static is built once, on the first call, so font registration, tile drawing and
// label building stay outside every benchmark's timed loop.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_RepaintImagesAndText(benchmark::State& state) {
    Scene& scene = TheScene();
    Graphics g(*scene.target);
    for (auto _ : state) {
        // The background is refilled each iteration so every pass repaints the whole picture
        // rather than drawing onto the previous one.
        g.FillSolidRect({0, 0, kWidth, kHeight}, 0x202020);
        scene.PaintImages(g);
        scene.PaintLabels(g);
        // Keeps the target surface observable so the drawing into it is not treated as unused.
        benchmark::DoNotOptimize(scene.target->CairoSurface());
    }
}
BENCHMARK(BM_RepaintImagesAndText)->Unit(benchmark::kMillisecond);

void BM_RepaintImagesOnly(benchmark::State& state) {
    Scene& scene = TheScene();
    Graphics g(*scene.target);
    for (auto _ : state) {
        g.FillSolidRect({0, 0, kWidth, kHeight}, 0x202020);
        scene.PaintImages(g);
    }
}
BENCHMARK(BM_RepaintImagesOnly)->Unit(benchmark::kMillisecond);

void BM_RepaintTextOnly(benchmark::State& state) {
    Scene& scene = TheScene();
    Graphics g(*scene.target);
    for (auto _ : state) {
        g.FillSolidRect({0, 0, kWidth, kHeight}, 0x202020);
        scene.PaintLabels(g);
    }
}
BENCHMARK(BM_RepaintTextOnly)->Unit(benchmark::kMillisecond);

// The same picture at a device scale of 2 (a 2400 x 1600 surface), as on a HiDPI screen.
void BM_RepaintImagesAndTextScale2(benchmark::State& state) {
    Scene& scene = TheScene();
    auto big = Surface::Create(2 * kWidth, 2 * kHeight);
    // The 2.0 scale lets the scene keep its 1200 x 800 coordinates while the drawing covers the
    // 2400 x 1600 surface.
    Graphics g(*big, 2.0);
    for (auto _ : state) {
        g.FillSolidRect({0, 0, kWidth, kHeight}, 0x202020);
        scene.PaintImages(g);
        scene.PaintLabels(g);
    }
}
BENCHMARK(BM_RepaintImagesAndTextScale2)->Unit(benchmark::kMillisecond);

} // namespace
