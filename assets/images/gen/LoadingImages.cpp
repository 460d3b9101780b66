// SPDX-License-Identifier: GPL-3.0-or-later
// The loading window: its logo and close button (it is light, so both are dark), and the
// animation of five dots that swell in turn, as a GIF at 1x and 2x.
#include "assets/images/gen/GifWriter.h"
#include "assets/images/gen/Theme.h"

#include <cmath>

namespace skin {

using namespace theme;

namespace {

constexpr int kGifWidth = 232, kGifHeight = 58, kGifFrames = 18;

void LightCloseButton(cairo_t* cr, int frame) {
    // Normal, hover, pressed, and a spare frame shown like the normal one.
    const Rgba plates[] = {{0, 0, 0, 0}, Hex(0x000000, 0.08), Hex(0x000000, 0.16), {0, 0, 0, 0}};
    if (plates[frame].a > 0) {
        cairo_arc(cr, 12, 12, 12, 0, 2 * kPi);
        SetColor(cr, plates[frame]);
        cairo_fill(cr);
    }
    Glyph(cr, "sys-close", 2.5, 2.5, 19, Hex(0x3A3A3E));
}

// The dots of one frame: each swells and brightens as the wave passes it.
void Dots(cairo_t* cr, int frame) {
    for (int i = 0; i < 5; ++i) {
        const double phase = 2 * kPi * (double(frame) / kGifFrames - i * 0.12);
        const double lift = 0.5 + 0.5 * std::cos(phase);
        cairo_arc(cr, 72 + i * 22, 29, 4 + 3 * lift, 0, 2 * kPi);
        SetColor(cr, Hex(0xFFB39E).Mix(kAccent, lift));
        cairo_fill(cr);
    }
}

// The palette: every colour the dots take (15 steps from pale to the accent) blended onto the
// window's light face at 15 opacities, so edges keep their smoothness in a GIF's 256 colours.
std::vector<Rgba> DotPalette() {
    std::vector<Rgba> palette;
    for (int lift = 0; lift < 15; ++lift) {
        for (int cover = 1; cover <= 15; ++cover) {
            palette.push_back(Hex(0xFFFFFF).Mix(Hex(0xFFB39E).Mix(kAccent, lift / 14.0), cover / 15.0));
        }
    }
    return palette;
}

uint8_t Nearest(const std::vector<Rgba>& palette, double r, double g, double b) {
    size_t best = 0;
    double bestDistance = 1e9;
    for (size_t i = 0; i < palette.size(); ++i) {
        const double d = (palette[i].r - r) * (palette[i].r - r) + (palette[i].g - g) * (palette[i].g - g) +
                         (palette[i].b - b) * (palette[i].b - b);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return uint8_t(best);
}

bool WriteAnimation(const std::filesystem::path& file, int scale) {
    const std::vector<Rgba> colors = DotPalette();
    std::vector<uint8_t> palette;
    for (const Rgba& c : colors) {
        for (double v : {c.r, c.g, c.b}) {
            palette.push_back(uint8_t(std::lround(v * 255)));
        }
    }
    const int kClear = int(colors.size());
    const int w = kGifWidth * scale, h = kGifHeight * scale;
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < kGifFrames; ++f) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        Dots(cr, f);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        // A GIF pixel is either solid or see-through: edges are blended onto the window's light
        // face, and the faintest ones are left out.
        std::vector<uint8_t> pixels(size_t(w) * h);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t p = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[x];
                const double a = (p >> 24) / 255.0;
                auto over = [a](uint32_t premultiplied) { return premultiplied / 255.0 + (1 - a); };
                pixels[size_t(y) * w + x] =
                    a < 0.3 ? uint8_t(kClear)
                            : Nearest(colors, over(p >> 16 & 0xFF), over(p >> 8 & 0xFF), over(p & 0xFF));
            }
        }
        cairo_surface_destroy(surface);
        frames.push_back(std::move(pixels));
    }
    palette.insert(palette.end(), {255, 255, 255});
    return WriteGif(file, w, h, palette, kClear, frames, 4);
}

} // namespace

void AddLoadingImages(Skin& skin) {
    skin.Add("logo/logo_loading.png", 160, 35, [](cairo_t* cr) {
        Svg(cr, "logo", 0, 0, 160, 35, {{"#f2f2f2", "#2a2a2e"}});
    });
    skin.Add("img_sys_close.png", 24, 24, 4, LightCloseButton);
}

bool WriteLoadingAnimation(const std::filesystem::path& imagesFolder) {
    std::filesystem::create_directories(imagesFolder / "loading");
    return WriteAnimation(imagesFolder / "loading" / "loading.gif", 1) &&
           WriteAnimation(imagesFolder / "loading" / "loading@2x.gif", 2);
}

} // namespace skin
