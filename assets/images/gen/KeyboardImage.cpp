// The keyboard picture: the case in the keyboard ground colour and one plain keycap (no legend:
// the keyboard control draws names, marks and colours over it) exactly under each key of the
// layout table, shifted by the key offset the control adds to every key.
#include "assets/images/gen/Theme.h"
#include "model/KeyLayout.h"

namespace skin {

using namespace theme;

namespace {

constexpr int kWidth = 846, kHeight = 315;
constexpr int kKeyOffsetX = 15, kKeyOffsetY = 16;

const Rgba kCapSkirt = Hex(0x2A2A2C);
const Rgba kCapTop = Hex(0x3A3A3D);
const Rgba kCapTopLow = Hex(0x313134);

void Keycap(cairo_t* cr, double x, double y, double w, double h) {
    // Its shadow falls into the gap below it, darker than the ground but lighter than any cap.
    FillRoundRect(cr, x, y + 1, w, h, 1.5, Hex(0x000000, 0.15));
    // The skirt fills the key's rectangle; its corners are rounded by less than a pixel's width
    // at 1x, so the cap covers every pixel of the rectangle.
    FillRoundRect(cr, x, y, w, h, 1.5, kCapSkirt);
    // The top face, dished in from the skirt, lit from above. Keys too narrow for one keep the skirt.
    if (w > 12)
        FillRoundRectGradient(cr, x + 3, y + 2, w - 6, h - 7, 3, kCapTop, kCapTopLow);
}

} // namespace

void AddKeyboardImage(Skin& skin) {
    skin.Add("device_kb.png", kWidth, kHeight, [](cairo_t* cr) {
        FillRoundRectGradient(cr, 0, 0, kWidth, kHeight, 14, Hex(0x5B5B5B), Hex(0x515151));
        StrokeRoundRect(cr, 0, 0, kWidth, kHeight, 14, 1, Hex(0x474747));
        cairo_move_to(cr, 14, 1.5);
        cairo_line_to(cr, kWidth - 14, 1.5);
        SetColor(cr, Hex(0xFFFFFF, 0.12));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        for (const model::KeyEntry& key : model::KeyLayout())
            Keycap(cr, key.rect.left + kKeyOffsetX, key.rect.top + kKeyOffsetY,
                   key.rect.right - key.rect.left, key.rect.bottom - key.rect.top);
    });
}

} // namespace skin
