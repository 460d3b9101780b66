// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/LightPageIds.h"

#include <cstdint>
#include <string_view>

namespace store {
struct LightSetting;
}

// The light panel's decisions, apart from the controls: what a mode shows, how a colour field
// reads.
namespace lighting {

enum class DirectionButtons { None, LeftRight, UpDown };

/// How the panel looks for one stored mode.
struct LightPanelLayout {
    bool brightnessEnabled = false;
    int brightness = 0; ///< the slider's value (0 when disabled)
    bool speedShown = false;
    int speed = 0; ///< the slider's value (0 when hidden)
    DirectionButtons directions = DirectionButtons::None;
    /// The direction button that shows the stored direction (122 to 125), or 0 without buttons.
    int checkedDirection = 0;
    bool colorfulShown = false;
    bool colorfulChecked = false;
    bool colorGroupShown = false;
    bool colorGroupEnabled = false;
    bool perKey = false;
    bool colorful = false; ///< the keyboard drawing's colourful flag
    uint32_t color = 0;    ///< the keyboard drawing's colour (COLORREF)
};

/// The panel for a stored mode, by its feature bits and values.
LightPanelLayout LayoutFor(const store::LightSetting& setting);

/// The direction stored for a click on a direction button: 1 for left and up, 0 for right and
/// down; -1 for another id.
int DirectionOfButton(int controlId);

/// A colour field as read: the value (0 to 255) and whether the field must be rewritten to show
/// it (the typed number was out of range).
struct ColorFieldValue {
    int value = 0;
    bool rewrite = false;
};

/// Reads a red, green or blue field: a decimal integer (leading digits; empty or no digits is 0,
/// and is not rewritten), clamped to 0 to 255.
ColorFieldValue ReadColorField(std::u16string_view text);

/// The colour reference of three components (each taken modulo 256).
constexpr uint32_t ColorOf(int red, int green, int blue) {
    return uint32_t(red & 0xFF) | uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF) << 16;
}

} // namespace lighting
