// Generated surfaces are made once per run and handed out as copies: a second level gets the
// same pixels without the noise, and a caller changing its texture changes no one else's.
#include "engine/render/ProceduralTextures.h"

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
