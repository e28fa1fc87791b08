// SPDX-License-Identifier: GPL-3.0-or-later
// Plain types the physics layer hands to game code: ray hits, collisions, constraint flags, force
// modes. No Bullet here.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string>

namespace hh {

class Collider;
class Rigidbody;
class GameObject;

// Per-axis freezing of a body's motion, in world axes.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) ==
           static_cast<uint32_t>(flag);
}

enum class ForceMode {
    Force,          // newtons, over the step
    Acceleration,   // m/s^2, mass ignored
    Impulse,        // newton-seconds, at once
    VelocityChange, // m/s, at once, mass ignored
};

// Whether a query sees trigger volumes. Probes and wheels usually should not.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Vec3 Point{0.0f};
    Vec3 Normal{0.0f};
    float Distance = 0.0f;
    Collider* HitCollider = nullptr;
    Rigidbody* HitBody = nullptr; // the body the collider belongs to, if any
    GameObject* Object() const;   // the collider's object
};

// A solid contact that began during the last step, as seen from one of the two sides.
struct Collision {
    Collider* OtherCollider = nullptr;
    Rigidbody* OtherBody = nullptr;
    Vec3 Point{0.0f};
    Vec3 Normal{0.0f};           // pointing from the other side towards this one
    Vec3 RelativeVelocity{0.0f}; // other's velocity minus this one's at the contact
    // The other side's object: its body's object when it has one, else the collider's.
    GameObject& OtherObject() const;
    const std::string& OtherTag() const;
};

} // namespace hh
