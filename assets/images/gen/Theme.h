// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/images/gen/Skin.h"

// The colours and radii of the one skin. Dark charcoal window, slightly lighter panels, the
// keyboard ground, light text, and the accent for selection, checked states, focus and the active
// tab. Radii come from one family: 4 for small parts, 6 for buttons and fields, 10 for panels.
namespace skin::theme {

inline const Rgba kWindowTop = Hex(0x232325);
inline const Rgba kWindow = Hex(0x1E1E20);
inline const Rgba kHeader = Hex(0x19191B);
inline const Rgba kPanel = Hex(0x262628);
inline const Rgba kPanelEdge = Hex(0x333336);
inline const Rgba kPanelHighlight = Hex(0xFFFFFF, 0.05);
inline const Rgba kWell = Hex(0x1A1A1C); // list and step backgrounds, sunk into a panel
inline const Rgba kWellEdge = Hex(0x2E2E31);

inline const Rgba kButton = Hex(0x323235);
inline const Rgba kButtonHover = Hex(0x3D3D41);
inline const Rgba kButtonPressed = Hex(0x28282A);
inline const Rgba kButtonDisabled = Hex(0x262628);
inline const Rgba kButtonEdge = Hex(0x404044);

inline const Rgba kFieldEdge = Hex(0x3A3A3E);
inline const Rgba kFieldEdgeHover = Hex(0x55555A);
inline const Rgba kFieldEdgeDisabled = Hex(0x2C2C2F);

inline const Rgba kAccent = Hex(0xFF3300);
inline const Rgba kAccentHover = Hex(0xFF5A2E);
inline const Rgba kAccentPressed = Hex(0xD62B00);
inline const Rgba kAccentDisabled = Hex(0x5C2C20);

inline const Rgba kGlyph = Hex(0xC9C9CC);
inline const Rgba kGlyphHover = Hex(0xFFFFFF);
inline const Rgba kGlyphPressed = Hex(0xFFFFFF);
inline const Rgba kGlyphDisabled = Hex(0x5A5A5E); // about 40 % of the normal contrast
inline const Rgba kText = Hex(0xF2F2F2);

inline const Rgba kKeyboardGround = Hex(0x565656);
inline const Rgba kShadow = Hex(0x000000, 0.35);

inline constexpr double kRadiusSmall = 4;
inline constexpr double kRadius = 6;
inline constexpr double kRadiusPanel = 10;

/// The four looks of a button, in the order of the state files: normal, hover, pressed, disabled.
enum class State { Normal, Hover, Pressed, Disabled };
inline constexpr State kStates[] = {State::Normal, State::Hover, State::Pressed, State::Disabled};
/// The file suffix of a state: "_n", "_h", "_p", "_d".
inline const char* Suffix(State s) {
    switch (s) {
    case State::Normal:
        return "_n";
    case State::Hover:
        return "_h";
    case State::Pressed:
        return "_p";
    case State::Disabled:
        return "_d";
    }
    return "_n";
}

} // namespace skin::theme
