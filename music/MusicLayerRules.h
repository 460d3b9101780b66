// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

namespace store {
struct MusicLayer;
}

// The music page's choices and how a stored layer is read: the colour modes its two lists offer,
// in their order, and the ranges of its two sliders.
namespace music {

class Visualizer;

/// One item of a colour mode list: the mode and the language text that names it.
struct ColorModeChoice {
    int mode;
    int textId;
};

const std::array<ColorModeChoice, 7>& BarModeChoices();
const std::array<ColorModeChoice, 10>& BackgroundModeChoices();

/// The amplitude slider shows the gain divided by this.
constexpr int kAmplitudeStep = 20;
/// The amplitude slider's maximum when the configuration gives none.
constexpr int kDefaultAmplitudeMaximum = 100;

/// The amplitude slider's maximum from the configured value: a missing, zero or negative value
/// gives 100 (a maximum of 0 would keep the page dark for good).
int AmplitudeMaximum(int configured);

/// A stored layer made fit for the page: a mode that no item of its list has becomes the list's
/// first, the gain is kept within 0 to the slider's maximum times 20, the background brightness
/// within 0 to 100.
store::MusicLayer SanitizeLayer(const store::MusicLayer& layer, int amplitudeMaximum);

/// Gives the layer's bar and background modes, gain and background brightness to the analyser.
void ApplyLayer(Visualizer& visualizer, const store::MusicLayer& layer);

} // namespace music
