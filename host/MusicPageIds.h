// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The controls of the MUSIC page, by id.
namespace host::music_page {

enum MusicPageControl : int {
    /// The music drawing. The KEY sub-page's drawing has the same id.
    kKeyboard = 64,
    kConfigArea = 65,
    kBarModeLabel = 156,
    kBarModeList = 157,
    kAmplitudeLabel = 158,
    kAmplitudeSlider = 159,
    kBackgroundModeLabel = 160,
    kBackgroundModeList = 161,
    kBackgroundBrightnessLabel = 162,
    kBackgroundBrightnessSlider = 163,
};

} // namespace host::music_page
