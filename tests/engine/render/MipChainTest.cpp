// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU mip chain: sizes down to 1 x 1 as GL counts them, and each texel the mean of its
// block, odd edges included.
#include "engine/render/MipChain.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

std::vector<uint8_t> Picture(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k)
                px[(static_cast<size_t>(y) * w + x) * 4 + k] =
                    static_cast<uint8_t>((x * 37 + y * 91 + k * 53) % 256);
    return px;
}

class MipChainSizes : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(MipChainSizes, HalvesEachSideDownToOnePixel) {
    const auto [w, h, levels] = GetParam();
    const auto px = Picture(w, h);
    const auto chain = hh::MipLevelsBelow(px.data(), w, h);
    ASSERT_EQ(static_cast<int>(chain.size()), levels);
    int ew = w, eh = h;
    for (const hh::MipLevel& m : chain) {
        ew = std::max(ew / 2, 1);
        eh = std::max(eh / 2, 1);
        EXPECT_EQ(m.Width, ew);
        EXPECT_EQ(m.Height, eh);
        EXPECT_EQ(m.Pixels.size(), static_cast<size_t>(ew) * eh * 4);
    }
    if (!chain.empty()) {
        EXPECT_EQ(chain.back().Width, 1);
        EXPECT_EQ(chain.back().Height, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MipChainSizes,
                         ::testing::Values(std::make_tuple(1, 1, 0), std::make_tuple(2, 2, 1),
                                           std::make_tuple(256, 256, 8),
                                           std::make_tuple(512, 256, 9), std::make_tuple(5, 3, 2),
                                           std::make_tuple(1, 8, 3)));

TEST(MipChain, EachTexelIsTheRoundedMeanOfItsBlock) {
    // 2 x 2 of distinct values: the one texel below is their mean, rounded to nearest.
    const std::vector<uint8_t> px = {0, 10, 255, 1, 1, 20, 255, 2, 100, 30, 0, 3, 101, 41, 0, 3};
    const hh::MipLevel m = hh::HalveLevel(px.data(), 2, 2);
    ASSERT_EQ(m.Pixels.size(), 4u);
    EXPECT_EQ(m.Pixels[0], 51);  // (0 + 1 + 100 + 101 + 2) / 4
    EXPECT_EQ(m.Pixels[1], 25);  // (10 + 20 + 30 + 41 + 2) / 4
    EXPECT_EQ(m.Pixels[2], 128); // (255 + 255 + 0 + 0 + 2) / 4
    EXPECT_EQ(m.Pixels[3], 2);   // (1 + 2 + 3 + 3 + 2) / 4
}

TEST(MipChain, AnOddEdgeAveragesWhatIsLeftOfItsBlock) {
    // A 3 x 1 row halves to one texel of the first two; the last column is dropped as GL does
    // for a side rounded down, and a 1-wide side repeats its one column.
    const std::vector<uint8_t> row = {10, 10, 10, 10, 30, 30, 30, 30, 200, 200, 200, 200};
    const hh::MipLevel m = hh::HalveLevel(row.data(), 3, 1);
    ASSERT_EQ(m.Width, 1);
    ASSERT_EQ(m.Height, 1);
    EXPECT_EQ(m.Pixels[0], 20);
    const std::vector<uint8_t> column = {0, 0, 0, 0, 255, 255, 255, 255};
    const hh::MipLevel c = hh::HalveLevel(column.data(), 1, 2);
    EXPECT_EQ(c.Pixels[0], 128);
}

} // namespace
