// SPDX-License-Identifier: GPL-3.0-or-later
// Merged meshes stay closed and outward-facing whatever the pose of their parts: a mirrored or
// squashed part must not turn inside out, or it draws as a hole under back-face culling.
#include "scenes/art/MeshKit.h"

#include <gtest/gtest.h>

namespace {

using hh::Vec3;

// Every triangle's winding agrees with its vertices' normals, and those point away from `middle`
// (true of any convex part).
void ExpectOutward(const hh::Mesh& m, Vec3 middle) {
    ASSERT_EQ(m.Indices.size() % 3, 0u);
    ASSERT_FALSE(m.Indices.empty());
    for (size_t i = 0; i < m.Indices.size(); i += 3) {
        const auto& a = m.Vertices[m.Indices[i]];
        const auto& b = m.Vertices[m.Indices[i + 1]];
        const auto& c = m.Vertices[m.Indices[i + 2]];
        const Vec3 face = glm::cross(b.Position - a.Position, c.Position - a.Position);
        if (glm::length(face) < 1e-7f)
            continue; // a sliver, e.g. a ridge
        const Vec3 centre = (a.Position + b.Position + c.Position) / 3.0f;
        EXPECT_GT(glm::dot(face, a.Normal), 0.0f) << "triangle " << i / 3 << " wound against";
        EXPECT_GT(glm::dot(face, centre - middle), 0.0f) << "triangle " << i / 3 << " inward";
    }
}

struct PoseCase {
    const char* Name;
    Vec3 At, Euler, Scale;
};

class PosedBox : public ::testing::TestWithParam<PoseCase> {};

TEST_P(PosedBox, StaysOutward) {
    const PoseCase& c = GetParam();
    art::MeshBuilder b;
    b.Add(*hh::Mesh::Box(Vec3(1.0f)), art::Pose(c.At, c.Euler, c.Scale));
    auto m = b.Build("Posed");
    EXPECT_EQ(m->Vertices.size(), 24u);
    ExpectOutward(*m, c.At);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, PosedBox,
    ::testing::Values(PoseCase{"Identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                      PoseCase{"Moved", {3, -2, 5}, {0, 0, 0}, {1, 1, 1}},
                      PoseCase{"Turned", {1, 1, 1}, {30, 45, 60}, {1, 1, 1}},
                      PoseCase{"Squashed", {0, 2, 0}, {0, 20, 0}, {3, 0.1f, 1}},
                      PoseCase{"MirroredX", {0, 0, 0}, {0, 0, 0}, {-1, 1, 1}},
                      PoseCase{"MirroredAndTurned", {2, 0, 0}, {10, 0, 80}, {1, -2, 1}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TaperCase {
    const char* Name;
    hh::Vec2 Bottom, Top;
    float Height, Shift;
};

class TaperShape : public ::testing::TestWithParam<TaperCase> {};

TEST_P(TaperShape, IsAClosedOutwardBlock) {
    const TaperCase& c = GetParam();
    art::MeshBuilder b;
    b.Taper(c.Bottom, c.Top, c.Height, c.Shift, {0, 1, 0});
    auto m = b.Build("Taper");
    EXPECT_EQ(b.TriangleCount(), 0u) << "the builder starts over";
    EXPECT_EQ(m->Indices.size(), 36u);
    // The middle of a convex block, not the origin: the top may lean far forward.
    ExpectOutward(*m, {0, 1, c.Shift * 0.5f});
    EXPECT_NEAR(m->BoundsMax().y - m->BoundsMin().y, c.Height, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TaperShape,
                         ::testing::Values(TaperCase{"Cube", {1, 1}, {1, 1}, 1, 0},
                                           TaperCase{"Bonnet", {1, 2}, {0.8f, 1.8f}, 0.7f, -0.1f},
                                           TaperCase{"Flared", {1, 1}, {1.5f, 1.4f}, 1.6f, 0},
                                           TaperCase{"Leaning", {1, 1}, {1, 1}, 1, 0.6f},
                                           TaperCase{"Ridge", {2, 3}, {0.04f, 3}, 1, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TreadTyre, HasBarsStandingProudOfTheCarcassAllRound) {
    const float radius = 0.8f, width = 0.4f, depth = 0.06f;
    auto tyre = art::TreadTyre(radius, width, 20, depth);
    // Along X, as wide as asked, and round to its full radius where the bars are.
    EXPECT_NEAR(tyre->BoundsMax().x - tyre->BoundsMin().x, width, 0.05f);
    EXPECT_NEAR(tyre->BoundsMax().y, radius, 0.02f);
    EXPECT_NEAR(tyre->BoundsMin().z, -radius, 0.02f);
    // Points beyond the carcass in every eighth of the circle: tread the whole way round.
    int octantsWithTread = 0;
    for (int o = 0; o < 8; ++o) {
        bool found = false;
        for (const auto& v : tyre->Vertices) {
            const float r = std::hypot(v.Position.y, v.Position.z);
            const float a = std::atan2(v.Position.z, v.Position.y) + 3.14159265f;
            if (r > radius - depth * 0.5f && static_cast<int>(a / (3.14159265f / 4.0f)) == o)
                found = true;
        }
        octantsWithTread += found;
    }
    EXPECT_EQ(octantsWithTread, 8);
}

} // namespace
