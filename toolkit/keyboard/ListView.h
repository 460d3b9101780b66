// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/controls/MPanel.h"
#include "toolkit/platform/draw/Graphics.h"

#include <functional>

// What the two owner-drawn lists share: which items are in view for the scroll position, the
// scroll bar's range and visibility, the wheel, and drawing only the items in view.
namespace tessel::detail {

struct ListView {
    /// All items stacked.
    int contentHeight = 0;
    /// Pixels of content above the list's top.
    int offset = 0;
    /// The items in view, first to last; none when last < first.
    int first = 0;
    int last = -1;
    /// Pixels of the first item in view above the list's top.
    int firstOffset = 0;
};

/// The view of `count` items of `itemHeight` in the list at its scroll bar's position.
ListView ComputeListView(const MPanel& list, int count, int itemHeight);
/// Shows the vertical bar with the content height as range when the items are taller than the
/// list; hides it at position 0 otherwise. Repaints the list when it is visible.
void UpdateListScrollBar(MPanel& list, int count, int itemHeight);
/// The item under a point, or -1; points at or right of `right` (window x) hit no item.
int ListItemAt(const MPanel& list, const ListView& view, int count, int itemHeight, CPoint point, int right);
/// The wheel: 10 steps of the bar down (direction 1) or up, within the range, repainting when
/// the position moved. False (not taken) when the items fit the list.
bool ScrollListByWheel(MPanel& list, int count, int itemHeight, UINT direction);
/// Moves the scroll bar the least that brings the item wholly into view, repainting when it
/// moved; nothing when the items fit or the index is out of range.
void EnsureListItemVisible(MPanel& list, int count, int itemHeight, int index);
/// Draws the items in view through the list's cache, which is as tall as they are: `drawItem`
/// paints one item in a rectangle of the cache, which is then shown from the first item's offset.
void DrawListItems(MPanel& list, Graphics& g, const ListView& view, int width, int itemHeight,
                   const std::function<void(Graphics&, int index, const IntRect& rect)>& drawItem);

} // namespace tessel::detail
