// SPDX-License-Identifier: GPL-3.0-or-later
// ChaseCamera: exponential easing of heading, distance and height; position from the target's
// drawn pose each frame, so the target never shakes on screen.
#include "engine/vehicle/ChaseCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

namespace hh {

struct ChasePose {
    Vec3 Position;
    Quat Rotation;
};

namespace {
constexpr float kPi = 3.14159265358979f;

// Brings an angle into -pi..pi so that easing takes the short way round: from 3.0 to -3.0 the
// difference -6.0 becomes about 0.28.
float WrapAngle(float a) {
    while (a > kPi)
        a -= 2.0f * kPi;
    while (a < -kPi)
        a += 2.0f * kPi;
    return a;
}
} // namespace

// On false, out is left as it was, so callers must not use it.
bool ChaseCamera::TargetPose(ChasePose& out) const {
    GameObject* t = Target.Get();
    if (!t)
        return false;
    if (const Rigidbody* rb = t->GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled()) {
        out.Position = rb->InterpolatedPosition();
        out.Rotation = rb->InterpolatedRotation();
    } else {
        out.Position = t->GetTransform().Position();
        out.Rotation = t->GetTransform().Rotation();
    }
    return true;
}

void ChaseCamera::Start() {
    Snap();
}

void ChaseCamera::Snap() {
    ChasePose p;
    if (!TargetPose(p))
        return;
    const Vec3 f = p.Rotation * kForward;
    // Only the horizontal part of the forward vector counts, so the target's pitch and roll do not
    // tilt the view.
    heading_ = std::atan2(f.x, f.z);
    distance_ = FollowDistance;
    height_ = FollowHeight;
    placed_ = true;
    const Vec3 back(-std::sin(heading_), 0.0f, -std::cos(heading_));
    GetTransform().SetPosition(p.Position + back * distance_ + Vec3(0, height_, 0));
    GetTransform().LookAt(p.Position + Vec3(0, LookHeight, 0));
}

void ChaseCamera::LateUpdate() {
    ChasePose p;
    if (!TargetPose(p))
        return;
    // Start places nothing without a target; the first frame that has one jumps there instead of
    // easing from zero.
    if (!placed_) {
        Snap();
        return;
    }
    const float dt = static_cast<float>(Time::DeltaTime());
    const Vec3 f = p.Rotation * kForward;
    // Pointing straight up or down gives no heading: keep the last one.
    if (f.x * f.x + f.z * f.z > 1e-4f) {
        const float want = std::atan2(f.x, f.z);
        // The exponential makes the result independent of the step. At damping 3, one step of 0.1
        // s leaves 74% of the gap, and two of 0.05 s leave 86% of 86%, again 74%.
        heading_ += WrapAngle(want - heading_) * (1.0f - std::exp(-HeadingDamping * dt));
        heading_ = WrapAngle(heading_);
    }
    const float k = 1.0f - std::exp(-HeightDamping * dt);
    distance_ += (FollowDistance - distance_) * k;
    height_ += (FollowHeight - height_) * k;
    const Vec3 back(-std::sin(heading_), 0.0f, -std::cos(heading_));
    // The target's position is taken uneased, so the camera does not trail behind at speed. LookAt
    // must follow, as it aims from the new position.
    GetTransform().SetPosition(p.Position + back * distance_ + Vec3(0, height_, 0));
    GetTransform().LookAt(p.Position + Vec3(0, LookHeight, 0));
}

} // namespace hh
