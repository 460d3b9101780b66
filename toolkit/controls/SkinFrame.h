// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/core/MControlFont.h"
#include "toolkit/platform/draw/Graphics.h"

namespace tessel {

/// An opaque ARGB colour from a COLORREF (red in the low byte).
constexpr Argb ArgbOf(COLORREF color) {
    return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

/// A COLORREF from an ARGB colour; the alpha is dropped.
constexpr COLORREF ColorRefOf(Argb color) {
    return ((color >> 16) & 0xFFu) | (color & 0xFF00u) | ((color & 0xFFu) << 16);
}

/// Draws the frame of a skinned field into `r`: the control's picture for `state` (0 normal,
/// 1 hover, 2 pressed or editing, 3 disabled; the normal picture where that state has none) as a
/// nine-grid with corners of `corner` pixels. A control without pictures gets a plain rounded
/// field of `fill` with a 1-pixel `border`, so that it is visible without a skin.
void DrawSkinFrame(Graphics& g, const MControlFont& control, int state, const IntRect& r, int corner,
                   Argb fill, Argb border);

/// A small downward (or upward) pointing triangle centred in `r`, for drop-down fields without an
/// arrow picture.
void DrawDropArrow(Graphics& g, const IntRect& r, Argb color, bool up = false);

} // namespace tessel
