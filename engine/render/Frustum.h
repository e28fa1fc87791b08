// SPDX-License-Identifier: GPL-3.0-or-later
// Boxes against the planes of a view: what the gathering, the keys and every pass cull with.
#pragma once

#include "engine/core/Math.h"

#include <array>

namespace hh {

struct Plane {
    Vec3 N;
    float D;
};
using Frustum = std::array<Plane, 6>;

// The six planes of a view-projection matrix, normalised, facing in.
Frustum FrustumPlanes(const Mat4& viewProj);
// World bounds of a local box under a matrix.
void WorldBounds(const Mat4& model, Vec3 lo, Vec3 hi, Vec3& outLo, Vec3& outHi);
// Whether any of the box may be inside (conservative: a box near a corner may pass).
bool Visible(const Frustum& planes, Vec3 lo, Vec3 hi);
// Distance from a point to a box, 0 inside it.
float DistanceToBox(Vec3 p, Vec3 lo, Vec3 hi);

} // namespace hh
