// SPDX-License-Identifier: GPL-3.0-or-later
// Panels: the cards the pages' controls sit on, the wells of the macro page's lists, the name
// dialog's face, the menu and the balloon. Flat, with a hairline edge and a faint top highlight;
// nothing on them competes with the text drawn over them.
#include "assets/images/gen/Theme.h"

namespace skin {

using namespace theme;

namespace {

// A card: a panel a shade lighter than the window.
void Card(cairo_t* cr, double w, double h) {
    FillRoundRectGradient(cr, 0, 0, w, h, kRadiusPanel, Hex(0x29292C), Hex(0x242427));
    StrokeRoundRect(cr, 0, 0, w, h, kRadiusPanel, 1, kPanelEdge);
    cairo_move_to(cr, kRadiusPanel, 1.5);
    cairo_line_to(cr, w - kRadiusPanel, 1.5);
    SetColor(cr, kPanelHighlight);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A well: sunk into a card, darker than it, for lists.
void Well(cairo_t* cr, double w, double h) {
    FillRoundRect(cr, 0, 0, w, h, kRadius, kWell);
    StrokeRoundRect(cr, 0, 0, w, h, kRadius, 1, kWellEdge);
}

// A column's header: the band above a well, holding the column's title and its buttons.
constexpr double kHeaderHeight = 56;
const Rgba kHeaderFill = Hex(0x2E2E31);

void Header(cairo_t* cr, double w, double h) {
    FillRoundRect(cr, 0, 0, w, h, kRadius, kHeaderFill);
    StrokeRoundRect(cr, 0, 0, w, h, kRadius, 1, Hex(0x3A3A3D));
}

void Triangle(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3, const Rgba& c) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill(cr);
}

const Rgba kBalloon = Hex(0xF2F2F2);

} // namespace

void AddPanelImages(Skin& skin) {
    // Under the keyboard drawing of the KEY, LIGHT, MUSIC and SETTING pages: the card that holds
    // each page's settings, 1130 x 190 from y = 568.
    skin.Add("img_config_area.png", 1130, 190, [](cairo_t* cr) { Card(cr, 1130, 190); });

    // The macro page: one card behind three columns (macro list, steps, step settings), each a
    // header band over a well.
    skin.Add("img_macro_bkg.png", 1130, 615, [](cairo_t* cr) { Card(cr, 1130, 615); });
    skin.Add("img_pic_macro_bkg.png", 350, 585, [](cairo_t* cr) {
        Well(cr, 350, 585);
        cairo_save(cr);
        RoundRect(cr, 0, 0, 350, 585, kRadius);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, 350, kHeaderHeight);
        SetColor(cr, kHeaderFill);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, kHeaderHeight, 350, 1);
        SetColor(cr, Hex(0x3A3A3D));
        cairo_fill(cr);
        cairo_restore(cr);
        StrokeRoundRect(cr, 0, 0, 350, 585, kRadius, 1, kWellEdge);
    });
    skin.Add("img_pic_record_top.png", 388, 56, [](cairo_t* cr) { Header(cr, 388, 56); });
    skin.Add("img_pic_record_bkg.png", 388, 525, [](cairo_t* cr) { Well(cr, 388, 525); });
    skin.Add("img_pic_config_top.png", 260, 56, [](cairo_t* cr) { Header(cr, 260, 56); });
    skin.Add("img_pic_config_bkg.png", 260, 525, [](cairo_t* cr) { Well(cr, 260, 525); });

    // The name dialog's whole face, 330 x 180: square corners, as the window itself is square.
    skin.Add("dlg_edit_bkg.png", 330, 180, [](cairo_t* cr) {
        cairo_pattern_t* fall = cairo_pattern_create_linear(0, 0, 0, 180);
        cairo_pattern_add_color_stop_rgb(fall, 0, 0x2A / 255.0, 0x2A / 255.0, 0x2D / 255.0);
        cairo_pattern_add_color_stop_rgb(fall, 1, 0x22 / 255.0, 0x22 / 255.0, 0x25 / 255.0);
        cairo_set_source(cr, fall);
        cairo_paint(cr);
        cairo_pattern_destroy(fall);
        cairo_rectangle(cr, 0, 0, 330, 50);
        SetColor(cr, Hex(0x000000, 0.15));
        cairo_fill(cr);
        cairo_rectangle(cr, 0.5, 0.5, 329, 179);
        SetColor(cr, kFieldEdge);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });

    // The macro menu's window, 150 wide and four 36 px items high, cut with borders of 30.
    skin.Add("img_menubkg.png", 150, 148, [](cairo_t* cr) {
        FillRoundRect(cr, 0, 0, 150, 148, kRadiusSmall, kPanel);
        StrokeRoundRect(cr, 0, 0, 150, 148, kRadiusSmall, 1, kFieldEdge);
    });

    // The window balloon draws dark text, so it is light; cut with corners of 6.
    skin.Add("img_tip_bk.png", 24, 24, [](cairo_t* cr) {
        FillRoundRect(cr, 0, 0, 24, 24, kRadiusSmall, kBalloon);
        StrokeRoundRect(cr, 0, 0, 24, 24, kRadiusSmall, 1, Hex(0xBDBDC2));
    });
    skin.Add("img_tip_arrow_left.png", 8, 14, [](cairo_t* cr) { Triangle(cr, 8, 0, 0, 7, 8, 14, kBalloon); });
    skin.Add("img_tip_arrow_right.png", 8, 14,
             [](cairo_t* cr) { Triangle(cr, 0, 0, 8, 7, 0, 14, kBalloon); });
    skin.Add("img_tip_arrow_top.png", 14, 8, [](cairo_t* cr) { Triangle(cr, 0, 8, 7, 0, 14, 8, kBalloon); });
}

} // namespace skin
