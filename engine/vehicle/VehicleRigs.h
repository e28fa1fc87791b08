// SPDX-License-Identifier: GPL-3.0-or-later
// Ready-made physics rigs: a heavy farm tractor and a single-axle trailer with its hitch, built
// from bodies, colliders, wheels and a towing joint. Scenes add looks; tests and benchmarks use
// them as they are. Sizes in metres, +Z forward.
#pragma once

#include "engine/core/Math.h"

#include <string>

namespace hh {

class GameObject;
class ConfigurableJoint;

struct TractorRig {
    GameObject* Root = nullptr;  // Rigidbody, colliders, VehicleController
    GameObject* Hitch = nullptr; // empty child at the tow point, facing forward
    // Where the tow point sits in the tractor's object space.
    static constexpr float kHitchY = -0.35f;
    static constexpr float kHitchZ = -1.75f;
    // Height of the object's origin above the ground when it stands on its wheels.
    static constexpr float kRideHeight = 0.95f;
};

struct TrailerRig {
    GameObject* Root = nullptr;           // Rigidbody (frozen while parked), joint, controller
    GameObject* HitchPoint = nullptr;     // the drawbar's eye: a collider tagged "Trailer"
    GameObject* WheelColliders = nullptr; // inactive until coupled
    static constexpr float kHitchY = -0.35f;
    static constexpr float kHitchZ = 3.45f;
    static constexpr float kRideHeight = 0.88f;
};

// The tractor standing on the ground at `groundPosition`, turned `yawDegrees` about +Y.
TractorRig BuildTractor(const std::string& name, Vec3 groundPosition, float yawDegrees = 0.0f);
// A parked trailer: body frozen in place, wheels off, controller disabled, joint unconnected.
TrailerRig BuildTrailer(const std::string& name, Vec3 groundPosition, float yawDegrees = 0.0f);
// Limits and springs of a towbar: the eye held on the tow point, yaw free to a jack-knife,
// pitch and roll limited.
void ConfigureTowJoint(ConfigurableJoint& joint);

} // namespace hh
