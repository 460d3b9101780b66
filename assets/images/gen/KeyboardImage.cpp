// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard picture: the case in the keyboard ground colour and one keycap exactly under each
// key of the layout table, shifted by the key offset the control adds to every key. The legends
// are part of the picture: the keyboard control draws only outlines and colours over it.
#include "assets/images/gen/Theme.h"
#include "base/Utf.h"
#include "model/KeyLayout.h"

#include <pango/pangocairo.h>
#include <string>

namespace skin {

using namespace theme;

namespace {

constexpr int kWidth = 846, kHeight = 315;
constexpr int kKeyOffsetX = 15, kKeyOffsetY = 16;

const Rgba kCapSkirt = Hex(0x2A2A2C);
const Rgba kCapTop = Hex(0x3A3A3D);
const Rgba kCapTopLow = Hex(0x313134);
const Rgba kLegend = Hex(0xB4B4B8);
// The skin's Latin face, with the CJK face behind it for the arrows.
constexpr const char* kLegendFamilies = "Open Sans,Noto Sans CJK SC";

/// One line of legend text centred on (cx, cy), shrunk until it fits `maxWidth`.
void LegendLine(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(kLegendFamilies);
    pango_layout_set_text(layout, text.c_str(), -1);
    int width = 0, height = 0;
    for (; size >= 6; size -= 0.5) {
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_get_size(layout, &width, &height);
        if (width <= maxWidth * PANGO_SCALE) {
            break;
        }
    }
    SetColor(cr, kLegend);
    cairo_move_to(cr, cx - double(width) / PANGO_SCALE / 2, cy - double(height) / PANGO_SCALE / 2);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

/// The key's name on its top face. A digit or punctuation key ("1!", "[{") carries its shifted
/// sign above the plain one, as printed keycaps do; letters and names sit in the middle.
void Legend(cairo_t* cr, std::u16string_view name, double x, double y, double w, double h) {
    if (w <= 12) {
        return; // a sliver of a key (the narrow ISO key of this layout): no face to print on
    }
    const double cx = x + w / 2, top = y + 2, face = h - 7; // the top face of Keycap below
    const bool twoSigns = name.size() == 2 && name[0] < 0x80 && name[1] < 0x80 && !(name[0] == u'F');
    if (twoSigns) {
        LegendLine(cr, base::ToUtf8(name.substr(1, 1)), cx, top + face * 0.3, 10.5, w - 8);
        LegendLine(cr, base::ToUtf8(name.substr(0, 1)), cx, top + face * 0.72, 10.5, w - 8);
        return;
    }
    LegendLine(cr, base::ToUtf8(name), cx, top + face / 2, name.size() == 1 ? 12 : 10, w - 8);
}

void Keycap(cairo_t* cr, double x, double y, double w, double h) {
    // Its shadow falls into the gap below it, darker than the ground but lighter than any cap.
    FillRoundRect(cr, x, y + 1, w, h, 1.5, Hex(0x000000, 0.15));
    // The skirt fills the key's rectangle; its corners are rounded by less than a pixel's width
    // at 1x, so the cap covers every pixel of the rectangle.
    FillRoundRect(cr, x, y, w, h, 1.5, kCapSkirt);
    // The top face, dished in from the skirt, lit from above. Keys too narrow for one keep the skirt.
    if (w > 12) {
        FillRoundRectGradient(cr, x + 3, y + 2, w - 6, h - 7, 3, kCapTop, kCapTopLow);
    }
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
        for (const model::KeyEntry& key : model::KeyLayout()) {
            const double x = key.rect.left + kKeyOffsetX, y = key.rect.top + kKeyOffsetY;
            const double w = key.rect.right - key.rect.left, h = key.rect.bottom - key.rect.top;
            Keycap(cr, x, y, w, h);
            Legend(cr, key.name, x, y, w, h);
        }
    });
}

} // namespace skin
