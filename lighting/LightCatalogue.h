// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace store {
class ProfileStore;
}

// The keyboard's built-in light effects as the program offers them, and the colours of the light
// panel's preset buttons.
namespace lighting {

/// Feature bits of a light mode: which controls of the light panel it offers.
enum LightFeature : int {
    kFeatureBrightness = 0x001,
    kFeatureSpeed = 0x002,
    kFeatureDirectionLeftRight = 0x004,
    kFeatureDirectionUpDown = 0x008, ///< only when the left/right bit is clear
    kFeatureColorGroup = 0x010,
    kFeatureColorful = 0x020,
    kFeaturePerKey = 0x100,
};

/// The mode number of the Custom mode (per-key colours); its key colours are stored under it.
constexpr int kCustomMode = 0;
/// The mode made current when the catalogue is created (Wave).
constexpr int kFirstCurrentMode = 6;

/// One mode of the catalogue.
struct LightModeInfo {
    int mode;     ///< the number the keyboard knows it by
    int features; ///< LightFeature bits
    int textId;   ///< the language text that names it
};

/// The thirteen modes in the order they are created and listed.
const std::array<LightModeInfo, 13>& LightCatalogue();
/// The catalogue entry of a mode number, or nothing for a number the catalogue does not offer.
std::optional<LightModeInfo> FindLightMode(int mode);

/// Values of every created row.
constexpr int kDefaultBrightness = 100;
constexpr int kDefaultSpeed = 3;
constexpr int kDefaultColorful = 1;
constexpr uint32_t kDefaultColor = 0xEDE338; // red 0x38, green 0xE3, blue 0xED

/// The colour (COLORREF, red in the low byte) of a preset button, or nothing for another id.
std::optional<uint32_t> PresetColor(int controlId);

/// Creates the catalogue when the store holds no light row: the thirteen rows in order, each named
/// in the current language, in one transaction, and Wave made current. True when rows were
/// inserted; after a failure the store holds none, and the next refresh tries again.
bool SeedLightModes(store::ProfileStore& store);

} // namespace lighting
