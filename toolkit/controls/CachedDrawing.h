// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/core/MControlFont.h"
#include "toolkit/platform/draw/Graphics.h"

#include <functional>

namespace tessel {

/// Draws a control through its drawing cache. When the cache is stale, missing or of another
/// size, it is made anew (UpdateMemDC), transparent, `width` x `height` units, and `paint` draws
/// into it in units with the origin at its top-left. Then the `source` part of the cache is drawn
/// at the control's top-left corner. The cache holds only the control's own pixels and is blended
/// over what lies beneath, so it stays valid when the background changes.
void DrawCached(MControl& control, Graphics& g, int width, int height, const IntRect& source,
                const std::function<void(Graphics&)>& paint);
/// The same with a cache of the control's size, drawn whole.
void DrawCached(MControl& control, Graphics& g, const std::function<void(Graphics&)>& paint);

/// Looks a picture of one frame up in the window's image cache into `picture` and repaints the
/// control; false (the picture kept) without a window or when the file cannot be loaded.
bool LoadCachedPicture(MControl& control, const std::u16string& fileName, MControlFont::StateImage& picture);

} // namespace tessel
