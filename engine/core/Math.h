// SPDX-License-Identifier: GPL-3.0-or-later
// Vector and rotation types of the engine. The world is Y-up; an object's forward axis is local
// +Z and its right axis local +X, so "backward" is local -Z.
#pragma once

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace hh {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

// Euler angles in degrees, applied z first, then x, then y (yaw outermost).
Quat QuatFromEuler(Vec3 degrees);
Vec3 EulerFromQuat(Quat q);
// Rotation whose forward (+Z) axis points along `forward`, with `up` as close to its up as it gets.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// Lerp with t clamped to 0..1.
inline float Lerp(float a, float b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + (b - a) * t;
}
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace hh
