// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/platform/Win32Types.h"

#include <span>

namespace tessel {

/// One colour of a fixed colour layout and the key codes that take it.
struct KeyColorRow {
    COLORREF color;
    std::span<const UINT> codes;
};

/// The fixed layout of a keyboard without RGB lights: rows of keys in one of six colours.
std::span<const KeyColorRow> MonochromeLayout();
/// The rainbow layout of an RGB keyboard: colour bands running across the keyboard.
std::span<const KeyColorRow> RainbowLayout();

} // namespace tessel
