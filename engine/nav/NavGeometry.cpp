// SPDX-License-Identifier: GPL-3.0-or-later
// Triangle soup assembly for the navigation mesh builder.
#include "engine/nav/NavGeometry.h"

#include "engine/core/Log.h"

namespace hh {

// Collects triangles from single faces, boxes and indexed meshes into one vertex list and one
// index list. Each helper notes the vertex count before it appends and offsets its indices by it,
// so earlier triangles stay valid. Winding carries meaning and is kept as given; AddBox builds on
// AddQuad, and Append on AddMesh.
void NavGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
    const auto base = static_cast<uint32_t>(Vertices.size());
    Vertices.push_back(a);
    Vertices.push_back(b);
    Vertices.push_back(c);
    Indices.insert(Indices.end(), {base, base + 1, base + 2});
}

// The two triangles share corners a and c. With 8 vertices already present the indices are 8, 9,
// 10 and 8, 10, 11.
void NavGeometry::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const auto base = static_cast<uint32_t>(Vertices.size());
    Vertices.insert(Vertices.end(), {a, b, c, d});
    Indices.insert(Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void NavGeometry::AddBox(const Mat4& toWorld, Vec3 center, Vec3 size) {
    const Vec3 h = size * 0.5f;
    // x, y and z are signs: -1 or 1 picks the side of the box before toWorld is applied.
    auto corner = [&](float x, float y, float z) {
        return Vec3(toWorld * Vec4(center + Vec3(x * h.x, y * h.y, z * h.z), 1.0f));
    };
    const Vec3 p[8] = {corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1),
                       corner(-1, 1, -1),  corner(1, 1, -1),  corner(1, 1, 1),  corner(-1, 1, 1)};
    // Recast treats a triangle as walkable from its normal, so every face winds outward.
    AddQuad(p[4], p[7], p[6], p[5]); // top
    AddQuad(p[0], p[1], p[2], p[3]); // bottom
    AddQuad(p[0], p[4], p[5], p[1]); // -z
    AddQuad(p[2], p[6], p[7], p[3]); // +z
    AddQuad(p[3], p[7], p[4], p[0]); // -x
    AddQuad(p[1], p[5], p[6], p[2]); // +x
}

void NavGeometry::AddMesh(const Mat4& toWorld, const std::vector<Vec3>& vertices,
                          const std::vector<uint32_t>& indices) {
    if (indices.size() % 3 != 0) {
        Log::Warning("NavGeometry: an index list that is not whole triangles was ignored");
        return;
    }
    // Checked before anything is appended, so a refused mesh leaves the lists unchanged.
    for (uint32_t i : indices) {
        if (i >= vertices.size()) {
            Log::Warning("NavGeometry: a mesh with an index past its vertices was ignored");
            return;
        }
    }
    const auto base = static_cast<uint32_t>(Vertices.size());
    for (const Vec3& v : vertices)
        Vertices.push_back(Vec3(toWorld * Vec4(v, 1.0f)));
    for (uint32_t i : indices)
        Indices.push_back(base + i);
}

// The identity matrix leaves the points as they are; AddMesh checks the indices and rebases them.
void NavGeometry::Append(const NavGeometry& other) {
    AddMesh(Mat4(1.0f), other.Vertices, other.Indices);
}

} // namespace hh
