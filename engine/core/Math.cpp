// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Math.h"

#include <cmath>

namespace hh {

Quat QuatFromEuler(Vec3 d) {
    const Vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

Vec3 EulerFromQuat(Quat q) {
    // Inverse of QuatFromEuler's y * x * z order.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sx = Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near x = 90 or -90 degrees, y and z turn about the same axis and only their combination
    // survives. z becomes 0 and y carries the rest: (90, 50, 20) reads back as (90, 30, 0).
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0.0f)
            deg[i] += 360.0f;
    }
    return deg;
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const float len = glm::length(forward);
    if (len < 1e-6f)
        return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // `up` is parallel to the direction (or zero), so another reference axis is needed; kRight
    // steps in when the direction itself is nearly vertical.
    if (glm::length(r) < 1e-6f)
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

} // namespace hh
