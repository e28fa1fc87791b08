// SPDX-License-Identifier: GPL-3.0-or-later
// Walkable geometry handed to the navigation mesh builder: a world-space triangle soup, with
// helpers that append boxes and transformed triangle lists.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace hh {

struct NavGeometry {
    std::vector<Vec3> Vertices;
    std::vector<uint32_t> Indices; // three per triangle; (b - a) x (c - a) points up on a floor

    bool Empty() const { return Indices.size() < 3; }
    int TriangleCount() const { return static_cast<int>(Indices.size() / 3); }

    void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
    // A quad a-b-c-d, split along a-c; wound like a triangle.
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
    // A solid box (all six faces): its top is walkable, its sides too steep to be.
    void AddBox(const Mat4& toWorld, Vec3 center, Vec3 size);
    // Triangles given in a local space, taken to world space by `toWorld`.
    void AddMesh(const Mat4& toWorld, const std::vector<Vec3>& vertices,
                 const std::vector<uint32_t>& indices);
    void Append(const NavGeometry& other);
};

} // namespace hh
