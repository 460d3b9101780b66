// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/RetryBackoff.h"

#include <gtest/gtest.h>
#include <vector>

namespace music {
namespace {

// Each call to Next moves the backoff on, so a second call of Pauses continues the same sequence.
std::vector<uint32_t> Pauses(RetryBackoff& backoff, int count) {
    std::vector<uint32_t> pauses;
    for (int i = 0; i < count; ++i) {
        pauses.push_back(backoff.Next());
    }
    return pauses;
}

TEST(RetryBackoffTest, DoublesUpToTheLongestAndStartsOverAfterASuccess) {
    RetryBackoff backoff;
    // The default backoff starts at 1000 ms and doubles up to a longest of 4000 ms; Reset starts
    // again from the first pause.
    EXPECT_EQ(Pauses(backoff, 5), (std::vector<uint32_t>{1000, 2000, 4000, 4000, 4000}));
    backoff.Reset();
    EXPECT_EQ(Pauses(backoff, 2), (std::vector<uint32_t>{1000, 2000}));
}

TEST(RetryBackoffTest, LongestThatIsNoPowerOfTwoOfTheFirstIsReachedNotPassed) {
    struct Case {
        uint32_t first, longest;
        std::vector<uint32_t> pauses;
    };
    const Case cases[] = {
        {1000, 3000, {1000, 2000, 3000, 3000}},
        {300, 300, {300, 300, 300}},
        {500, 100, {500, 500}}, // a longest below the first keeps the first
        {0, 4, {1, 2, 4, 4}},   // never a pause of 0 (a busy loop)
        {3000000000u, 4000000000u, {3000000000u, 4000000000u, 4000000000u}}, // no overflow
    };
    for (const Case& c : cases) {
        // Each case gets a new backoff, so no case starts where an earlier one stopped.
        RetryBackoff backoff(c.first, c.longest);
        EXPECT_EQ(Pauses(backoff, static_cast<int>(c.pauses.size())), c.pauses)
            << c.first << " " << c.longest;
    }
}

} // namespace
} // namespace music
