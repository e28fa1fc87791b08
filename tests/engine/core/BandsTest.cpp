// SPDX-License-Identifier: GPL-3.0-or-later
// Work in bands: every item once, whatever the number of bands asked for.
#include "engine/core/Bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

class BandsCover : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(BandsCover, EveryItemIsDoneExactlyOnce) {
    const auto [count, bands] = GetParam();
    // A negative count would turn into a huge size in the cast, so it is raised to 0 first. The
    // counters are atomic so that bands may run at the same time.
    std::vector<std::atomic<int>> done(static_cast<size_t>(std::max(count, 0)));
    std::atomic<int> calls{0};
    hh::InBands(count, bands, [&](int first, int last) {
        ++calls;
        EXPECT_LE(0, first);
        EXPECT_LE(first, last);
        EXPECT_LE(last, count);
        for (int i = first; i < last; ++i)
            ++done[static_cast<size_t>(i)];
    });
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(done[static_cast<size_t>(i)].load(), 1) << "item " << i;
    // Zero bands still counts as one, so {5, 0} must do its five items in a single call. {3, 100}
    // may make fewer calls than asked for.
    EXPECT_LE(calls.load(), std::max(bands, 1));
    if (count > 0) {
        EXPECT_GE(calls.load(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, BandsCover,
                         ::testing::Values(std::pair{0, 4}, std::pair{1, 8}, std::pair{7, 3},
                                           std::pair{1024, 8}, std::pair{5, 0}, std::pair{3, 100}));
