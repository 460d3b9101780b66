// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/keyboard/ListView.h"

#include "toolkit/controls/CachedDrawing.h"

#include <algorithm>

namespace tessel::detail {

namespace {

// One wheel notch moves the list by this many steps of its bar.
constexpr int kWheelSteps = 10;

} // namespace

// Maps the bar position linearly onto the overflow in pixels. With 50 items of 20 in a 200-high
// list (content 1000), range 1000 and position 500, offset = 500×800/1000 = 400, first = 20, last
// = min(49, 600/20) = 30, firstOffset = 0. A zero or negative count, item height or list height
// returns the view as initialised.
ListView ComputeListView(const MPanel& list, int count, int itemHeight) {
    ListView view;
    const int height = list.GetRect().Height();
    if (count <= 0 || itemHeight <= 0 || height <= 0) {
        return view;
    }
    // Computed in 64 bits and capped at INT32_MAX so the height fits an int.
    view.contentHeight = int(std::min<int64_t>(int64_t(count) * itemHeight, INT32_MAX));
    const CScrollVertical* bar = list.GetScrollVertical();
    const int range = bar->GetScrollMaxRange();
    if (view.contentHeight > height && range > 0) {
        view.offset = int(int64_t(bar->GetScrollCurrentPos()) * (view.contentHeight - height) / range);
    }
    view.first = std::max(0, view.offset / itemHeight);
    // last takes in the item cut by the bottom edge.
    view.last = std::min(count - 1, (height + view.offset) / itemHeight);
    view.firstOffset = view.offset - view.first * itemHeight;
    return view;
}

void UpdateListScrollBar(MPanel& list, int count, int itemHeight) {
    CScrollVertical* bar = list.GetScrollVertical();
    const int64_t content = int64_t(std::max(count, 0)) * std::max(itemHeight, 0);
    // An overflowing list gets a range equal to its content height in pixels. Otherwise the bar is
    // hidden and returned to the top.
    if (content > list.GetRect().Height()) {
        bar->SetScrollMaxRange(int(std::min<int64_t>(content, INT32_MAX)));
        bar->SetVisible(1);
    } else {
        bar->SetVisible(0);
        bar->SetScrollMaxRange(int(content));
        bar->SetScrollCurrentPos(0);
    }
    list.UpdateControl(1);
}

// `right` excludes the bar's strip. With top 100, offset 400, y 130 and item height 20, the index
// is (30+400)/20 = 21; past the last item gives -1.
int ListItemAt(const MPanel& list, const ListView& view, int count, int itemHeight, CPoint point, int right) {
    const CRect& r = list.GetRect();
    if (!r.Contains(point) || point.x >= right || itemHeight <= 0) {
        return -1;
    }
    const int64_t y = int64_t(point.y - r.top) + view.offset;
    const int64_t index = y / itemHeight;
    return index < count ? int(index) : -1;
}

// Returns false when everything fits, so the wheel is left unhandled. Direction 1 moves down, any
// other value up, by ten bar steps clamped to the range.
bool ScrollListByWheel(MPanel& list, int count, int itemHeight, UINT direction) {
    if (int64_t(count) * itemHeight <= list.GetRect().Height()) {
        return false;
    }
    CScrollVertical* bar = list.GetScrollVertical();
    const int before = bar->GetScrollCurrentPos();
    const int64_t delta = int64_t(kWheelSteps) * bar->GetScrollStep();
    bar->SetScrollCurrentPos(int(
        std::clamp<int64_t>(direction == 1 ? before + delta : before - delta, 0, bar->GetScrollMaxRange())));
    if (bar->GetScrollCurrentPos() != before) {
        list.UpdateControl(1);
        bar->UpdateControl(1);
    }
    return true;
}

void EnsureListItemVisible(MPanel& list, int count, int itemHeight, int index) {
    const int height = list.GetRect().Height();
    const int64_t content = int64_t(count) * itemHeight;
    if (index < 0 || index >= count || itemHeight <= 0 || content <= height) {
        return;
    }
    const ListView view = ComputeListView(list, count, itemHeight);
    int64_t offset = view.offset;
    const int64_t top = int64_t(index) * itemHeight;
    // An item above the view is brought to the top edge; one below it is brought to the bottom
    // edge.
    if (top < offset) {
        offset = top;
    } else if (top + itemHeight > offset + height) {
        offset = top + itemHeight - height;
    }
    if (offset == view.offset) {
        return;
    }
    CScrollVertical* bar = list.GetScrollVertical();
    const int range = bar->GetScrollMaxRange();
    // The position for the offset, rounded up so that the item is wholly in view.
    const int64_t position = (offset * range + (content - height) - 1) / (content - height);
    bar->SetScrollCurrentPos(int(std::clamp<int64_t>(position, 0, range)));
    bar->UpdateControl(1);
    list.UpdateControl(1);
}

void DrawListItems(MPanel& list, Graphics& g, const ListView& view, int width, int itemHeight,
                   const std::function<void(Graphics&, int index, const IntRect& rect)>& drawItem) {
    const int height = list.GetRect().Height();
    if (width <= 0 || height <= 0 || itemHeight <= 0) {
        return;
    }
    // Room for every item that can be in view, whatever the offset, so scrolling keeps the cache.
    const int cacheHeight = (height / itemHeight + 2) * itemHeight;
    DrawCached(list, g, width, cacheHeight, {0, view.firstOffset, width, height}, [&](Graphics& c) {
        for (int index = view.first; index <= view.last; ++index) {
            drawItem(c, index, {0, (index - view.first) * itemHeight, width, itemHeight});
        }
    });
}

} // namespace tessel::detail
