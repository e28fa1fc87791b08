// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Frustum.h"

#include <cmath>

namespace hh {

// Culling with boxes: a matrix becomes six inward planes, a local box becomes a world box, and
// that box is tested against the planes or measured from a point. Visible expects its corners in
// the space the planes were made for, as WorldBounds writes them.
Frustum FrustumPlanes(const Mat4& m) {
    // Rows of the matrix combined (Gribb and Hartmann); glm is column-major.
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum out{};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(Vec3(p[i]));
        out[i] = {Vec3(p[i]) / len, p[i].w / len};
    }
    return out;
}

void WorldBounds(const Mat4& model, Vec3 lo, Vec3 hi, Vec3& outLo, Vec3& outHi) {
    const Vec3 c = Vec3(model * Vec4((lo + hi) * 0.5f, 1.0f));
    const Vec3 e = (hi - lo) * 0.5f;
    Vec3 ext(0.0f);
    // Absolute values add up the turned half-extents: a cube of half-size 1 turned 45 degrees
    // about y reaches 0.707 + 0.707 = 1.414 in x.
    for (int i = 0; i < 3; ++i)
        ext[i] =
            std::abs(model[0][i]) * e.x + std::abs(model[1][i]) * e.y + std::abs(model[2][i]) * e.z;
    outLo = c - ext;
    outHi = c + ext;
}

bool Visible(const Frustum& planes, Vec3 lo, Vec3 hi) {
    for (const Plane& p : planes) {
        // The corner furthest along the normal: if even that lies behind the plane, the whole box
        // does.
        const Vec3 v(p.N.x >= 0 ? hi.x : lo.x, p.N.y >= 0 ? hi.y : lo.y, p.N.z >= 0 ? hi.z : lo.z);
        if (glm::dot(p.N, v) + p.D < 0.0f)
            return false;
    }
    return true;
}

float DistanceToBox(Vec3 p, Vec3 lo, Vec3 hi) {
    return glm::length(glm::max(glm::max(lo - p, p - hi), Vec3(0.0f)));
}

} // namespace hh
