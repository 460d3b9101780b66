// SPDX-License-Identifier: GPL-3.0-or-later
// The window frame: background, logo, the system buttons and the tab separator.
#include "assets/images/gen/Theme.h"

namespace skin {

using namespace theme;

namespace {

// A system button: the glyph alone at rest, on a round plate when the mouse is over it. The close
// button's plate is the accent, as closing is the one action here that cannot be taken back.
void SystemButton(cairo_t* cr, int size, const char* glyph, State state, bool danger) {
    const double centre = size / 2.0;
    Rgba plate{0, 0, 0, 0}, ink = kGlyph;
    switch (state) {
    case State::Normal:
        break;
    case State::Hover:
        plate = danger ? kAccent : kButtonHover;
        ink = kGlyphHover;
        break;
    case State::Pressed:
        plate = danger ? kAccentPressed : kButtonPressed;
        ink = kGlyphPressed;
        break;
    case State::Disabled:
        ink = kGlyphDisabled;
        break;
    }
    if (plate.a > 0) {
        cairo_arc(cr, centre, centre, centre, 0, 2 * kPi);
        SetColor(cr, plate);
        cairo_fill(cr);
    }
    Glyph(cr, glyph, 0, 0, size, ink);
}

void AddSystemButtons(Skin& skin, const std::string& stem, int size, const char* glyph, bool danger) {
    for (State s : kStates) {
        skin.Add(stem + Suffix(s) + ".png", size, size,
                 [=](cairo_t* cr) { SystemButton(cr, size, glyph, s, danger); });
    }
}

} // namespace

void AddFrameImages(Skin& skin) {
    // The whole client area: a calm vertical fall from the header's charcoal to the page's, with a
    // hairline at the window's edge (the window has no frame of its own).
    skin.Add("bkg.png", 1200, 800, [](cairo_t* cr) {
        cairo_pattern_t* fall = cairo_pattern_create_linear(0, 0, 0, 800);
        cairo_pattern_add_color_stop_rgb(fall, 0, kWindowTop.r, kWindowTop.g, kWindowTop.b);
        cairo_pattern_add_color_stop_rgb(fall, 1, kWindow.r, kWindow.g, kWindow.b);
        cairo_set_source(cr, fall);
        cairo_paint(cr);
        cairo_pattern_destroy(fall);
        cairo_rectangle(cr, 0, 0, 1200, 60);
        SetColor(cr, kHeader);
        cairo_fill(cr);
        cairo_rectangle(cr, 0.5, 0.5, 1199, 799);
        SetColor(cr, kPanelEdge);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    skin.Add("logo.png", 128, 28, [](cairo_t* cr) { Svg(cr, "logo", 0, 0, 128, 28); });

    AddSystemButtons(skin, "sysbtn_close", 19, "sys-close", true);
    AddSystemButtons(skin, "sysbtn_min", 19, "sys-minimize", false);
    // The settings button's place in the frame is 18 x 18, one pixel less than its neighbours.
    AddSystemButtons(skin, "sysbtn_setting", 18, "sys-setting", false);
    // The close button by its generic name, for dialogs that name it so.
    AddSystemButtons(skin, "btn_close", 19, "sys-close", true);

    // Between two page tabs on the accent strip: a light line over a dark one, 50 high, so the
    // division reads as a fold whatever the tab under the mouse.
    skin.Add("img_tabline.png", 2, 50, [](cairo_t* cr) {
        for (int x = 0; x < 2; ++x) {
            cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, 0, 50);
            const Rgba c = x == 0 ? Hex(0x000000, 0.22) : Hex(0xFFFFFF, 0.28);
            cairo_pattern_add_color_stop_rgba(line, 0, c.r, c.g, c.b, 0);
            cairo_pattern_add_color_stop_rgba(line, 0.5, c.r, c.g, c.b, c.a);
            cairo_pattern_add_color_stop_rgba(line, 1, c.r, c.g, c.b, 0);
            cairo_rectangle(cr, x, 0, 1, 50);
            cairo_set_source(cr, line);
            cairo_fill(cr);
            cairo_pattern_destroy(line);
        }
    });
}

} // namespace skin
