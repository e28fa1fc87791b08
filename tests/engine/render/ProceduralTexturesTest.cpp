// SPDX-License-Identifier: GPL-3.0-or-later
// Generated surfaces are made once per run and handed out as copies: a second level gets the
// same pixels without the noise, and a caller changing its texture changes no one else's.
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Noise.h"

#include <gtest/gtest.h>

using namespace hh;

TEST(ProceduralTextures, RepeatsAreCopiesOfTheSamePixelsAndSeedsDiffer) {
    const TexturePtr first = ProceduralTextures::Grass(64, 31);
    const TexturePtr again = ProceduralTextures::Grass(64, 31);
    ASSERT_NE(first, again) << "each caller its own texture";
    EXPECT_EQ(first->Pixels(), again->Pixels());
    EXPECT_EQ(again->Name, "Grass");
    EXPECT_NE(ProceduralTextures::Grass(64, 32)->Pixels(), first->Pixels()) << "another seed";
    EXPECT_NE(ProceduralTextures::Dirt(64, 31)->Pixels(), first->Pixels()) << "another surface";
    EXPECT_EQ(ProceduralTextures::Grass(32, 31)->Width(), 32) << "another size";

    // A caller that repaints or re-flags its copy leaves the next one as made.
    const std::vector<uint8_t> made = first->Pixels();
    again->SetPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 0));
    again->Repeat = false;
    const TexturePtr third = ProceduralTextures::Grass(64, 31);
    EXPECT_EQ(third->Pixels(), made);
    EXPECT_TRUE(third->Repeat);
    // Clamped by design, every time.
    EXPECT_FALSE(ProceduralTextures::SmokePuff(32, 5)->Repeat);
    EXPECT_FALSE(ProceduralTextures::SmokePuff(32, 5)->Repeat);
}

// Noise with a period tiles: the same a whole period away on either axis, negative places too,
// and continuous across the seam of the last cell.
TEST(ValueNoise, TilesAcrossItsPeriod) {
    for (const int period : {1, 3, 8}) {
        for (const float x : {-7.25f, -0.5f, 0.0f, 0.3f, 2.99f, 5.5f}) {
            for (const float y : {-3.75f, 0.0f, 1.6f}) {
                const float n = ValueNoise(x, y, period, 9);
                EXPECT_FLOAT_EQ(ValueNoise(x + period, y, period, 9), n) << period << " " << x;
                EXPECT_FLOAT_EQ(ValueNoise(x, y - period, period, 9), n) << period << " " << y;
            }
        }
        EXPECT_NEAR(ValueNoise(period - 1e-4f, 0.5f, period, 9), ValueNoise(0.0f, 0.5f, period, 9),
                    1e-3f)
            << "seam of period " << period;
    }
}

// A run that draws nothing must not pay for pixels: a generated surface knows its size and
// name at once and is painted only when something reads it, with the same pixels then as a
// texture painted ahead on the painter's thread.
TEST(ProceduralTextures, PaintedOnlyWhenReadUnlessPaintedAhead) {
    ProceduralTextures::SetPaintAhead(false);
    const TexturePtr lazy = ProceduralTextures::Mud(64, 901);
    EXPECT_EQ(lazy->Width(), 64);
    EXPECT_EQ(lazy->Height(), 64);
    EXPECT_EQ(lazy->Name, "Mud");
    EXPECT_FALSE(lazy->HasPixels());
    const uint64_t version = lazy->Version();
    ASSERT_EQ(lazy->Pixels().size(), 64u * 64u * 4u);
    EXPECT_TRUE(lazy->HasPixels());
    EXPECT_EQ(lazy->Version(), version) << "the pixels it stood for from the start";

    ProceduralTextures::SetPaintAhead(true);
    const TexturePtr ahead = ProceduralTextures::Mud(64, 902);
    const TexturePtr twin = ProceduralTextures::Mud(64, 902);
    ProceduralTextures::SetPaintAhead(false);
    EXPECT_EQ(ahead->Pixels(), twin->Pixels());
    EXPECT_NE(ahead->Pixels(), lazy->Pixels()) << "another seed";
}
