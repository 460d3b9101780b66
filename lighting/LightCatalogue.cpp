// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/LightCatalogue.h"

#include "host/LightPageIds.h"
#include "model/LanguageTables.h"
#include "store/ProfileStore.h"

namespace lighting {

using namespace host::light_page;

namespace {

// Each entry is mode number, LightFeature bits, text id: 0x33 is brightness, speed, colour group
// and colourful; 0x37 adds left/right direction; 0x3B has up/down instead; Custom's 0x111 is
// brightness, colour group and per-key. No two entries share a mode number, so FindLightMode finds
// at most one.
constexpr std::array<LightModeInfo, 13> kCatalogue{{
    {1, 0x33, 71},  // runners'light
    {4, 0x33, 73},  // Breathe
    {3, 0x31, 74},  // Static
    {6, 0x37, 76},  // Wave
    {7, 0x3B, 77},  // Wave Upr
    {10, 0x37, 78}, // Vortex
    {9, 0x33, 79},  // Tide
    {13, 0x33, 81}, // Ripple
    {15, 0x33, 83}, // Single
    {16, 0x31, 84}, // Cell
    {20, 0x33, 88}, // Star
    {22, 0x33, 90}, // Wave Bar
    {0, 0x111, 91}, // Custom
}};

// In button id order, as red, green, blue.
constexpr std::array<uint32_t, 16> kPresetRgb{
    0xFF0000, 0xFF00FC, 0x7E00FF, 0x1800FF, 0x0089FD, 0x00FCFF, 0x00FF90, 0x00FF00,
    0xB4FF00, 0xFFF600, 0xFFA800, 0xEA5413, 0xFFFFFF, 0x000000, 0xFF9800, 0x00B7C3,
};

// Swaps the red and blue bytes. For 0xFF9800, red 0xFF moves to the low byte, green 0x9800 stays,
// and blue 0x00 moves up, giving 0x0098FF.
constexpr uint32_t RgbToColorRef(uint32_t rgb) {
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

} // namespace

const std::array<LightModeInfo, 13>& LightCatalogue() {
    return kCatalogue;
}

// Linear search over the thirteen entries; Custom, mode 0, is found like any other.
std::optional<LightModeInfo> FindLightMode(int mode) {
    for (const LightModeInfo& info : kCatalogue) {
        if (info.mode == mode) {
            return info;
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> PresetColor(int controlId) {
    // Ids outside the preset range give nothing, so the table index starts at 0 for kFirstPreset.
    if (controlId < kFirstPreset || controlId > kLastPreset) {
        return std::nullopt;
    }
    return RgbToColorRef(kPresetRgb[size_t(controlId - kFirstPreset)]);
}

bool SeedLightModes(store::ProfileStore& store) {
    // Any existing light row stops seeding, so calling this on every refresh never duplicates
    // rows.
    if (store.CountLightSettings() > 0) {
        return false;
    }
    std::vector<store::LightSetting> rows;
    for (const LightModeInfo& info : kCatalogue) {
        store::LightSetting row;
        row.profile = 1;
        row.name = model::GetText(info.textId);
        row.mode = info.mode;
        row.brightness = kDefaultBrightness;
        row.speed = kDefaultSpeed;
        row.direction = 0;
        row.colorful = kDefaultColorful;
        row.colorindex = 0;
        row.color_value = int(kDefaultColor);
        row.config_func = info.features;
        // The text id is kept in reserved as well, so the row still knows its language text after
        // the name has been stored as a string.
        row.reserved = info.textId;
        row.status = 0;
        rows.push_back(row);
    }
    // All thirteen or none: a catalogue cut short would stay so, as rows are never added later.
    if (!store.AddLightSettings(rows)) {
        return false;
    }
    store.SetCurrentLightMode(kFirstCurrentMode);
    return true;
}

} // namespace lighting
