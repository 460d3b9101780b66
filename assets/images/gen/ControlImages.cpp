// SPDX-License-Identifier: GPL-3.0-or-later
// The smaller controls: check boxes, slider parts, direction buttons, the colour wheel, spin
// buttons, scroll bar strips, the layer buttons' icon and the icons of the macro steps.
#include "assets/images/gen/Theme.h"

#include <algorithm>
#include <cmath>

namespace skin {

using namespace theme;

namespace {

void Checkbox(cairo_t* cr, bool checked) {
    if (checked) {
        FillRoundRect(cr, 1, 1, 18, 18, kRadiusSmall, kAccent);
        Glyph(cr, "check", 0, 0, 20, kGlyphHover);
    } else {
        FillRoundRect(cr, 1, 1, 18, 18, kRadiusSmall, Hex(0x1C1C1E));
        StrokeRoundRect(cr, 1, 1, 18, 18, kRadiusSmall, 1, Hex(0x77777C));
    }
}

// The slider's thumb: a plain light knob of 18 px in a 29 x 29 place (the slider's thumb size),
// with a halo in the accent while the mouse is over it and a stronger one while it is dragged.
void Thumb(cairo_t* cr, State s) {
    const double c = 14.5;
    if (s == State::Hover || s == State::Pressed) {
        cairo_arc(cr, c, c, s == State::Pressed ? 14 : 13, 0, 2 * kPi);
        SetColor(cr, kAccent.WithAlpha(s == State::Pressed ? 0.4 : 0.22));
        cairo_fill(cr);
    }
    cairo_arc(cr, c, c + 1, 9, 0, 2 * kPi);
    SetColor(cr, kShadow);
    cairo_fill(cr);
    cairo_arc(cr, c, c, 9, 0, 2 * kPi);
    SetColor(cr, s == State::Disabled ? Hex(0x5A5A5E) : s == State::Pressed ? Hex(0xFFFFFF) : Hex(0xEDEDEF));
    cairo_fill(cr);
    cairo_arc(cr, c, c, 8.5, 0, 2 * kPi);
    SetColor(cr, Hex(0x000000, 0.12));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A direction button (radio): `selected` is the accent plate the program shows while the direction
// is chosen ("_n"), the plain plate when not ("_p").
void Direction(cairo_t* cr, const char* glyph, int look) {
    const Rgba fills[] = {kButton, kAccent, kButtonDisabled};
    const Rgba edges[] = {kButtonEdge, kAccentPressed, kFieldEdgeDisabled};
    const Rgba inks[] = {kGlyph, kGlyphHover, kGlyphDisabled};
    FillRoundRect(cr, 0, 0, 28, 28, kRadius, fills[look]);
    StrokeRoundRect(cr, 0, 0, 28, 28, kRadius, 1, edges[look]);
    Glyph(cr, glyph, 4, 4, 20, inks[look]);
}

// One hue per angle (red at the top, clockwise), white at the inner edge of the ring to full
// colour at the outer; the ring covers 34 to 74.5 px from the middle, a little more than the
// 36 to 73 px the wheel lets the user pick from, so every pickable point has a solid colour.
Rgba Wheel(double x, double y) {
    const double dx = x - 75, dy = y - 75, d = std::hypot(dx, dy);
    const double alpha = std::clamp(d - 33.5, 0.0, 1.0) * std::clamp(75 - d, 0.0, 1.0);
    if (alpha <= 0) {
        return {0, 0, 0, 0};
    }
    const double hue = std::fmod(std::atan2(dx, -dy) / (2 * kPi) + 1, 1) * 6;
    const double saturation = std::clamp((d - 36) / 35, 0.0, 1.0);
    auto channel = [&](double n) {
        const double k = std::fmod(n + hue, 6);
        const double full = 1 - std::clamp(std::min(k, 4 - k), 0.0, 1.0);
        return 1 - saturation * (1 - full);
    };
    return {channel(5), channel(3), channel(1), alpha};
}

void Spin(cairo_t* cr, bool up) {
    FillRoundRect(cr, 0, 0, 18, 12, 3, kButton);
    StrokeRoundRect(cr, 0, 0, 18, 12, 3, 1, kButtonEdge);
    const double tip = up ? 4 : 8, base = up ? 8 : 4;
    cairo_move_to(cr, 6, base);
    cairo_line_to(cr, 9, tip);
    cairo_line_to(cr, 12, base);
    SetColor(cr, kGlyph);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

const Rgba kScrollTrack = Hex(0xFFFFFF, 0.06), kScrollThumb = Hex(0x5C5C60),
           kScrollThumbHover = Hex(0x8A8A8E), kScrollThumbDrag = Hex(0xB4B4B8);

} // namespace

void AddControlImages(Skin& skin) {
    // Check boxes: the plain box (normal, hover, disabled) and the checked one (down).
    skin.Add("btn_checkbox.png", 20, 20, [](cairo_t* cr) { Checkbox(cr, false); });
    skin.Add("btn_checkbox_check.png", 20, 20, [](cairo_t* cr) { Checkbox(cr, true); });

    for (State s : kStates) {
        skin.Add(std::string("img_thumb") + Suffix(s) + ".png", 29, 29, [=](cairo_t* cr) { Thumb(cr, s); });
    }
    // Track and fill are stretched sideways to the slider's width less 16, so they are plain bars.
    skin.Add("img_slider_back.png", 284, 4,
             [](cairo_t* cr) { FillRoundRect(cr, 0, 0, 284, 4, 2, Hex(0x3C3C40)); });
    skin.Add("img_slider_fore.png", 284, 4, [](cairo_t* cr) { FillRoundRect(cr, 0, 0, 284, 4, 2, kAccent); });

    // Direction buttons: "_p" is shown while the direction is not chosen, "_n" while it is.
    for (const char* direction : {"left", "right", "top", "bottom"}) {
        const std::string glyph = std::string("arrow-") + (direction == std::string("top")      ? "up"
                                                           : direction == std::string("bottom") ? "down"
                                                                                                : direction);
        const std::string stem = std::string("img_direction_") + direction;
        skin.Add(stem + "_p.png", 28, 28, [=](cairo_t* cr) { Direction(cr, glyph.c_str(), 0); });
        skin.Add(stem + "_n.png", 28, 28, [=](cairo_t* cr) { Direction(cr, glyph.c_str(), 1); });
        skin.Add(stem + "_d.png", 28, 28, [=](cairo_t* cr) { Direction(cr, glyph.c_str(), 2); });
    }

    skin.Add("img_circlepalette.png", 150, 150, [](cairo_t* cr) { PaintPixels(cr, 150, 150, Wheel); });

    skin.Add("img_spin_up.png", 18, 12, [](cairo_t* cr) { Spin(cr, true); });
    skin.Add("img_spin_down.png", 18, 12, [](cairo_t* cr) { Spin(cr, false); });

    // Scroll bars read from the images folder: three 4 px columns (track, thumb under the mouse,
    // thumb), and four 5 px rows (unused, thumb, thumb under the mouse, thumb dragged).
    skin.Add("img_scroll_v.png", 4, 72, 3, [](cairo_t* cr, int frame) {
        const Rgba colors[] = {kScrollTrack, kScrollThumbHover, kScrollThumb};
        FillRoundRect(cr, 0, 0, 4, 72, 2, colors[frame]);
    });
    skin.Add("img_scroll_h.png", 22, 20, [](cairo_t* cr) {
        const Rgba rows[] = {kScrollTrack, kScrollThumb, kScrollThumbHover, kScrollThumbDrag};
        for (int row = 0; row < 4; ++row) {
            FillRoundRect(cr, 0, row * 5 + 1, 22, 3, 1.5, rows[row]);
        }
    });

    // The layer buttons' icon: light grey, and in the accent on the chosen layer.
    skin.Add("icon/icon_layerbutton_n.png", 26, 15,
             [](cairo_t* cr) { Glyph(cr, "layers", 0, 0, 26, 15, kGlyph); });
    skin.Add("icon/icon_layerbutton_p.png", 26, 15,
             [](cairo_t* cr) { Glyph(cr, "layers", 0, 0, 26, 15, kAccent); });

    // Macro step icons, 30 x 30 in two frames: in the accent like the step texts, and dark for a
    // highlighted (accent) row.
    for (const char* step : {"key_down", "key_up", "mouse_down", "mouse_up"}) {
        std::string glyph = std::string(step);
        std::replace(glyph.begin(), glyph.end(), '_', '-');
        skin.Add(std::string("icon/icon_record_") + step + ".png", 30, 30, 2, [=](cairo_t* cr, int frame) {
            Glyph(cr, glyph, 5, 5, 20, frame == 0 ? kAccent : Hex(0x141414));
        });
    }
}

} // namespace skin
