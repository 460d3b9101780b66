// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/KeyPageLayout.h"

#include <algorithm>

namespace ui {

using tessel::RECT;

namespace {

// The rows of the profile bar and the editor inside the configuration area.
constexpr int kProfileRow = 590;
constexpr int kEditorRow = 650;
constexpr int kRowHeight = 36;
// Inside the configuration area: its left edge for the labels.
constexpr int kConfigLeft = 50;
// Where the lists start when the labels leave them room.
constexpr int kListLeft = 165;
// A layer button draws its title between a 30-pixel icon column and as much on the right.
constexpr int kLayerTextInset = 60;
constexpr int kToolSize = 36;
constexpr int kToolStep = 46;

RECT RectAt(int left, int top, int width, int height) {
    return RECT{left, top, left + width, top + height};
}

} // namespace

KeyPageRects LayOutKeyPage(const KeyPageTextWidths& widths) {
    const bool zh = widths.chinese;
    KeyPageRects rects;

    const int standardWidth = std::max(zh ? 160 : 180, widths.standardTitle + kLayerTextInset + 2);
    const int fnWidth = std::max(zh ? 160 : 150, widths.fnTitle + kLayerTextInset + 2);
    rects.standardLayer = RectAt(135, 195, standardWidth, 34);
    rects.fnLayer = RectAt(135 + standardWidth + 10, 195, fnWidth, 34);

    const int labelWidth = std::max({zh ? 90 : 100, widths.profileLabel + 2, widths.editorLabel + 2});
    const int labelLeft = std::max(kConfigLeft, kListLeft - labelWidth - 5);
    const int listLeft = std::max(kListLeft, labelLeft + labelWidth + 5);
    rects.profileLabel = RectAt(labelLeft, kProfileRow, labelWidth, kRowHeight);
    rects.editorLabel = RectAt(labelLeft, kEditorRow, labelWidth, kRowHeight);

    // Profile names are the user's: past kProfileListMaxWidth they end in an ellipsis. Both lists
    // are as wide as the wider of the two.
    const int listWidth = std::max(std::max(200, widths.typeList),
                                   std::min(std::max(200, widths.profileList), kProfileListMaxWidth));
    rects.profileList = RectAt(listLeft, kProfileRow, listWidth, kRowHeight);
    rects.typeList = RectAt(listLeft, kEditorRow, listWidth, kRowHeight);

    int x = listLeft + listWidth + 15;
    for (int i = 0; i < 5; ++i) {
        rects.tools[i] = RectAt(x + kToolStep * i, kProfileRow, kToolSize, kToolSize);
    }
    rects.secondList =
        RectAt(x, kEditorRow, std::min(std::max(300, widths.secondList), kSecondListMaxWidth), kRowHeight);
    rects.textBox = RectAt(x, kEditorRow, 320, kRowHeight);
    rects.browse = RectAt(x + 330, kEditorRow, kToolSize, kToolSize);

    const int singleLabel = std::max(zh ? 90 : 80, widths.singleLabel + 2);
    const int combinationLabel = std::max(zh ? 90 : 80, widths.combinationLabel + 2);
    int row = kEditorRow;
    if (x + singleLabel + 5 + 180 + 15 + combinationLabel + 5 + 260 > kSaveButtonLeft - 10) {
        row = kEditorRow + kRowHeight + 24;
        x = listLeft;
    }
    rects.singleLabel = RectAt(x, row, singleLabel, kRowHeight);
    x += singleLabel + 5;
    rects.singleBox = RectAt(x, row, 180, kRowHeight);
    x += 195;
    rects.combinationLabel = RectAt(x, row, combinationLabel, kRowHeight);
    x += combinationLabel + 5;
    rects.combinationBox = RectAt(x, row, 260, kRowHeight);
    return rects;
}

} // namespace ui
