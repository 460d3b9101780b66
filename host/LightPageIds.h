// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The controls of the LIGHT sub-page (the light panel inside DEVICE), by id.
namespace host::light_page {

enum LightPageControl : int {
    kKeyboard = 88,
    kConfigArea = 89,
    kModeLabel = 90,
    kModeList = 91,
    kColorWheel = 92,
    kRedLabel = 93,
    kGreenLabel = 94,
    kBlueLabel = 95,
    kRedField = 96,
    kGreenField = 97,
    kBlueField = 98,
    kColorfulLabel = 99,
    kColorfulBox = 100,
    /// The sixteen preset colours are 101 to 116.
    kFirstPreset = 101,
    kLastPreset = 116,
    kBrightnessLabel = 117,
    kBrightnessSlider = 118,
    kSpeedLabel = 119,
    kSpeedSlider = 120,
    kDirectionLabel = 121,
    kDirectionLeft = 122,
    kDirectionRight = 123,
    kDirectionUp = 124,
    kDirectionDown = 125,
};

} // namespace host::light_page
