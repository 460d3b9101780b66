// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/keyboard/KeyColorLayouts.h"

namespace tessel {

namespace {

// Colours are COLORREF (red in the low byte).
constexpr UINT kMonoBlue[] = {41, 58, 59, 60, 61, 62, 63,  64,  65,  66,
                              67, 68, 69, 70, 71, 72, 209, 210, 211, 212};
// Key codes for the green row, in no particular order.
constexpr UINT kMonoGreen[] = {53, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
                               45, 46, 42, 73, 74, 75, 83, 84, 85, 86};
constexpr UINT kMonoRed[] = {43, 20, 26, 8, 21, 23, 28, 24, 12, 18, 19, 47, 48, 49, 76, 77, 78, 95, 96, 97};
constexpr UINT kMonoYellow[] = {57, 4, 22, 7, 9, 10, 11, 13, 14, 15, 51, 52, 40, 92, 93, 94, 87};
constexpr UINT kMonoMagenta[] = {225, 29, 27, 6, 25, 5, 17, 16, 54, 55, 56, 229, 82, 89, 90, 91};
constexpr UINT kMonoWhite[] = {224, 227, 226, 44, 230, 255, 254, 101, 228, 80, 81, 79, 98, 99, 88};

// Six rows: each pairs one colour with the key codes lit in it, and a span points at the static
// code array.
constexpr KeyColorRow kMonochrome[] = {
    {0x0000FF, kMonoBlue},   {0x008000, kMonoGreen},   {0xFF0000, kMonoRed},
    {0x00FFFF, kMonoYellow}, {0xFF00FF, kMonoMagenta}, {0xFFFFFF, kMonoWhite},
};

// Each rainbow array lists the keys of one band of colour. The lists differ in length, from one
// key to twelve.
constexpr UINT kRainbow0[] = {41, 211, 212, 86, 87, 88, 254};
constexpr UINT kRainbow1[] = {58, 209, 30, 84, 43, 96, 57, 93, 90, 98};
constexpr UINT kRainbow2[] = {59, 72, 31, 83, 20, 95, 4, 92, 29, 89, 226, 79};
constexpr UINT kRainbow3[] = {60, 71, 32, 75, 26, 78, 22, 27, 81};
constexpr UINT kRainbow4[] = {61, 70, 33, 74, 8, 77, 7, 6, 82, 80};
constexpr UINT kRainbow5[] = {62, 67, 35, 42, 23, 49, 10, 40, 5, 229, 255};
constexpr UINT kRainbow6[] = {63, 66, 36, 46, 28, 48, 11, 52, 17, 135, 56, 230};
constexpr UINT kRainbow7[] = {64, 65, 37, 45, 24, 47, 13, 51, 16, 54, 55};
constexpr UINT kRainbow8[] = {68, 69, 34, 73, 21, 76, 9, 25, 44, 101, 228};
constexpr UINT kRainbow9[] = {210, 53, 85, 97, 94, 225, 100, 91, 224, 227, 99};
constexpr UINT kRainbow10[] = {38, 39, 12, 19, 14, 15};
constexpr UINT kRainbow11[] = {18};

// Twelve bands, where the colour in each pair is the COLORREF given to every key in the array
// beside it.
constexpr KeyColorRow kRainbow[] = {
    {0xFF0045, kRainbow0}, {0x4E00FF, kRainbow1}, {0x0000FF, kRainbow2},  {0x0045FF, kRainbow3},
    {0x00FFFF, kRainbow4}, {0x00FF00, kRainbow5}, {0x45FF00, kRainbow6},  {0xFFFF00, kRainbow7},
    {0x00FF4E, kRainbow8}, {0xFF00FF, kRainbow9}, {0xFF4E00, kRainbow10}, {0xFF0000, kRainbow11},
};

} // namespace

// Returns a view of the static table without copying it, so the span stays valid for the whole
// life of the program.
std::span<const KeyColorRow> MonochromeLayout() {
    return kMonochrome;
}

// Returns a view of the static rainbow table, valid for the life of the program. Callers read it
// and must not keep edited copies of its rows.
std::span<const KeyColorRow> RainbowLayout() {
    return kRainbow;
}

} // namespace tessel
