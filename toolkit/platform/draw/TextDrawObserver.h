// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/platform/draw/Geometry.h"

#include <cstdint>
#include <string>

namespace tessel {

/// Hears of every text a Graphics draws on this thread while it is installed, with the text's
/// natural size (measured as drawn, without the ellipsis; wrapped at the box's width when the
/// format wraps) and the ink of what was drawn, relative to the box's top-left corner (empty for
/// an empty box). The control inspector installs one to tell which texts do not fit their box.
class TESSEL_EXPORT TextDrawObserver {
public:
    virtual ~TextDrawObserver() = default;
    virtual void OnTextDrawn(const std::u16string& text, const IntRect& box, uint32_t format, IntSize natural,
                             IntRect ink) = 0;
};

/// Installs `observer` for the calling thread (null for none) and returns the one it replaces.
TESSEL_EXPORT TextDrawObserver* SetTextDrawObserver(TextDrawObserver* observer);

} // namespace tessel
