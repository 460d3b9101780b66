// SPDX-License-Identifier: GPL-3.0-or-later
// Where the KEY sub-page's controls stand for texts of given widths.
#include "ui/KeyPageLayout.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using tessel::RECT;
using ui::KeyPageRects;
using ui::KeyPageTextWidths;
using ui::LayOutKeyPage;

// Builds a RECT from a corner and a size, so the right edge is left + width and the bottom edge is
// top + height; for example, At(135, 195, 180, 34) gives {135, 195, 315, 229}.
RECT At(int left, int top, int width, int height) {
    return RECT{left, top, left + width, top + height};
}

// The comparisons are strict, so two rectangles that only share an edge do not count as
// overlapping; a rectangle ending at x = 416 and another starting at x = 416 are apart.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// English texts narrower than the drawn layout: the layout as it was drawn (the controls' places
// when they are created).
TEST(KeyPageLayoutTest, ShortTextsKeepTheDrawnLayout) {
    // Every text here is narrower than the space the drawn layout already gives it, so no control
    // should grow or move from its creation-time place.
    KeyPageTextWidths widths;
    widths.standardTitle = 70;
    widths.fnTitle = 60;
    widths.profileLabel = 50;
    widths.editorLabel = 55;
    widths.singleLabel = 50;
    widths.combinationLabel = 55;
    widths.profileList = 120;
    widths.typeList = 150;
    widths.secondList = 200;
    // The layout is a pure function of the widths, so the test compares whole rectangles rather
    // than single edges.
    const KeyPageRects r = LayOutKeyPage(widths);
    EXPECT_EQ(r.standardLayer, At(135, 195, 180, 34));
    EXPECT_EQ(r.fnLayer, At(325, 195, 150, 34));
    EXPECT_EQ(r.profileLabel, At(60, 590, 100, 36));
    EXPECT_EQ(r.profileList, At(165, 590, 200, 36));
    EXPECT_EQ(r.typeList, At(165, 650, 200, 36));
    // The five tool buttons step by 46, which is a 36-pixel button plus a 10-pixel gap, so
    // tools[4] spans 564 to 600.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.tools[i], At(380 + 46 * i, 590, 36, 36)) << i;
    }
    // The second list, the text box and the single-key label all start at 380 on row 650, because
    // the editor shows only one of them at a time; the third test below checks each of those
    // groups on its own.
    EXPECT_EQ(r.secondList, At(380, 650, 300, 36));
    EXPECT_EQ(r.textBox, At(380, 650, 320, 36));
    EXPECT_EQ(r.browse, At(710, 650, 36, 36));
    EXPECT_EQ(r.singleLabel, At(380, 650, 80, 36));
    EXPECT_EQ(r.singleBox, At(465, 650, 180, 36));
    EXPECT_EQ(r.combinationLabel, At(660, 650, 80, 36));
    // With short texts the combination box ends at x = 1005, and the last test requires that this
    // edge stays clear of the save button.
    EXPECT_EQ(r.combinationBox, At(745, 650, 260, 36));
}

