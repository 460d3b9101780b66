// SPDX-License-Identifier: GPL-3.0-or-later
// Text fields and combo boxes. Their images are drawn as nine-grids with corners of 12, so only
// the corners keep their shape; each field's inside is the colour its native edit window paints
// while the user types, so opening the editor shows no box of another colour.
#include "assets/images/gen/Theme.h"

namespace skin {

using namespace theme;

namespace {

Rgba EdgeOf(State s) {
    switch (s) {
    case State::Normal:
        return kFieldEdge;
    case State::Hover:
        return kFieldEdgeHover;
    case State::Pressed:
        return kAccent; // editing: the focus is on this field
    case State::Disabled:
        return kFieldEdgeDisabled;
    }
    return kFieldEdge;
}

void Field(cairo_t* cr, double w, double h, const Rgba& inside, State s) {
    const Rgba fill = s == State::Disabled ? inside.Mix(kWindow, 0.5) : inside;
    FillRoundRect(cr, 0, 0, w, h, kRadius, fill);
    // Sunk into the panel: a faint shade along the top inside edge.
    cairo_move_to(cr, kRadius, 1.5);
    cairo_line_to(cr, w - kRadius, 1.5);
    SetColor(cr, Hex(0x000000, s == State::Disabled ? 0.1 : 0.3));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    StrokeRoundRect(cr, 0, 0, w, h, kRadius, 1, EdgeOf(s));
}

// A combo box field: a field with a chevron inside its right corner piece (12 px), so the nine-grid
// never stretches it sideways; combo boxes are as high as their image, so neither is it stretched
// up or down.
void Combo(cairo_t* cr, double w, double h, const Rgba& inside) {
    Field(cr, w, h, inside, State::Normal);
    const double cy = h / 2;
    cairo_move_to(cr, w - 11, cy - 2);
    cairo_line_to(cr, w - 7, cy + 2);
    cairo_line_to(cr, w - 3, cy - 2);
    SetColor(cr, kGlyph);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

} // namespace

void AddFieldImages(Skin& skin) {
    // The red, green and blue fields of the light page (edit background 0x232323).
    skin.Add("img_edit.png", 64, 32, [](cairo_t* cr) { Field(cr, 64, 32, Hex(0x232323), State::Normal); });
    // The name field of the name dialog, in its four states (edit background COLORREF 0x2E3017).
    for (State s : kStates) {
        skin.Add(std::string("img_edit_bkg") + Suffix(s) + ".png", 182, 47,
                 [=](cairo_t* cr) { Field(cr, 182, 47, Hex(0x17302E), s); });
    }
    // The delay and key fields of the macro page (the default edit background, COLORREF 0x222527).
    skin.Add("img_macro_edit.png", 200, 40,
             [](cairo_t* cr) { Field(cr, 200, 40, Hex(0x272522), State::Normal); });

    skin.Add("btn_combox.png", 200, 36, [](cairo_t* cr) { Combo(cr, 200, 36, Hex(0x262629)); });
    skin.Add("img_macro_combox.png", 182, 36, [](cairo_t* cr) { Combo(cr, 182, 36, Hex(0x262629)); });
    // The drop-down list under a combo box, cut with borders 4, 4, 35, 4.
    skin.Add("img_combobox_bkg.png", 80, 40, [](cairo_t* cr) {
        FillRoundRect(cr, 0, 0, 80, 40, kRadiusSmall, kPanel);
        StrokeRoundRect(cr, 0, 0, 80, 40, kRadiusSmall, 1, kFieldEdge);
    });
}

} // namespace skin
