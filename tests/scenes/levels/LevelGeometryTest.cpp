// SPDX-License-Identifier: GPL-3.0-or-later
// Footprint geometry the level checks and the autopilot rely on: turned boxes, distances from
// segments, overlaps.
#include "scenes/levels/LevelGeometry.h"

#include <gtest/gtest.h>

namespace {

// A 4 m wide (x), 10 m long (z) box at (10, 20) turned 90 degrees: it spans x 5..15, z 18..22.
const Footprint kTurned = FootprintOf({10, 20}, {4, 10}, 90);

TEST(Footprint, TurnedBoxContainsWhatItCovers) {
    const struct {
        hh::Vec2 P;
        bool Inside;
    } cases[] = {{{10, 20}, true},  {{14.9f, 21.9f}, true}, {{5.1f, 18.1f}, true},
                 {{10, 23}, false}, {{16, 20}, false},      {{11, 24.5f}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Contains(kTurned, c.P), c.Inside) << c.P.x << ", " << c.P.y;
    EXPECT_FALSE(Contains(kTurned, {14.5f, 20}, 1.0f)) << "margin shrinks the box";
}

TEST(Footprint, SegmentDistances) {
    const struct {
        hh::Vec2 A, B;
        float Distance;
    } cases[] = {
        {{0, 25}, {20, 25}, 3.0f},  // passes above, parallel to its long side
        {{18, 20}, {30, 20}, 3.0f}, // ends 3 m short of its end
        {{0, 0}, {20, 40}, 0.0f},   // crosses it
        {{10, 20}, {10, 21}, 0.0f}, // lies inside
        {{18, 26}, {30, 40}, 5.0f}, // nearest to its corner (15, 22): 3-4-5
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Distance(kTurned, c.A, c.B), c.Distance, 1e-4f)
            << c.A.x << "," << c.A.y << " - " << c.B.x << "," << c.B.y;
    EXPECT_TRUE(Crosses(kTurned, {{0, 0}, {0, 20}, {20, 20}}));
    EXPECT_FALSE(Crosses(kTurned, {{0, 0}, {0, 30}, {20, 30}}));
}

TEST(Footprint, OverlapsBySeparatingAxes) {
    const struct {
        Footprint Other;
        float Margin;
        bool Overlap;
    } cases[] = {
        {FootprintOf({10, 20}, {1, 1}, 0), 0, true},        // inside
        {FootprintOf({17, 20}, {3, 3}, 0), 0, false},       // 0.5 m right of it
        {FootprintOf({17, 20}, {3, 3}, 0), 1.0f, true},     // within the margin
        {FootprintOf({16, 23}, {2, 2}, 45), 0, false},      // turned, off its corner
        {FootprintOf({15.5f, 22.5f}, {2, 2}, 45), 0, true}, // turned, over its corner
        {FootprintOf({10, 28.5f}, {1, 12}, 0), 0, false},   // long thin box above it
        {FootprintOf({10, 26}, {1, 12}, 0), 0, true},       // reaching into it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Overlaps(kTurned, c.Other, c.Margin), c.Overlap)
            << c.Other.Center.x << ", " << c.Other.Center.y;
        EXPECT_EQ(Overlaps(c.Other, kTurned, c.Margin), c.Overlap) << "symmetric";
    }
}

} // namespace
