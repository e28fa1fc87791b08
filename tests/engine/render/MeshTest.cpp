// SPDX-License-Identifier: GPL-3.0-or-later
// Meshes made in code: closed, outward-facing, with unit normals that agree with their triangles.
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <functional>

using namespace hh;

namespace {

struct MeshCase {
    const char* Name;
    std::function<MeshPtr()> Make;
    // The corners of the bounds the made mesh must report, in its own space.
    Vec3 Min, Max;
};

class MeshBuilderTest : public testing::TestWithParam<MeshCase> {};

} // namespace

// Checks any builder's mesh without knowing its shape: indices first, then normals, then the
// winding of each triangle against the normals of its corners, and last the bounds.
TEST_P(MeshBuilderTest, TrianglesFaceTheirVertexNormalsAndBoundsFit) {
    const MeshPtr m = GetParam().Make();
    ASSERT_FALSE(m->Indices.empty());
    ASSERT_EQ(m->Indices.size() % 3, 0u);
    // Must come before the triangle loop, which uses the indices unchecked; ASSERT ends the test
    // at the first bad one.
    for (uint32_t i : m->Indices)
        ASSERT_LT(i, m->Vertices.size());
    for (const MeshVertex& v : m->Vertices)
        EXPECT_NEAR(glm::length(v.Normal), 1.0f, 1e-4f);
    for (size_t t = 0; t < m->Indices.size(); t += 3) {
        const MeshVertex& a = m->Vertices[m->Indices[t]];
        const MeshVertex& b = m->Vertices[m->Indices[t + 1]];
        const MeshVertex& c = m->Vertices[m->Indices[t + 2]];
        // Points to the side from which a, b, c run counter-clockwise, and its length is twice the
        // triangle's area.
        const Vec3 n = glm::cross(b.Position - a.Position, c.Position - a.Position);
        if (glm::length(n) < 1e-8f)
            continue; // a degenerate sliver at a pole
        // A plain sum is enough, since only the sign of the dot product is used.
        const Vec3 avg = a.Normal + b.Normal + c.Normal;
        EXPECT_GT(glm::dot(n, avg), 0.0f) << "triangle " << t / 3 << " winds against its normals";
    }
    EXPECT_NEAR(glm::distance(m->BoundsMin(), GetParam().Min), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(m->BoundsMax(), GetParam().Max), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshBuilderTest,
    testing::Values(
        MeshCase{"Box",
                 [] {
                     return Mesh::Box({2, 4, 6});
                 },
                 {-1, -2, -3},
                 {1, 2, 3}},
        MeshCase{
            "Cylinder", [] { return Mesh::Cylinder(1.0f, 2.0f, 16); }, {-1, -1, -1}, {1, 1, 1}},
        MeshCase{"Cone", [] { return Mesh::Cone(1.0f, 3.0f, 16); }, {-1, 0, -1}, {1, 3, 1}},
        MeshCase{"Sphere", [] { return Mesh::Sphere(2.0f, 12, 16); }, {-2, -2, -2}, {2, 2, 2}},
        MeshCase{"Plane",
                 [] {
                     return Mesh::Plane({4, 8}, 3);
                 },
                 {-2, 0, -4},
                 {2, 0, 4}},
        MeshCase{"Heightfield",
                 [] {
                     // The height is half of x, so the far edge at x = 8 reaches 4, the Y of the
                     // expected maximum. The field starts at the origin rather than being centred
                     // on it as the plane is.
                     return Mesh::Heightfield(5, {8, 8}, [](float x, float) { return x * 0.5f; });
                 },
                 {0, 0, 0},
                 {8, 4, 8}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Mesh, HeightfieldNormalsLeanAwayFromTheSlope) {
    // Rising towards +X: the surface faces up and back towards -X.
    const MeshPtr m = Mesh::Heightfield(4, {3, 3}, [](float x, float) { return x; });
    // A slope of 1 gives the direction (-1, 1, 0), which at unit length is about (-0.707, 0.707,
    // 0). Border vertices are held to it too, although they have neighbours on one side only.
    for (const MeshVertex& v : m->Vertices) {
        EXPECT_NEAR(v.Normal.x, -std::sqrt(0.5f), 1e-4f);
        EXPECT_NEAR(v.Normal.y, std::sqrt(0.5f), 1e-4f);
    }
}

TEST(Mesh, BoxUvsFollowWorldUnitsWhenAsked) {
    const MeshPtr m = Mesh::Box({4, 1, 1}, 2.0f);
    float maxU = 0.0f;
    for (const MeshVertex& v : m->Vertices)
        maxU = std::max(maxU, v.Uv.x);
    EXPECT_FLOAT_EQ(maxU, 2.0f) << "a 4-unit face at 2 units per repeat spans two repeats";
}

TEST(Mesh, EditsBumpTheVersionAndBounds) {
    const MeshPtr m = Mesh::Box();
    const uint64_t before = m->Version();
    // Vertices can be written directly, so the mesh learns of the edit only from MarkChanged,
    // which must follow.
    m->Vertices[0].Position = Vec3(10.0f, 0.0f, 0.0f);
    m->MarkChanged();
    EXPECT_GT(m->Version(), before);
    EXPECT_FLOAT_EQ(m->BoundsMax().x, 10.0f);
}
