// SPDX-License-Identifier: GPL-3.0-or-later
// The sky's cloud noise painted on the CPU: a whole mip chain of one byte a texel, with the
// contrast that the sky's cloud cover thresholds need.
#include "engine/render/CloudNoise.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(CloudNoise, IsAWholeChainOfVariedNoise) {
    hh::PaintCloudNoiseAhead();
    const std::vector<hh::MipLevel>& levels = hh::CloudNoiseLevels();
    ASSERT_EQ(levels.size(), 11u); // 1024 down to 1
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].Width, hh::kCloudNoiseSize >> i);
        EXPECT_EQ(levels[i].Pixels.size(), static_cast<size_t>(levels[i].Width) * levels[i].Height);
    }
    const auto [lo, hi] = std::minmax_element(levels[0].Pixels.begin(), levels[0].Pixels.end());
    // Cover starts at 1 - clouds and ramps over 0.35: the noise must reach both sides of that.
    EXPECT_LT(*lo, 80);
    EXPECT_GT(*hi, 180);
    // Painted once: a second ask hands back the same levels.
    EXPECT_EQ(&hh::CloudNoiseLevels(), &levels);
}