// The sizes each language's texts give the widths that follow them, and where the capture boxes go.
TEST(KeyPageLayoutTest, WidthsFollowTheTextsWithinTheirBounds) {
    // Each case gives the text widths in the order in which KeyPageTextWidths declares them (a
    // leading flag, then the nine widths from standardTitle to secondList), followed by the
    // expected sizes and the row of the capture boxes.
    const struct {
        const char* what;
        KeyPageTextWidths widths;
        int standardWidth, labelLeft, labelWidth, listLeft, listWidth, secondWidth, captureRow;
    } cases[] = {
        {"Chinese minimums", {true, 50, 50, 40, 40, 30, 30, 0, 0, 0}, 160, 70, 90, 165, 200, 300, 650},
        {"a long layer title", {false, 200, 60, 0, 0, 0, 0, 0, 0, 0}, 262, 60, 100, 165, 200, 300, 650},
        {"long labels push the lists right",
         {false, 0, 0, 148, 120, 0, 0, 0, 0, 0},
         180,
         50,
         150,
         205,
         200,
         300,
         650},
        {"a long profile name stops at 320",
         {false, 0, 0, 0, 0, 0, 0, 500, 0, 0},
         180,
         60,
         100,
         165,
         320,
         300,
         710},
        {"a long type name widens both lists",
         {false, 0, 0, 0, 0, 0, 0, 250, 380, 0},
         180,
         60,
         100,
         165,
         380,
         300,
         710},
        {"a long macro name stops at 420",
         {false, 0, 0, 0, 0, 0, 0, 0, 0, 900},
         180,
         60,
         100,
         165,
         200,
         420,
         650},
        {"long capture labels move the boxes below",
         {false, 0, 0, 0, 0, 180, 180, 0, 0, 0},
         180,
         60,
         100,
         165,
         200,
         300,
         710},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyPageRects r = LayOutKeyPage(c.widths);
        // The standard layer button stays at its drawn 180 for short titles, becomes 262 for a
        // 200-wide title, and becomes 160 in the case whose flag is set.
        EXPECT_EQ(r.standardLayer.right - r.standardLayer.left, c.standardWidth);
        // The label's right edge is 160 in the drawn layout; a 148-wide label text gives a label
        // from 50 to 200, and the lists then start at 205, keeping the 5-pixel gap (165 - 160).
        EXPECT_EQ(r.profileLabel.left, c.labelLeft);
        EXPECT_EQ(r.profileLabel.right - r.profileLabel.left, c.labelWidth);
        EXPECT_EQ(r.profileList.left, c.listLeft);
        EXPECT_EQ(r.profileList.right - r.profileList.left, c.listWidth);
        // The type list always takes the profile list's columns, one row lower (650 to 686), so
        // widening either list widens both.
        EXPECT_EQ(r.typeList, (RECT{r.profileList.left, 650, r.profileList.right, 686}));
        EXPECT_EQ(r.secondList.right - r.secondList.left, c.secondWidth);
        // The capture boxes stay on row 650 unless the lists or the capture labels grow too wide
        // for that row; they then move down to 710.
        EXPECT_EQ(r.singleBox.top, c.captureRow);
        if (c.captureRow != 650) {
            // When the capture row moves down, it starts under the lists rather than to their
            // right.
            EXPECT_EQ(r.singleLabel.left, r.profileList.left); // the row below starts under the lists
        }
    }
}

// For texts as long as the languages' go: nothing of the editor reaches the save button, and no two
// controls shown together overlap (the editor shows the second list, the text box or the capture
// boxes, one at a time).
TEST(KeyPageLayoutTest, NothingShownTogetherOverlapsOrReachesTheSaveButton) {
    // The flag is set for 0, 60 and 120 and cleared for 150. The profile list text is twice the
    // width and the second list text three times it, so at 150 the second list text is 450, past
    // the 420 cap seen in the table above.
    for (int width : {0, 60, 120, 150}) {
        SCOPED_TRACE(width);
        const KeyPageTextWidths widths{width % 60 == 0, width, width,     width, width,
                                       width,           width, width * 2, width, width * 3};
        const KeyPageRects r = LayOutKeyPage(widths);
        // Each group lists controls that can be visible at the same moment; the editor label and
        // the type list appear with each of the three alternative editors.
        const std::vector<std::vector<RECT>> groups = {
            {r.standardLayer, r.fnLayer},
            {r.profileLabel, r.profileList, r.tools[0], r.tools[1], r.tools[2], r.tools[3], r.tools[4]},
            {r.editorLabel, r.typeList, r.secondList},
            {r.editorLabel, r.typeList, r.textBox, r.browse},
            {r.editorLabel, r.typeList, r.singleLabel, r.singleBox, r.combinationLabel, r.combinationBox},
        };
        for (const std::vector<RECT>& group : groups) {
            for (size_t i = 0; i < group.size(); ++i) {
                // Every right edge must leave at least a 10-pixel gap before the save button's
                // left edge.
                EXPECT_LE(group[i].right, ui::kSaveButtonLeft - 10);
                for (size_t j = i + 1; j < group.size(); ++j) {
                    // The indices are streamed so that a failure names which pair of the group
                    // overlaps.
                    EXPECT_FALSE(Overlap(group[i], group[j])) << i << " and " << j;
                }
            }
        }
    }
}

} // namespace
