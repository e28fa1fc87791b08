// SPDX-License-Identifier: GPL-3.0-or-later
// Terrain heights, layer weights and ground sampling under a moved terrain.
#include "engine/render/Terrain.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {
// Eleven samples per side over ten units sit one unit apart, so sample (i, j) has height i. The
// tests below rely on this to read a sample index as a height.
std::shared_ptr<TerrainData> Ramp() {
    // 0 at x = 0 rising 1 per unit of x, over 10 x 10 units.
    return TerrainData::FromFunction(11, {10, 10}, [](float x, float) { return x; });
}
} // namespace

TEST(Terrain, HeightIsBilinearInsideAndClampedOutside) {
    auto d = TerrainData::FromFunction(3, {2, 2}, [](float x, float z) { return x * 10 + z; });
    // At (0.5, 0.5) the four corners 0, 10, 1 and 11 average to 5.5. Points outside are pulled to
    // the nearest edge: (-5, 0) reads as (0, 0) and (9, 9) as (2, 2).
    struct Case {
        float X, Z, H;
    } cases[] = {{0, 0, 0}, {1, 1, 11}, {0.5f, 0.5f, 5.5f}, {2, 2, 22}, {-5, 0, 0}, {9, 9, 22}};
    for (const Case& c : cases)
        EXPECT_NEAR(d->HeightAt(c.X, c.Z), c.H, 1e-4f) << c.X << ", " << c.Z;
}

TEST(Terrain, WeightsAlwaysSumToOne) {
    auto d = Ramp();
    d->Layers.resize(4);
    // The limits overlap on purpose: the whole ramp is steeper than 30 degrees, and above 8 all
    // three rules match at once, so the sum must hold however many layers compete for a sample.
    d->Layers[1].MinHeight = 3.0f;
    d->Layers[2].MinSlope = 30.0f;
    d->Layers[3].MinHeight = 8.0f;
    for (int j = 0; j < d->Resolution; ++j) {
        for (int i = 0; i < d->Resolution; ++i) {
            const Vec4 w = d->WeightsAt(i, j);
            EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-5f);
            EXPECT_GE(glm::min(glm::min(w.x, w.y), glm::min(w.z, w.w)), 0.0f);
        }
    }
}

TEST(Terrain, HeightAndSlopeRulesPickTheirLayers) {
    auto d = Ramp(); // 45 degree slope everywhere
    d->Layers.resize(3);
    d->Layers[1].MinHeight = 6.0f; // "snow" above 6
    // Zero blend turns the limit into a hard step, which is what allows exact comparison below:
    // sample (2, 5) lies at height 2 and sample (8, 5) at height 8.
    d->Layers[1].Blend = 0.0f;
    d->Layers[2].MaxSlope = 20.0f; // only on flat ground: never here
    d->Layers[2].Blend = 0.0f;
    EXPECT_EQ(d->WeightsAt(2, 5), Vec4(1, 0, 0, 0)) << "base layer below 6";
    EXPECT_EQ(d->WeightsAt(8, 5), Vec4(0, 1, 0, 0)) << "upper layer above 6";
}

TEST(Terrain, PaintedWeightsOverrideRules) {
    auto d = Ramp();
    d->Layers.resize(2);
    // Painted weights hold one value per sample, row by row, so index 3 is (3, 0). The 0.25 there
    // leaves 0.75 for the base layer, and the painted zero at (4, 0) gives the base everything.
    d->Layers[1].Weights.assign(static_cast<size_t>(d->Resolution) * d->Resolution, 0.0f);
    d->Layers[1].Weights[3] = 0.25f; // sample (3, 0)
    EXPECT_EQ(d->WeightsAt(3, 0), Vec4(0.75f, 0.25f, 0, 0));
    EXPECT_EQ(d->WeightsAt(4, 0), Vec4(1, 0, 0, 0));
}

TEST(Terrain, MeshIsRebuiltOnlyAfterMarkChanged) {
    auto d = Ramp();
    const MeshPtr first = d->GetMesh();
    EXPECT_EQ(d->GetMesh(), first);
    d->Heights[0] = 50.0f;
    d->MarkChanged();
    EXPECT_NE(d->GetMesh(), first);
    // The ramp tops out at 10, so a bound of 50 can only come from the edited sample.
    EXPECT_FLOAT_EQ(d->GetMesh()->BoundsMax().y, 50.0f);
    EXPECT_EQ(d->GetVertexWeights().size(), d->GetMesh()->Vertices.size());
}

TEST(Terrain, SampleHeightFollowsTheTerrainsPlacement) {
    Engine engine;
    GameObject* o = GameObject::Create("Terrain");
    o->GetTransform().SetPosition({-5, 2, -5});
    auto* t = o->AddComponent<Terrain>();
    EXPECT_EQ(t->SampleHeight({0, 0, 0}), 0.0f) << "no data: flat zero, no crash";
    t->Data = Ramp();
    // World x = 0 is 5 units into the terrain, giving height 5 plus the object's own 2. The y of
    // the query, 100 here, plays no part.
    EXPECT_NEAR(t->SampleHeight({0, 100, 0}), 2.0f + 5.0f, 1e-4f);
    EXPECT_NEAR(t->SampleHeight({-5, 0, 3}), 2.0f, 1e-4f);
}
