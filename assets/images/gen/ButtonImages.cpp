// SPDX-License-Identifier: GPL-3.0-or-later
// Buttons: the square icon buttons of the profile bar and the macro page, the accent buttons, the
// text buttons of the dialogs, the DEVICE page's sub-page buttons and the macro list's "more".
#include "assets/images/gen/Theme.h"

namespace skin {

using namespace theme;

namespace {

struct Look {
    Rgba fill, edge, ink;
    bool raised; // casts a 1 px shadow and has a highlight; pressed buttons sit one pixel lower
};

Look ButtonLook(State state, bool accent) {
    if (accent) {
        switch (state) {
        case State::Normal:
            return {kAccent, kAccentPressed, kGlyphHover, true};
        case State::Hover:
            return {kAccentHover, kAccent, kGlyphHover, true};
        case State::Pressed:
            return {kAccentPressed, kAccentPressed, kGlyphPressed, false};
        case State::Disabled:
            return {kAccentDisabled, kAccentDisabled, Hex(0x8C6A62), false};
        }
    }
    switch (state) {
    case State::Normal:
        return {kButton, kButtonEdge, kGlyph, true};
    case State::Hover:
        return {kButtonHover, kFieldEdgeHover, kGlyphHover, true};
    case State::Pressed:
        return {kButtonPressed, kButtonEdge, kGlyphPressed, false};
    case State::Disabled:
        return {kButtonDisabled, kFieldEdgeDisabled, kGlyphDisabled, false};
    }
    return {};
}

// The body of a button in the box (x, y, w, h), the lowest row left for its shadow. Returns the
// vertical offset of the content (1 when pressed in).
double ButtonBody(cairo_t* cr, double x, double y, double w, double h, const Look& look) {
    const double bodyH = h - 1, r = kRadius;
    const double dy = look.raised ? 0 : 1;
    if (look.raised) {
        FillRoundRect(cr, x, y + 1, w, bodyH, r, kShadow);
    }
    FillRoundRect(cr, x, y + dy, w, bodyH, r, look.fill);
    StrokeRoundRect(cr, x, y + dy, w, bodyH, r, 1, look.edge);
    if (look.raised) {
        // The highlight along the top edge, inside the outline.
        cairo_move_to(cr, x + r, y + 1.5);
        cairo_line_to(cr, x + w - r, y + 1.5);
        SetColor(cr, kPanelHighlight.WithAlpha(0.08));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    } else {
        // Pressed in: a soft shade under the top edge.
        cairo_move_to(cr, x + r, y + dy + 1.5);
        cairo_line_to(cr, x + w - r, y + dy + 1.5);
        SetColor(cr, Hex(0x000000, 0.25));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    return dy;
}

// A 36 x 36 button with a 20 px glyph in its middle.
void AddIconButton(Skin& skin, const std::string& stem, const std::string& glyph, bool accent) {
    for (State s : kStates) {
        skin.Add(stem + Suffix(s) + ".png", 36, 36, [=](cairo_t* cr) {
            const Look look = ButtonLook(s, accent);
            const double dy = ButtonBody(cr, 0, 0, 36, 36, look);
            Glyph(cr, glyph, 8, 7 + dy, 20, look.ink);
        });
    }
}

void MoreButton(cairo_t* cr, int frame) {
    // 0 at rest, 1 on a highlighted (accent) row, 2 pressed, 3 disabled.
    const Rgba plates[] = {{0, 0, 0, 0}, Hex(0x000000, 0.14), Hex(0xFFFFFF, 0.14), {0, 0, 0, 0}};
    const Rgba dots[] = {kGlyph, Hex(0x141414), kGlyphPressed, kGlyphDisabled};
    if (plates[frame].a > 0) {
        cairo_arc(cr, 12, 12, 12, 0, 2 * kPi);
        SetColor(cr, plates[frame]);
        cairo_fill(cr);
    }
    for (int i = -1; i <= 1; ++i) {
        cairo_arc(cr, 12 + i * 5.5, 12, 1.75, 0, 2 * kPi);
    }
    SetColor(cr, dots[frame]);
    cairo_fill(cr);
}

} // namespace

void AddButtonImages(Skin& skin) {
    // Profile bar of the key page, and its other image buttons.
    AddIconButton(skin, "btn_add", "add", false);
    AddIconButton(skin, "btn_edit", "edit", false);
    AddIconButton(skin, "btn_del", "delete", false);
    AddIconButton(skin, "btn_import", "import", false);
    AddIconButton(skin, "btn_export", "export", false);
    AddIconButton(skin, "btn_openkb", "keyboard", false);
    AddIconButton(skin, "btn_openfile", "folder", false);
    AddIconButton(skin, "btn_save", "save", true);
    // Macro page: add a macro or insert a step, delete a step, clear the steps.
    AddIconButton(skin, "btn_record_insert", "insert", false);
    AddIconButton(skin, "btn_record_del", "remove", false);
    AddIconButton(skin, "btn_record_clear", "clear", false);

    // "Save" of the name and step dialogs: an accent button of 167 x 40 centred in its 54 px
    // high place, drawn as a nine-grid with corners of 12.
    for (State s : kStates) {
        skin.Add(std::string("btn_appy") + Suffix(s) + ".png", 167, 54,
                 [=](cairo_t* cr) { ButtonBody(cr, 0, 7, 167, 41, ButtonLook(s, true)); });
    }
    // The text button of the message box, the settings dialog and the factory reset: one image
    // for every state (the button changes its text colour).
    skin.Add("btn_button.png", 167, 36,
             [](cairo_t* cr) { ButtonBody(cr, 0, 0, 167, 36, ButtonLook(State::Normal, false)); });

    // The KEY and LIGHT buttons of the DEVICE page: the title is drawn in the accent on the plain
    // one and in dark grey on the checked one, which is therefore the accent plate.
    skin.Add("btn_tab_device.png", 150, 34, [](cairo_t* cr) {
        FillRoundRect(cr, 0, 0, 150, 34, 17, kButton);
        StrokeRoundRect(cr, 0, 0, 150, 34, 17, 1, kButtonEdge);
    });
    skin.Add("btn_tab_device_check.png", 150, 34, [](cairo_t* cr) {
        FillRoundRect(cr, 0, 0, 150, 34, 17, kAccent);
        StrokeRoundRect(cr, 0, 0, 150, 34, 17, 1, Hex(0xFFFFFF, 0.18));
    });

    skin.Add("btn_macro_more.png", 24, 24, 4, MoreButton);
}

} // namespace skin
