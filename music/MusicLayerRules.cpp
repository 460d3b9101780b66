// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/MusicLayerRules.h"

#include "music/Visualizer.h"
#include "store/StoreRecords.h"

#include <algorithm>

namespace music {

namespace {

// The items are in the page's list order, each paired with the text that names it. The first item,
// mode 13, is the fallback for an unknown bar mode.
constexpr std::array<ColorModeChoice, 7> kBarModes{{
    {13, 305},
    {17, 306},
    {19, 307},
    {2, 308},
    {4, 309},
    {7, 310},
    {5, 311},
}};

// The background list starts with mode 0, so an unknown background mode becomes none.
constexpr std::array<ColorModeChoice, 10> kBackgroundModes{{
    {0, 322},
    {13, 324},
    {17, 325},
    {19, 326},
    {1, 327},
    {2, 328},
    {3, 329},
    {4, 330},
    {7, 331},
    {5, 332},
}};

// Gives the mode back when some choice has it, and the list's first mode otherwise. Bar mode 15,
// for example, is not in kBarModes and becomes 13.
template <size_t N>
int KnownOrFirst(const std::array<ColorModeChoice, N>& choices, int mode) {
    for (const ColorModeChoice& choice : choices) {
        if (choice.mode == mode) {
            return mode;
        }
    }
    return choices.front().mode;
}

} // namespace

const std::array<ColorModeChoice, 7>& BarModeChoices() {
    return kBarModes;
}

const std::array<ColorModeChoice, 10>& BackgroundModeChoices() {
    return kBackgroundModes;
}

int AmplitudeMaximum(int configured) {
    return configured > 0 ? configured : kDefaultAmplitudeMaximum;
}

store::MusicLayer SanitizeLayer(const store::MusicLayer& layer, int amplitudeMaximum) {
    store::MusicLayer fit = layer;
    fit.foremode = KnownOrFirst(kBarModes, layer.foremode);
    fit.backmode = KnownOrFirst(kBackgroundModes, layer.backmode);
    // With the default maximum of 100, the gain is kept within 0 to 2000: a stored 2500 becomes
    // 2000 and -5 becomes 0.
    fit.fore_amplitude =
        std::clamp(layer.fore_amplitude, 0, AmplitudeMaximum(amplitudeMaximum) * kAmplitudeStep);
    fit.backb_right = std::clamp(layer.backb_right, 0, 100);
    return fit;
}

// The layer is passed on unchecked; RestartMusic hands it a SanitizeLayer result first.
void ApplyLayer(Visualizer& visualizer, const store::MusicLayer& layer) {
    visualizer.SetBarMode(layer.foremode);
    visualizer.SetBackgroundMode(layer.backmode);
    visualizer.SetGain(static_cast<float>(layer.fore_amplitude));
    visualizer.SetBackgroundBrightness(layer.backb_right);
}

} // namespace music
