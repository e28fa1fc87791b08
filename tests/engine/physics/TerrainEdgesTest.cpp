// SPDX-License-Identifier: GPL-3.0-or-later
// A height field's internal-edge info made patch by patch, in whatever order contacts reach
// the patches, must be Bullet's own whole-map pass, entry for entry and bit for bit: contacts
// against the ground are corrected from it every step.
#include "engine/physics/TerrainEdges.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using hh::detail::HeightfieldSource;

struct FieldCase {
    const char* Name;
    int Width, Length;
    float ScaleX, ScaleZ;
    float Bumps; // amplitude of sharp, uneven bumps over the smooth hills
    bool InPatches;
};

class TerrainEdgesTest : public ::testing::TestWithParam<FieldCase> {};

std::vector<float> Heights(const FieldCase& c) {
    std::vector<float> h(static_cast<size_t>(c.Width) * c.Length);
    for (int z = 0; z < c.Length; ++z) {
        for (int x = 0; x < c.Width; ++x) {
            const float hills = 12.0f * std::sin(x * 0.05f) * std::cos(z * 0.043f);
            const float bumps =
                c.Bumps *
                std::fmod(std::fabs(std::sin(x * 12.9898f + z * 78.233f)) * 43758.5453f, 1.0f);
            // Flat patches too: planar neighbours are a case of their own in Bullet.
            h[static_cast<size_t>(z) * c.Width + x] =
                (x / 16 + z / 16) % 5 == 0 ? 1.0f : hills + bumps;
        }
    }
    return h;
}

std::unique_ptr<btHeightfieldTerrainShape> Shape(const HeightfieldSource& s) {
    auto shape = std::make_unique<btHeightfieldTerrainShape>(
        s.Width, s.Length, s.Heights, 1.0f, s.MinHeight, s.MaxHeight, 1, PHY_FLOAT, false);
    shape->setLocalScaling(btVector3(s.ScaleX, 1.0f, s.ScaleZ));
    return shape;
}

int Differing(const btTriangleInfoMap& expected, const btTriangleInfoMap& made) {
    int differing = 0;
    for (int i = 0; i < expected.size(); ++i) {
        const btTriangleInfo* want = expected.getAtIndex(i);
        const btTriangleInfo* got = made.find(expected.getKeyAtIndex(i));
        if (!got || got->m_flags != want->m_flags ||
            std::memcmp(&got->m_edgeV0V1Angle, &want->m_edgeV0V1Angle, sizeof(btScalar)) != 0 ||
            std::memcmp(&got->m_edgeV1V2Angle, &want->m_edgeV1V2Angle, sizeof(btScalar)) != 0 ||
            std::memcmp(&got->m_edgeV2V0Angle, &want->m_edgeV2V0Angle, sizeof(btScalar)) != 0)
            ++differing;
    }
    return differing;
}

TEST_P(TerrainEdgesTest, MatchesBulletsOwnPassEntryForEntry) {
    const FieldCase& c = GetParam();
    const std::vector<float> heights = Heights(c);
    const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    const HeightfieldSource source{heights.data(), c.Width, c.Length, *lo, *hi, c.ScaleX, c.ScaleZ};

    auto reference = Shape(source);
    btTriangleInfoMap expected;
    btGenerateInternalEdgeInfo(reference.get(), &expected);
    ASSERT_GT(expected.size(), 0);

    auto shape = Shape(source);
    btTriangleInfoMap made;
    hh::detail::TerrainEdges edges(*shape, source, made);
    EXPECT_EQ(shape->getTriangleInfoMap(), &made) << "the contact callback finds it on the shape";
    EXPECT_EQ(hh::detail::TerrainEdges::Of(shape.get()), &edges);
    if (!c.InPatches) {
        EXPECT_EQ(made.size(), expected.size()) << "made whole at once";
        EXPECT_EQ(Differing(expected, made), 0);
        return;
    }
    EXPECT_EQ(made.size(), 0) << "nothing before a contact";

    // One triangle in the middle: its own patch and no other.
    const int middle = expected.size() / 2;
    const int key = expected.getKeyAtIndex(middle).getUid1();
    edges.Ensure(key >> 21, key & ((1 << 21) - 1));
    EXPECT_EQ(edges.PatchesMade(), 1);
    EXPECT_NE(made.find(expected.getKeyAtIndex(middle)), nullptr);
    EXPECT_LE(made.size(), 2 * 16 * 16);

    // The rest as contacts would come: from the far end back.
    for (int i = expected.size() - 1; i >= 0; --i) {
        const int k = expected.getKeyAtIndex(i).getUid1();
        edges.Ensure(k >> 21, k & ((1 << 21) - 1));
    }
    edges.EnsureAll(); // patches whose triangles have no entry at all
    ASSERT_EQ(made.size(), expected.size());
    EXPECT_EQ(Differing(expected, made), 0) << "of " << expected.size() << " triangles";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TerrainEdgesTest,
    ::testing::Values(
        // The game's maps: 4 m cells, smooth hills and rough bumps.
        FieldCase{"HillMap", 201, 201, 4.0f, 4.0f, 0.3f, true},
        FieldCase{"BumpyMap", 121, 161, 2.5f, 2.5f, 1.5f, true},
        // Odd sizes leave short patches at the far edges; uneven scales per axis.
        FieldCase{"OddSizes", 98, 133, 1.0f, 3.0f, 0.8f, true},
        FieldCase{"SmallerThanAPatch", 9, 12, 4.0f, 4.0f, 0.5f, true},
        // A scale that is no exact binary fraction takes Bullet's own pass, at once.
        FieldCase{"InexactScale", 101, 101, 800.0f / 201.0f, 4.1f, 0.5f, false}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.Name; });

} // namespace
