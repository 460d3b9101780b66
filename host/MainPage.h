// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CommandPackets.h"
#include "host/PageRefresh.h"

#include <cstdint>
#include <vector>

namespace host {

/// What a page gives the main window. A page registers itself with its id; the window calls it on
/// the UI thread.
class MainPage {
public:
    virtual ~MainPage() = default;
    /// Shows or hides the page's controls.
    virtual void Show(bool visible) = 0;
    /// The page is being left (another page, the keyboard lost, the program ending): stop what
    /// runs on it (a recording, the music lighting).
    virtual void OnLeave() {}
    /// The page was shown and is now current.
    virtual void OnEnter() {}
    /// The language changed: set every text again.
    virtual void ApplyTexts() {}
    /// Part of the store changed (the full synchronisation, a factory reset, a change from outside
    /// the window): show it again. Every page gets every refresh and takes the ones it shows.
    virtual void OnPageRefresh(PageRefresh /*refresh*/, uintptr_t /*data*/) {}
    /// The latest music colours of the keys, for the music page's keyboard drawing.
    virtual void OnMusicColors(const std::vector<device::KeyColorValue>& /*colors*/) {}
    /// A command chosen in a menu the page opened (the macro menu message: the item's id).
    virtual void OnMenuCommand(int /*command*/) {}
    /// The main window was minimised or hidden while the page was shown.
    virtual void OnWindowHidden() {}
};

} // namespace host
