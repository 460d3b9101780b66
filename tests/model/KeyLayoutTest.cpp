// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/KeyLayout.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Each of the 88 entries must have a code no other entry has. FindKey on that code must return the
// address of this very entry. Its rectangle must be non-empty on both axes.
TEST(KeyLayoutTest, HasEightyEightDistinctCodesEachFoundOnce) {
    auto layout = model::KeyLayout();
    ASSERT_EQ(layout.size(), 88u);
    std::set<uint32_t> codes;
    for (const auto& entry : layout) {
        EXPECT_TRUE(codes.insert(entry.code).second) << "duplicate code " << entry.code;
        EXPECT_EQ(model::FindKey(entry.code), &entry);
        EXPECT_LT(entry.rect.left, entry.rect.right);
        EXPECT_LT(entry.rect.top, entry.rect.bottom);
    }
    // Codes that match no entry, including 0, give nullptr rather than a nearby key.
    EXPECT_EQ(model::FindKey(50), nullptr); // non-US # is not on this keyboard
    EXPECT_EQ(model::FindKey(0), nullptr);
}

TEST(KeyLayoutTest, OrderAndNotableEntries) {
    auto layout = model::KeyLayout();
    EXPECT_EQ(layout.front().name, u"Esc");
    EXPECT_EQ(layout.front().code, 41u);
    EXPECT_EQ(layout.back().name, u"\u2192");
    EXPECT_EQ(layout.back().code, 79u);

    const model::KeyEntry* narrow = model::FindKey(100);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->name, u"<>");
    // Code 100 is a key only 5 units wide.
    EXPECT_EQ(narrow->rect.right - narrow->rect.left, 5);
    EXPECT_EQ(model::FindKey(255)->name, u"Fn");
    EXPECT_EQ(model::FindKey(52)->name, u"'\"");
    EXPECT_EQ(model::FindKey(49)->name, u"\\|");
    // Two keys share each of these names and differ by code.
    EXPECT_EQ(model::FindKey(229)->name, u"Shift");
    // Of the two Shift entries, code 229 is the one whose left edge is at 542.
    EXPECT_EQ(model::FindKey(229)->rect.left, 542);
}

} // namespace
