// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/platform/Win32Types.h"

// Where the KEY sub-page's language-dependent controls stand: the layer buttons, the labels, the
// lists, the profile tools and the function editor. English keeps the layout it was drawn with;
// longer texts widen the labels, layer buttons and lists, and the capture boxes move to the row
// below when the editor row has no room left for them.
namespace ui {

/// What the layout is computed from: the widths of the controls' texts in their own fonts.
struct KeyPageTextWidths {
    bool chinese = false; ///< Chinese has minimum widths of its own
    int standardTitle = 0;
    int fnTitle = 0;
    int profileLabel = 0;
    int editorLabel = 0;
    int singleLabel = 0;
    int combinationLabel = 0;
    /// What each list needs to show its widest item whole (its field's insets included).
    int profileList = 0;
    int typeList = 0;
    int secondList = 0;
};

/// The rectangles of those controls in the sub-page.
struct KeyPageRects {
    tessel::RECT standardLayer;
    tessel::RECT fnLayer;
    tessel::RECT profileLabel;
    tessel::RECT editorLabel;
    tessel::RECT profileList;
    tessel::RECT typeList;
    tessel::RECT tools[5]; ///< add, rename, delete, import, export
    tessel::RECT secondList;
    tessel::RECT textBox;
    tessel::RECT browse;
    tessel::RECT singleLabel;
    tessel::RECT singleBox;
    tessel::RECT combinationLabel;
    tessel::RECT combinationBox;
};

/// The profile list and the second list grow with their items up to these; longer names end in
/// an ellipsis.
constexpr int kProfileListMaxWidth = 320;
constexpr int kSecondListMaxWidth = 420;
/// The left edge of the save button, which nothing of the editor row may reach.
constexpr int kSaveButtonLeft = 1100;

/// Lays the controls out for texts of these widths.
KeyPageRects LayOutKeyPage(const KeyPageTextWidths& widths);

} // namespace ui
